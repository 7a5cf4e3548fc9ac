// A material tile of the recipe screen: the material's picture with "needed/owned" (red when none is
// owned), a buy button and a sale mark. The tank screen uses it as the flying tile of a collected
// flavour. Owns its layout.
#pragma once

#include <string>

#include "engine/ui/Layout.h"
#include "ui/ItemHelper.h"

struct _ICE_RECIPE_MASTER_DATA_PARAM;
class FlavorRecipeScreen;

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

class FlavorMakeItemNode : public engine::ui::Layout {
public:
    static constexpr const char* LAYOUT_FILE = "flavor_blend_item.csb";
    static constexpr float NUMBER_FONT_SIZE = 16.0f;

    static FlavorMakeItemNode* create();
    bool init() override;

    void initItemData(int kind, int id, int owned, int needed);
    // The collect tile of a finished flavour: the recipe's picture and its count.
    void initItemDataFromRecipe(_ICE_RECIPE_MASTER_DATA_PARAM* recipe);
    void setBlendNumber(int needed);
    // Reads the owned count again from the player's items.
    void reInitItemNumber();
    // Shows or hides the buy button; shown, it is enabled as the level, the shop and the holding cap
    // allow.
    void activeBuyButton(bool active);
    void dispNodeSale();
    bool convertToStoreItem(_STORE_ITEM_PARAM* out) const;
    void setTextNumberString(const std::string& text);
    void buttonBuyEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void panelImageClicked();

    void setLongPress(bool longPress) { m_longPress = longPress; }
    bool isLongPress() const { return m_longPress; }
    void setRecipeLayer(FlavorRecipeScreen* screen) { m_recipeLayer = screen; }

    int getItemKind() const { return m_kind; }
    int getItemId() const { return m_id; }
    int getItemNum() const { return m_owned; }
    _ICE_RECIPE_MASTER_DATA_PARAM* getRecipe() const { return m_recipe; }
    FlavorRecipeScreen* getRecipeLayer() const { return m_recipeLayer; }

protected:
    FlavorMakeItemNode() = default;

private:
    void addPicture(int id);
    // "needed/owned".
    void showNumbers();
    void showOwned(bool any);

    int m_kind = 0;
    int m_id = 0;
    int m_owned = 0;
    int m_needed = 0;
    _ICE_RECIPE_MASTER_DATA_PARAM* m_recipe = nullptr;
    bool m_buyButtonActive = false;
    bool m_longPress = false;
    FlavorRecipeScreen* m_recipeLayer = nullptr;
    _STORE_ITEM_PARAM m_storeItem = {};

    engine::Node* m_root = nullptr;
    engine::ui::Text* m_textNumber = nullptr;
    engine::ui::Button* m_buttonBuy = nullptr;
    engine::ui::Layout* m_panelImage = nullptr;
    engine::Node* m_nodeSale = nullptr;
};
