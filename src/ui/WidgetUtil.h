// Static helpers every screen shares over studio node trees: lookups by name and tag, the button
// prologue with its touch particle, filtering, touch blocking and small widget chores. Owns nothing.
#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "engine/menu/MenuItem.h"
#include "engine/ui/Widget.h"

namespace engine {
class FiniteTimeAction;
class Node;
class Ref;
class Sprite;
class Touch;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class RadioMenu;

class WidgetUtil {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    static constexpr const char* TOUCH_PARTICLE_FILE = "touch_effect.plist";
    // How far a finger may drift before a touch counts as a move.
    static constexpr double TOUCH_MOVE_INCH = 0.04375;

    // The button prologue: disables the sender while it is pressed, plays the particle at the touch
    // point and enables it again at the end or cancel. True only at the end of the touch.
    static bool onTouchParticleEffect(engine::Ref* sender, TouchEventType type,
                                      const std::string& particleFile, bool scaleEffect);
    // The same without disabling the sender; the particle goes to `target` (the sender when null).
    static bool onTouchParticleEffect(engine::Ref* sender, TouchEventType type, engine::Node* target,
                                      const std::string& particleFile, bool scaleEffect);
    // The prologue most buttons use: the touch particle, no scale effect.
    static bool isTouchEnded(engine::Ref* sender, TouchEventType type);

    // Depth first, the node itself first, each child's subtree before the next child; null when none.
    static engine::Node* seekNodeByName(engine::Node* node, const std::string& name);
    static engine::Node* seekNodeByTag(engine::Node* node, int tag);
    static engine::Node* seekNodeByNameTag(engine::Node* node, const std::string& name, int tag);
    // The node of that name when it is a T, else null.
    template <class T>
    static T* seekWidget(engine::Node* node, const std::string& name) {
        return dynamic_cast<T*>(seekNodeByName(node, name));
    }
    static engine::Sprite* seekFirstSprite(engine::Node* node);
    // The nearest ancestor (the node itself not included) that is a T, or null.
    template <class T>
    static T* seekAncestor(engine::Node* node) {
        for (engine::Node* up = node ? node->getParent() : nullptr; up; up = up->getParent())
            if (auto* found = dynamic_cast<T*>(up)) return found;
        return nullptr;
    }
    // Among widget descendants only; the widget itself is not tested.
    static engine::ui::Widget* getChildByNameRecursion(engine::ui::Widget* widget, const std::string& name);
    static engine::ui::Widget* getNodeChildByName(engine::ui::Widget* widget, const std::string& childName,
                                                  const std::string& name);

    // Nearest-neighbour filtering on the sprites of a widget tree.
    static void setSpriteTextureAliasTexParameters(engine::Node* widget);
    static void setNodeSpriteTextureAliasTexParameters(engine::Node* widget, const std::string& name);

    // Nothing below the node receives touches while it is in the scene.
    static void setSwallowTouches(engine::Node* node);
    static void setButtonStatus(engine::ui::Widget* button, bool on);
    static void setTextNumber(engine::ui::Text* text, int number);
    static void setTextNumber(engine::ui::Text* text, long number);
    static void setCascadeOpacityEnabled(engine::Node* node, bool enabled);
    // Runs the layout file's timeline on the node from frame 0, looping; nothing without one.
    static void playTimeline(engine::Node* node, const std::string& file);
    // The frame from the cache, adding the sheet when it is not cached yet; null when still missing.
    static engine::Sprite* createSpriteFromSpriteFrame(const std::string& frameName,
                                                       const std::string& plist);
    static bool isTouchMoved(const engine::Touch* touch);
    static engine::Rect getBoundingBoxRecursive(engine::Node* node, bool mergeEmpty);
    static void changeNodeParent(engine::Node* oldParent, engine::Node* newParent);

    static void setButtonClickEffect(engine::ui::Widget* button, engine::FiniteTimeAction* completion);
    static void setButtonTouchOnEffect(engine::ui::Widget* button, engine::FiniteTimeAction* completion);
    static void setButtonTouchOffEffect(engine::ui::Widget* button, engine::FiniteTimeAction* completion);

    // The tab bar: tab i shows frames 2i (normal) and 2i + 1 (selected) of the sheet, runs callback i, is
    // named "TabItem" and tagged i; a tab missing a frame is left out. The tabs sit side by side with
    // `spacing` between them, the first one selected. Null without frame names or callbacks.
    static RadioMenu* createRadioMenu(int count, const std::string& plist, const std::string* frameNames,
                                      const engine::MenuItem::ccMenuCallback* callbacks, float spacing);
    // The point lies in the node's bounding box with its origin taken to world space (edges included);
    // false for a null node.
    static bool isInWorldBoundingBox(const engine::Node* node, const engine::Vec2& worldPoint);

private:
    static void addTouchParticle(engine::Node* parent, const engine::Vec2& worldPoint,
                                 const std::string& particleFile);
    static void endPress(engine::ui::Widget* widget, bool scaleEffect);
    // Both prologues; they differ only in disabling the sender and in where the particle goes.
    static bool particlePress(engine::Ref* sender, TouchEventType type, engine::Node* target,
                              const std::string& particleFile, bool scaleEffect, bool disableWhilePressed);
};
