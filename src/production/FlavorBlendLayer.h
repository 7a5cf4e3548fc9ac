// The blend screen over the home: two owned items dragged from the item strip into the left and right
// panels; when a blend recipe takes the pair and both stocks reach 100, the recipe it makes shows in the
// middle and blending (100 or 200 units of each) asks the server, shows what was made in the item info
// dialog and books the stocks. Opened from the flavour-slot popup. Owns its layout, strip and touch
// layer; the records belong to the tables.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"
#include "engine/ui/Widget.h"
#include "home/HomeSubLayer.h"
#include "ui/CSNodeReaderBase.h"

struct _SYNTH_RECIPE_MASTER_DATA_PARAM;
struct _USER_SYNTH_RESULT_DATA_PARAM;
class FlavorBlendControlLayer;
class FlavorBlendItemNode;
class FlavorBlendLayer;
class ItemSelectHeaderLayer;

namespace engine {
class EventCustom;
class EventListenerCustom;
namespace ui {
class Text;
}
}  // namespace engine

// The root of "flavor_blend.csb": the home and blend buttons' handlers by the names in the file.
class FlavorBlendLayerNode : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    static constexpr const char* EFFECT_FILE = "flavor_blend_effect.csb";

    engine::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& name) override;
    engine::ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override;
    engine::ui::Widget::ccWidgetEventCallback onLocateEventCallback(const std::string& name) override;

    void onTouchHome(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchBlend(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchPanelBlend(engine::Ref*, engine::ui::Widget::TouchEventType) {}
    // Copies of the two materials' pictures into the effect's panels.
    void setBlendEffectItem(engine::Node* effect);
    // The nearest ancestor that is the blend screen, or null.
    FlavorBlendLayer* getFlavorBlendLayer() const;
};

class FlavorBlendLayerNodeReader : public CSNodeReaderBase<FlavorBlendLayerNodeReader, FlavorBlendLayerNode> {
};

class FlavorBlendLayer : public HomeSubLayer {
public:
    static constexpr const char* LAYOUT_FILE = "flavor_blend.csb";
    static constexpr const char* READER_NAME = "FlavorBlendLayerNodeReader";
    // A blend takes this many units of each material, or twice as many when both have that.
    static constexpr int BLEND_AMOUNT = 100;
    static constexpr int DOUBLE_BLEND_AMOUNT = 200;
    static constexpr int REPLY_LISTENER_PRIORITY = 1;

    static FlavorBlendLayer* createLayer();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Shows why the pair cannot be blended, or the recipe and amount it would make; true when it can.
    bool checkCanBlend(FlavorBlendItemNode* left, FlavorBlendItemNode* right);
    // The blend recipe of the pair in either order, or null.
    static _SYNTH_RECIPE_MASTER_DATA_PARAM* checkCanBlend(int kind1, int id1, int kind2, int id2);
    void setBlendInfo(int recipeId, int amount);
    _SYNTH_RECIPE_MASTER_DATA_PARAM* getSynthRecipe() const { return m_synthRecipe; }
    int getBlendAmount() const { return m_amount; }
    // Asks the server to blend; false (nothing sent) unless both materials are recipes of the catalogue.
    bool updateUserBlend();
    // Books what the blend used and made, and shows the new stocks.
    void updateUserBlendInfo(const _USER_SYNTH_RESULT_DATA_PARAM* result);
    void checkTutorial();

    // The blend effect has run: the request, and the listener for its reply.
    void startBlend();
    // While the blend's reply is awaited the screen cannot be left.
    bool isWaitingForBlend() const { return m_replyListener != nullptr; }

    engine::Node* getLayout() const { return m_root; }
    ItemSelectHeaderLayer* getSelectHeader() const { return m_header; }
    FlavorBlendControlLayer* getControlLayer() const { return m_control; }

protected:
    FlavorBlendLayer() = default;

private:
    void setMessage(const std::string& text);
    void clearBlend();
    void onReply(engine::EventCustom* event);
    void stopListening();

    engine::Node* m_root = nullptr;
    engine::ui::Text* m_message = nullptr;
    engine::ui::Widget* m_blendButton = nullptr;
    engine::Node* m_combinePanel = nullptr;
    ItemSelectHeaderLayer* m_header = nullptr;
    FlavorBlendControlLayer* m_control = nullptr;
    _SYNTH_RECIPE_MASTER_DATA_PARAM* m_synthRecipe = nullptr;
    int m_amount = 0;
    engine::EventListenerCustom* m_replyListener = nullptr;
};
