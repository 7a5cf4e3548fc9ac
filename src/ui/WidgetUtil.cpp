/*
 * Helpers for node trees and widgets: press feedback, searches, touch tests, bounds and small
 * factories. A press runs through particlePress, which on the began event may disable and enlarge
 * the widget and adds a particle, and on the ended or cancelled event hands over to endPress to
 * restore it. The seek functions share one depth-first search and differ only in their test. The
 * helpers keep no state of their own; what lasts between calls is held by the nodes, such as the
 * enabled flag and running actions.
 */
#include "ui/WidgetUtil.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/sprite/ParticleSystemQuad.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/system/Device.h"
#include "engine/ui/Text.h"
#include "ui/RadioMenu.h"

using engine::Node;
using engine::Vec2;
using engine::ui::Widget;

namespace {

constexpr float PRESSED_SCALE = 1.2f;
constexpr float RELEASED_SCALE = 1.0f;
// Time for one direction; a full click effect, up and back, takes 0.4 seconds.
constexpr float SCALE_EFFECT_SECONDS = 0.2f;

// Tests the node itself before its children and follows each branch to its end before the next, so
// the first match in that order wins, even if a later sibling lies nearer the root.
template <class Match>
Node* seekNode(Node* node, const Match& match) {
    if (!node) return nullptr;
    if (match(node)) return node;
    for (Node* child : node->getChildren()) {
        if (Node* found = seekNode(child, match)) return found;
    }
    return nullptr;
}

}  // namespace

bool WidgetUtil::onTouchParticleEffect(engine::Ref* sender, TouchEventType type,
                                       const std::string& particleFile, bool scaleEffect) {
    return particlePress(sender, type, nullptr, particleFile, scaleEffect, true);
}

bool WidgetUtil::onTouchParticleEffect(engine::Ref* sender, TouchEventType type, Node* target,
                                       const std::string& particleFile, bool scaleEffect) {
    // Here the widget stays enabled during the press unless scaleEffect is set, since the scale
    // effect disables it as well.
    return particlePress(sender, type, target, particleFile, scaleEffect, false);
}

bool WidgetUtil::isTouchEnded(engine::Ref* sender, TouchEventType type) {
    // Pass each event of the touch through here, not just the end: the began event disables the
    // widget and the ended or cancelled event enables it again.
    return onTouchParticleEffect(sender, type, TOUCH_PARTICLE_FILE, false);
}

bool WidgetUtil::particlePress(engine::Ref* sender, TouchEventType type, Node* target,
                               const std::string& particleFile, bool scaleEffect, bool disableWhilePressed) {
    auto* widget = dynamic_cast<Widget*>(sender);
    switch (type) {
        case TouchEventType::BEGAN:
            if (!widget) return false;
            if (scaleEffect) setButtonTouchOnEffect(widget, nullptr);
            if (disableWhilePressed) widget->setEnabled(false);
            // The particle may hang on another node, but the point still comes from the pressed
            // widget.
            addTouchParticle(target ? target : widget, widget->getTouchBeganPosition(), particleFile);
            return false;
        case TouchEventType::ENDED:
            endPress(widget, scaleEffect);
            // The one case that reports a click. It does so even when the sender is not a widget,
            // as endPress accepts null.
            return true;
        case TouchEventType::CANCELED:
            endPress(widget, scaleEffect);
            return false;
        case TouchEventType::MOVED:
            break;
    }
    return false;
}

void WidgetUtil::addTouchParticle(Node* parent, const Vec2& worldPoint, const std::string& particleFile) {
    if (!parent || particleFile.empty()) return;
    engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(particleFile);
    if (!particle) return;
    // The touch point is in world space, while a child's position is relative to its parent.
    particle->setPosition(parent->convertToNodeSpace(worldPoint));
    particle->setAnchorPoint(Vec2(0.5f, 0.5f));
    // No pointer to the particle is kept, so it has to remove itself when it has played out.
    particle->setAutoRemoveOnFinish(true);
    parent->addChild(particle);
}

void WidgetUtil::endPress(Widget* widget, bool scaleEffect) {
    if (!widget) return;
    // Without a scale effect there is nothing to wait for; with one, the widget is enabled only
    // after it has shrunk back.
    if (!scaleEffect) {
        widget->setEnabled(true);
        return;
    }
    // The action runs on the widget, so the widget outlives the completion.
    setButtonTouchOffEffect(widget, engine::CallFunc::create([widget]() { widget->setEnabled(true); }));
}

Node* WidgetUtil::seekNodeByName(Node* node, const std::string& name) {
    return seekNode(node, [&name](Node* n) { return n->getName() == name; });
}

Node* WidgetUtil::seekNodeByTag(Node* node, int tag) {
    return seekNode(node, [tag](Node* n) { return n->getTag() == tag; });
}

Node* WidgetUtil::seekNodeByNameTag(Node* node, const std::string& name, int tag) {
    return seekNode(node, [&name, tag](Node* n) { return n->getTag() == tag && n->getName() == name; });
}

engine::Sprite* WidgetUtil::seekFirstSprite(Node* node) {
    // The cast is sound because the test accepts nothing but sprites, and null passes through it
    // unchanged.
    return static_cast<engine::Sprite*>(
        seekNode(node, [](Node* n) { return dynamic_cast<engine::Sprite*>(n) != nullptr; }));
}

// Unlike seekNodeByName, this does not test the starting widget and descends through widgets
// alone, so a match below a plain node is not found.
Widget* WidgetUtil::getChildByNameRecursion(Widget* widget, const std::string& name) {
    if (!widget) return nullptr;
    for (Node* child : widget->getChildren()) {
        auto* childWidget = dynamic_cast<Widget*>(child);
        if (!childWidget) continue;
        if (childWidget->getName() == name) return childWidget;
        if (Widget* found = getChildByNameRecursion(childWidget, name)) return found;
    }
    return nullptr;
}

Widget* WidgetUtil::getNodeChildByName(Widget* widget, const std::string& childName,
                                       const std::string& name) {
    if (!widget) return nullptr;
    // A child that is absent or not a widget becomes null here, which the search answers with
    // null. The child itself is not a candidate, only what lies below it.
    return getChildByNameRecursion(dynamic_cast<Widget*>(widget->getChildByName(childName)), name);
}

void WidgetUtil::setSpriteTextureAliasTexParameters(Node* widget) {
    if (!widget) return;
    for (Node* child : widget->getChildren()) {
        if (dynamic_cast<Widget*>(child)) {
            setSpriteTextureAliasTexParameters(child);
        } else if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
            // The setting belongs to the texture, so other sprites that share it change too.
            if (engine::Texture2D* texture = sprite->getTexture()) texture->setAliasTexParameters();
        }
    }
}

void WidgetUtil::setNodeSpriteTextureAliasTexParameters(Node* widget, const std::string& name) {
    if (!widget) return;
    setSpriteTextureAliasTexParameters(widget->getChildByName(name));
}

void WidgetUtil::setSwallowTouches(Node* node) {
    if (!node) return;
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    if (!listener) return;
    // Claims the touch without looking at its position, so the node blocks touches outside its own
    // area as well.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->setSwallowTouches(true);
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

void WidgetUtil::playTimeline(Node* node, const std::string& file) {
    if (!node) return;
    if (engine::studio::ActionTimeline* timeline = engine::studio::LayoutLoader::createTimeline(file)) {
        node->runAction(timeline);
        // The second argument makes the timeline loop from frame 0.
        timeline->gotoFrameAndPlay(0, true);
    }
}

void WidgetUtil::setButtonStatus(Widget* button, bool on) {
    if (!button) return;
    button->setBright(on);
    button->setEnabled(on);
    button->setTouchEnabled(on);
}

void WidgetUtil::setTextNumber(engine::ui::Text* text, int number) {
    if (!text) return;
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", number);
    text->setString(buffer);
}

void WidgetUtil::setTextNumber(engine::ui::Text* text, long number) {
    if (!text) return;
    // A 64-bit long needs up to 20 characters and the terminator.
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%ld", number);
    text->setString(buffer);
}

void WidgetUtil::setCascadeOpacityEnabled(Node* node, bool enabled) {
    if (!node) return;
    node->setCascadeOpacityEnabled(enabled);
    for (Node* child : node->getChildren())
        setCascadeOpacityEnabled(child, enabled);
}

engine::Sprite* WidgetUtil::createSpriteFromSpriteFrame(const std::string& frameName,
                                                        const std::string& plist) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* frame = cache->getSpriteFrameByName(frameName);
    // The plist is read only when the frame is not cached yet. If the second lookup fails too, the
    // result is null.
    if (!frame) {
        cache->addSpriteFramesWithFile(plist);
        frame = cache->getSpriteFrameByName(frameName);
    }
    return frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

bool WidgetUtil::isTouchMoved(const engine::Touch* touch) {
    if (!touch) return false;
    // Measured from the start point, so a finger that returns there no longer counts as moved.
    const Vec2 offset = touch->getLocation() - touch->getStartLocation();
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const double scaleX = view ? view->getScaleX() : 1.0;
    const double scaleY = view ? view->getScaleY() : 1.0;
    const double dpi = engine::Device::getDPI();
    // Without a usable density the distance cannot be put in inches, and the touch counts as not
    // moved.
    if (dpi <= 0) return false;
    // An offset of 30 points at scale 2 on a 160 dpi screen is 60 / 160 = 0.375 inch.
    const double inches = std::hypot(offset.x * scaleX / dpi, offset.y * scaleY / dpi);
    return inches > TOUCH_MOVE_INCH;
}

engine::Rect WidgetUtil::getBoundingBoxRecursive(Node* node, bool mergeEmpty) {
    if (!node) return engine::Rect();
    engine::Rect box = node->getBoundingBox();
    // The node's own box is relative to its parent; world origins let boxes from different levels
    // be joined.
    box.origin = node->convertToWorldSpace(Vec2::ZERO);
    for (Node* child : node->getChildren()) {
        const engine::Rect childBox = getBoundingBoxRecursive(child, true);
        // An empty container would otherwise stretch the result to its own corner. With an empty
        // box at (0, 0) and a 20 by 20 child at (100, 50), the result stays 20 by 20 instead of
        // growing to 120 by 70.
        if (mergeEmpty && box.size.width == 0 && box.size.height == 0) box.origin = childBox.origin;
        box = box.unionWithRect(childBox);
    }
    return box;
}

void WidgetUtil::changeNodeParent(Node* oldParent, Node* newParent) {
    if (!oldParent || !newParent) return;
    const engine::Vector<Node*> children = oldParent->getChildren();  // the move empties the list
    for (Node* child : children) {
        // The old parent may hold the last reference, so this one keeps the child alive until the
        // new parent has it.
        child->retain();
        // Passing false skips the cleanup, so the child's actions survive the move.
        oldParent->removeChild(child, false);
        newParent->addChild(child);
        child->release();
    }
}

void WidgetUtil::setButtonClickEffect(Widget* button, engine::FiniteTimeAction* completion) {
    // The completion has to enable the button again, since nothing here does. Without one the
    // function leaves before disabling it.
    if (!button || !completion) return;
    button->setEnabled(false);
    button->runAction(engine::Sequence::create(engine::ScaleTo::create(SCALE_EFFECT_SECONDS, PRESSED_SCALE),
                                               engine::ScaleTo::create(SCALE_EFFECT_SECONDS, RELEASED_SCALE),
                                               completion));
}

void WidgetUtil::setButtonTouchOnEffect(Widget* button, engine::FiniteTimeAction* completion) {
    if (!button) return;
    // Stays disabled after the effect unless the completion or a later call enables it.
    button->setEnabled(false);
    engine::FiniteTimeAction* scale = engine::ScaleTo::create(SCALE_EFFECT_SECONDS, PRESSED_SCALE);
    button->runAction(completion ? engine::Sequence::create(scale, completion) : scale);
}

void WidgetUtil::setButtonTouchOffEffect(Widget* button, engine::FiniteTimeAction* completion) {
    if (!button) return;
    button->setEnabled(false);
    engine::FiniteTimeAction* scale = engine::ScaleTo::create(SCALE_EFFECT_SECONDS, RELEASED_SCALE);
    button->runAction(completion ? engine::Sequence::create(scale, completion) : scale);
}

RadioMenu* WidgetUtil::createRadioMenu(int count, const std::string& plist, const std::string* frameNames,
                                       const engine::MenuItem::ccMenuCallback* callbacks, float spacing) {
    if (!frameNames || !callbacks) return nullptr;
    engine::Vector<engine::MenuItem*> items;
    for (int i = 0; i < count; ++i) {
        // Names come in pairs, normal then selected: tab 1 uses entries 2 and 3. The caller must
        // supply 2 * count names and count callbacks.
        engine::Sprite* normal = createSpriteFromSpriteFrame(frameNames[2 * i], plist);
        engine::Sprite* selected = createSpriteFromSpriteFrame(frameNames[2 * i + 1], plist);
        if (!normal || !selected) continue;
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, selected, callbacks[i]);
        if (!item) continue;
        item->setName(RadioMenu::TAB_ITEM_NAME);
        // The tag keeps the tab's original number. If tab 0 of three is skipped, the items at
        // positions 0 and 1 carry tags 1 and 2.
        item->setTag(i);
        items.pushBack(item);
    }
    RadioMenu* menu = RadioMenu::createWithArray(items);
    if (!menu) return nullptr;
    menu->setPosition(Vec2::ZERO);
    menu->alignItemsHorizontallyWithPadding(spacing);
    if (!items.empty()) {
        // The menu's record and the item's look are set separately, so both are needed for the
        // first tab to start selected.
        menu->setSelectedItem_(items.at(0));
        items.at(0)->selected();
    }
    return menu;
}

bool WidgetUtil::isInWorldBoundingBox(const Node* node, const Vec2& worldPoint) {
    if (!node) return false;
    engine::Rect box = node->getBoundingBox();
    // The box's corner is in the parent's space, so the parent converts it; a node without a
    // parent is tested as it stands.
    if (const Node* parent = node->getParent()) box.origin = parent->convertToWorldSpace(box.origin);
    return box.containsPoint(worldPoint);
}
