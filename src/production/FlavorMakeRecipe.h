// The recipe screen over the tank screen: a carousel of the flavour recipes, the two materials the recipe
// in front consumes with the player's stock of each, and the number to make. Dragging the recipe's
// picture into the bowl flies the materials in, saves the batch in the tank's slot (the materials are
// used up) and opens the stir game. Also the recipe list, the create-up boost and the previews by long
// press. Owns its layout, tiles, carousel and control layer; the recipes belong to their catalogues.
#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "production/FlavorRecipeScreen.h"
#include "production/IceFlowLayer.h"
#include "ui/PaidActionTargets.h"

struct _ICE_RECIPE_MASTER_DATA_PARAM;
struct _SYNTH_RECIPE_MASTER_DATA_PARAM;
struct _USER_SYNTH_RESULT_DATA_PARAM;
class FlavorFlickMenu;
class FlavorMakeControlLayer;
class FlavorMakeItemNode;
class FlavorRecipeItemNode;
class FlavorRecipeList;
class NumberStepper;

namespace engine {
class Sprite;
namespace studio {
class ActionTimeline;
}
namespace ui {
class Button;
class Layout;
class Text;
}  // namespace ui
}  // namespace engine

class FlavorMakeRecipe : public engine::Layer, public FlavorRecipeScreen, public FlavorRecipeTarget {
public:
    static constexpr const char* LAYOUT_FILE = "flavor_blend_main.csb";
    static constexpr const char* LIST_BUTTON_TIMELINE = "recipelist_button.csb";
    static constexpr const char* SPARKLE_FRAME = "03_flavor_make/effect_kira.png";
    static constexpr const char* SPARKLE_SHEET = "03_flavor_make.plist";
    static constexpr const char* TYPE_ICON_FRAME = "00_common/00_common_ice%d.png";
    static constexpr const char* TYPE_ICON_SHEET = "00_common.plist";
    static constexpr int MATERIALS = 2;
    // A long press before this tutorial step previews nothing.
    static constexpr int TUTORIAL_PREVIEW_STEP = 20;
    static constexpr int TUTORIAL_SAVE_STEP = 13;
    static constexpr int TUTORIAL_SAVED_STEP = 14;

    static FlavorMakeRecipe* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    void setFlowLayer(IceFlowLayer* flow) { m_flowLayer = flow; }
    IceFlowLayer* getFlowLayer() override { return m_flowLayer; }
    void setSlotNo(int slot) { m_slotNo = slot; }
    int getSlotNo() const { return m_slotNo; }

    // FlavorRecipeScreen.
    int setRecipeItems(int recipeId) override;
    int checkMakeMax() override { return checkMakeMax(m_blendRecipe); }
    int checkMakeMax(const _SYNTH_RECIPE_MASTER_DATA_PARAM* recipe) override;
    void enableInputNumber(bool enabled) override;
    void selectRecipeFromList(int recipeId) override;
    void setBuyRecipe(int recipeId) override;
    void setListButtonEnabled(bool enabled) override;
    void playSelectAnimation(const std::string& name) override;
    void disableOtherItemBuyButton(FlavorMakeItemNode* tile) override;
    // FlavorRecipeTarget: after a create-up the number to make may be larger.
    void resetNumberInputStatus() override;

    // The owned count of material 0 or 1 of the current or the given blend recipe; 0 without one.
    int getItemNum(int material) const { return getItemNum(material, m_blendRecipe); }
    static int getItemNum(int material, const _SYNTH_RECIPE_MASTER_DATA_PARAM* recipe);
    void setBlendNumber(int count);
    void setRecipeItem(int material);
    // After a material was bought.
    void resetItemStock();
    // After the recipe in front was bought.
    void reInitSelectItem();
    void showRecipeList();
    void enableTabControl(bool enabled);
    // The material tile under a long press at that point, or null.
    FlavorMakeItemNode* checkLongPressItems(const engine::Vec2& point) const;
    void disableSeletedItemBuyButton();
    // The materials fly into the bowl, a sparkle fills the screen and the batch is saved.
    void setBlendItemAnimations();
    void saveFlavorSlot();
    void checkIceMakeButton();
    void checkIceSellButton();
    void checkTutorial();
    void changeIncreaseButtonStatus();
    void showIncreaseButton(bool show);
    void updateUserBlend();
    void updateUserBlendInfo(const _USER_SYNTH_RESULT_DATA_PARAM* result);
    _SYNTH_RECIPE_MASTER_DATA_PARAM* getSynthRecipe() const { return m_blendRecipe; }
    static _SYNTH_RECIPE_MASTER_DATA_PARAM* checkCanBlend(int kind1, int id1, int kind2, int id2);

    void buttonLeftEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonRightEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonHomeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonRecipeListEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonIncreaseEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void textNumberEvent(engine::Ref* sender);

    FlavorFlickMenu* getRecipeMenu() const { return m_recipeMenu; }
    FlavorRecipeItemNode* getCurrentPage() const;
    FlavorMakeItemNode* getItemTile(int material) const;
    FlavorMakeControlLayer* getControlLayer() const { return m_controlLayer; }
    FlavorRecipeList* getRecipeList() const { return m_recipeList; }
    NumberStepper* getNumberStepper() const { return m_stepper; }
    int getMakeCount() const { return m_makeCount; }
    engine::ui::Layout* getBowlPanel() const { return m_panelBowl; }
    const std::vector<_ICE_RECIPE_MASTER_DATA_PARAM*>& getPages() const { return m_pages; }

protected:
    FlavorMakeRecipe() = default;

private:
    void flyMaterial(engine::ui::Layout* panel, int direction);
    void showSparkle();
    void saveStep(engine::Node* sparkle);

    IceFlowLayer* m_flowLayer = nullptr;
    int m_slotNo = 0;
    engine::Node* m_root = nullptr;
    engine::ui::Button* m_buttonHome = nullptr;
    engine::ui::Button* m_buttonLeft = nullptr;
    engine::ui::Button* m_buttonRight = nullptr;
    engine::ui::Button* m_buttonRecipeList = nullptr;
    engine::ui::Button* m_buttonIncrease = nullptr;
    engine::ui::Layout* m_panelBowl = nullptr;
    engine::ui::Layout* m_panelItems[MATERIALS] = {};
    engine::ui::Layout* m_panelRecipe = nullptr;
    engine::Sprite* m_spriteDragDown = nullptr;
    engine::ui::Text* m_textNumber = nullptr;
    engine::Node* m_nodeFlavorName = nullptr;
    engine::Sprite* m_spriteIceCategory = nullptr;
    engine::ui::Text* m_textFlavorName = nullptr;
    engine::Node* m_materialBases[MATERIALS] = {};
    engine::ui::Text* m_textItemNames[MATERIALS] = {};
    engine::ui::Text* m_textTimer = nullptr;
    engine::Node* m_mascot = nullptr;
    engine::Node* m_recipeListNode = nullptr;
    FlavorMakeItemNode* m_tiles[MATERIALS] = {};
    FlavorFlickMenu* m_recipeMenu = nullptr;
    std::vector<_ICE_RECIPE_MASTER_DATA_PARAM*> m_pages;
    _SYNTH_RECIPE_MASTER_DATA_PARAM* m_blendRecipe = nullptr;
    int m_makeCount = 0;
    NumberStepper* m_stepper = nullptr;
    FlavorRecipeList* m_recipeList = nullptr;
    engine::studio::ActionTimeline* m_timeline = nullptr;
    engine::studio::ActionTimeline* m_listButtonTimeline = nullptr;
    FlavorMakeControlLayer* m_controlLayer = nullptr;
};
