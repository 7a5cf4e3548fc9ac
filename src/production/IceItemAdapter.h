// One cell of an item list: the item's picture, owned count, rarity stars, name, the level it needs,
// its sale mark and its buy button. Owns its layout; the item record belongs to UserItemData.
#pragma once

#include <string>

#include "engine/ui/Layout.h"
#include "ui/ItemHelper.h"

struct _USER_ITEM_DATA_PARAM;
class ItemSelectHeaderLayer;

namespace engine {
class Sprite;
namespace ui {
class Button;
class ImageView;
class Text;
}  // namespace ui
}  // namespace engine

class IceItemAdapter : public engine::ui::Layout {
public:
    static constexpr const char* LAYOUT_FILE = "item_select_item.csb";

    static IceItemAdapter* create();
    bool init() override;

    // Nothing without a record or a layout.
    void initItemData(_USER_ITEM_DATA_PARAM* item);
    // Offers buying the item, as far as the player's level, the shop and the holding cap allow; false
    // takes the offer back and shows the sale mark instead.
    void activeBuyButton(bool active);
    // The sale mark shows exactly for items on sale (shop flag 3).
    void dispNodeSale();
    void buttonBuyEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    _USER_ITEM_DATA_PARAM* getItemParam() const { return m_item; }
    std::string getItemName() const;
    void setItemSelectHeaderLayer(ItemSelectHeaderLayer* header) { m_selectHeader = header; }
    // The store record of the item from its catalogue row: false without a record, a target or a row.
    bool convertToStoreItem(_STORE_ITEM_PARAM* out) const;

protected:
    IceItemAdapter() = default;

private:
    // The ice-making or flavour-making page the cell's strip sits on, or null.
    engine::Node* searchLayer() const;

    static constexpr float ROOT_X = 16.0f;
    static constexpr float ROOT_Y = 90.0f;
    static constexpr int TUTORIAL_NO_BUY_FIRST = 23;
    static constexpr int TUTORIAL_NO_BUY_LAST = 28;

    engine::Node* m_root = nullptr;
    engine::ui::Text* m_textNumber = nullptr;
    engine::ui::Button* m_buttonBuy = nullptr;
    engine::Sprite* m_spriteRank = nullptr;
    engine::Node* m_nodeSale = nullptr;
    engine::ui::Text* m_textItemName = nullptr;
    engine::Sprite* m_spriteIceCategory = nullptr;
    _USER_ITEM_DATA_PARAM* m_item = nullptr;
    int m_kind = 0;
    int m_subCategory = 0;
    int m_itemId = 0;
    int m_count = 0;
    ItemSelectHeaderLayer* m_selectHeader = nullptr;
    _STORE_ITEM_PARAM m_storeItem = {};
};
