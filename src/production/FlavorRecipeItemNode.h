// One page of the recipe carousel and of the recipe grid: the recipe's picture (greyed unless owned),
// name and taste type, and by its status a buy button, the level it needs or a not-enough mark. The
// selected page sways. Owns its layout; the recipe record belongs to the catalogue.
#pragma once

#include "engine/ui/Layout.h"
#include "ui/ItemHelper.h"

struct _ICE_RECIPE_MASTER_DATA_PARAM;
class FlavorRecipeList;
class FlavorRecipeScreen;

namespace engine {
class Sprite;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class FlavorRecipeItemNode : public engine::ui::Layout {
public:
    static constexpr const char* LAYOUT_FILE = "flavor_recipe_menu_item.csb";
    static constexpr const char* PICTURE_NAME = "FlavorBlendItemSpriteName";

    static FlavorRecipeItemNode* create();
    bool init() override;

    // Status: RECIPE_OWNED, RECIPE_AVAILABLE or RECIPE_LOCKED (ItemHelper::getRecipeStatus).
    void initItemDataFromRecipe(_ICE_RECIPE_MASTER_DATA_PARAM* recipe, int status);
    // The same by id, without the name and the taste type.
    void initItemData(int recipeId, int status);

    // The page in front: the look of its status, and the picture sways.
    void selected();
    void unselected();
    bool isSelected() const { return m_selected; }
    void initOwnStatus();
    void initCanBuyStatus();
    void initCannotBuyStatus();
    // Bought: owned from now on, in full colour.
    void setOwnRecipeStatus();
    // Owned pages only.
    void setNotEnough(bool notEnough);
    // Offers buying the recipe when the player's level and the shop allow and the player has none.
    void activeBuyButton(bool active);
    // Kind 1 (recipe) and the catalogue's words; false without a target or a catalogue row.
    bool convertToStoreItem(_STORE_ITEM_PARAM* out) const;
    void buttonBuyEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    void setShowName(bool show);
    void setShowIceCategory(bool show);
    void setPanelTouchEnabled(bool enabled);
    // After a long press opened a preview, the next tap on the buy button only clears it.
    void setLongPress(bool longPress) { m_longPress = longPress; }
    bool isLongPress() const { return m_longPress; }
    void setRecipeLayer(FlavorRecipeScreen* screen) { m_recipeLayer = screen; }
    void setRecipeList(FlavorRecipeList* list) { m_recipeList = list; }

    int getRecipeId() const { return m_recipeId; }
    _ICE_RECIPE_MASTER_DATA_PARAM* getRecipe() const { return m_recipe; }
    int getStatus() const { return m_status; }
    FlavorRecipeScreen* getRecipeLayer() const { return m_recipeLayer; }
    FlavorRecipeList* getRecipeList() const { return m_recipeList; }

protected:
    FlavorRecipeItemNode() = default;

private:
    void showRank();
    void hideMarks();

    _ICE_RECIPE_MASTER_DATA_PARAM* m_recipe = nullptr;
    int m_recipeId = 0;
    int m_status = 0;
    bool m_selected = false;
    bool m_longPress = false;
    bool m_buyButtonActive = false;
    FlavorRecipeScreen* m_recipeLayer = nullptr;
    FlavorRecipeList* m_recipeList = nullptr;
    _STORE_ITEM_PARAM m_storeItem = {};

    engine::Node* m_root = nullptr;
    engine::ui::Button* m_buttonBuy = nullptr;
    engine::ui::Layout* m_panelItem = nullptr;
    engine::Sprite* m_spriteBase = nullptr;
    engine::Sprite* m_spriteRank = nullptr;
    engine::ui::Text* m_textItemName = nullptr;
    engine::Sprite* m_spriteIceCategory = nullptr;
};
