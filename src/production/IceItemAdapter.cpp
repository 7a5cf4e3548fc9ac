/*
 * Fills one list cell from an item record and switches it between a resting look with the sale
 * mark and an offer to buy. init finds the widgets, initItemData copies the record's numbers,
 * draws them and ends in the resting look. A later activeBuyButton(true) weighs level, shop flag
 * and holding cap; a press on the button then turns the item into a store record and opens a
 * dialog on the page above. initItemData must come first, since the later steps work from the item
 * it keeps.
 */
#include "production/IceItemAdapter.h"

#include <cstdio>
#include <new>

#include "data/IceRecipeTypeData.h"
#include "data/IcecupMasterData.h"
#include "data/SettingParamData.h"
#include "data/ToppingMasterData.h"
#include "data/UserData.h"
#include "data/UserItemDataParams.h"
#include "engine/base/PrintfText.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "manager/GameManager.h"
#include "production/FlavorMakeLayer.h"
#include "production/IceMakeLayer.h"
#include "production/ItemSelectHeaderLayer.h"
#include "production/StoreDetailDialog.h"
#include "ui/WidgetUtil.h"

IceItemAdapter* IceItemAdapter::create() {
    return engine::finishCreate(new (std::nothrow) IceItemAdapter,
                                [](IceItemAdapter* adapter) { return adapter->init(); });
}

bool IceItemAdapter::init() {
    if (!Layout::init()) return false;
    // A layout that fails to load does not fail the cell: it stays blank, and the other methods
    // test their widgets before use.
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (m_root) {
        m_textNumber = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_number");
        m_buttonBuy = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_buy");
        m_spriteRank = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_rank");
        m_nodeSale = WidgetUtil::seekNodeByName(m_root, "Node_sale");
        m_textItemName = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_item_name");
        m_spriteIceCategory = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_ice_category");
        if (m_buttonBuy) {
            m_buttonBuy->addTouchEventListener(
                [this](engine::Ref* sender, TouchEventType type) { buttonBuyEvent(sender, type); });
        }
        addChild(m_root);
        WidgetUtil::playTimeline(m_root, LAYOUT_FILE);
    }
    m_storeItem = {};
    return true;
}

void IceItemAdapter::initItemData(_USER_ITEM_DATA_PARAM* item) {
    if (!item || !m_root) return;
    m_itemId = item->ITEM_ID;
    m_count = item->NUM;
    m_kind = item->CATEGORY_ID;
    m_subCategory = item->SUBCATEGORY_ID;
    // A cell is found by its item ("Item_<kind>_<id>"), as a host script drags it.
    setName(engine::printfText("Item_%d_%d", m_kind, m_itemId));

    // A flavour without a recipe type row hides the icon; for other kinds the sprite is left as
    // the layout has it.
    if (m_kind == ITEM_KIND_FLAVOR && m_spriteIceCategory) {
        const _ICE_RECIPE_TYPE_DATA_PARAM* type = IceRecipeTypeData::getInstance()->getDataFromID(m_itemId);
        if (type) ItemHelper::setIceTypeIconSprite(m_spriteIceCategory, type->SPECIFIC_ID);
        m_spriteIceCategory->setVisible(type != nullptr);
    }

    auto* picture = WidgetUtil::seekWidget<engine::ui::ImageView>(m_root, "Image_item");
    auto* rare = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_rare");
    // The record is kept only when these three widgets exist. Without it the cell has no name,
    // offers nothing on a tap and converts to no store item.
    if (picture && m_textNumber && rare) {
        // Placed by the picture's laid-out width, before the picture may change it.
        const float width = picture->getContentSize().width;
        ItemHelper::addItemIconToImageView(picture, item);
        WidgetUtil::setTextNumber(m_textNumber, m_count);
        m_root->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        // A picture 100 wide puts the root's middle at x = 16 + 100 / 2 = 66.
        m_root->setPosition(ROOT_X + width / 2, ROOT_Y);
        m_item = item;
        ItemHelper::addItemRareToSprite(rare, ItemHelper::getItemRare(item));
        if (m_textItemName) m_textItemName->setString(ItemHelper::getItemName(item));
    }
    activeBuyButton(false);
}

void IceItemAdapter::activeBuyButton(bool active) {
    if (!m_buttonBuy) return;
    m_buttonBuy->setVisible(active);
    if (m_spriteRank) m_spriteRank->setVisible(false);

    GameManager* manager = GameManager::getInstance();
    if (manager->isTutorial()) {
        const int step = manager->getTutorialStep();
        // In steps 23 to 28 the button stays hidden whatever was asked, and the sale mark is left
        // as it is.
        if (step >= TUTORIAL_NO_BUY_FIRST && step <= TUTORIAL_NO_BUY_LAST) {
            m_buttonBuy->setVisible(false);
            return;
        }
    }

    if (active && m_item) {
        // Without a cap setting the number held is unlimited; the default 0 of the next line must
        // then not be compared, as 0 < 0 would block even the first purchase.
        const bool capped = SettingParamData::hasData(SETTING_ITEM_HOLD_MAX);
        const int holdMax = SettingParamData::getIntValue(SETTING_ITEM_HOLD_MAX, 0);
        const int level = ItemHelper::getItemLevel(m_item);
        if (UserData::getInstance()->getUserData()->LEVEL < level) {
            WidgetUtil::setButtonStatus(m_buttonBuy, false);
            m_buttonBuy->setVisible(false);
            // An item above the player's level shows its rank only while none is owned; with some
            // in stock neither rank nor button appears.
            if (m_count == 0 && m_spriteRank) {
                // Drawn afresh, so that tapping the cell again does not stack the digits.
                m_spriteRank->removeAllChildren();
                ItemHelper::addRankToSprite(m_spriteRank, m_kind, m_itemId);
                m_spriteRank->setVisible(true);
            }
        } else {
            const bool onSale = ItemHelper::getItemShopFlag(m_kind, m_itemId) >= 1;
            // With a cap of 99, an item the shop offers can be bought at 98 held; at 99 the button
            // stays visible but is disabled.
            WidgetUtil::setButtonStatus(m_buttonBuy, onSale && (!capped || m_count < holdMax));
            m_buttonBuy->setVisible(true);
        }
    }

    if (active) {
        if (m_nodeSale) m_nodeSale->setVisible(false);
    } else {
        dispNodeSale();
    }
}

void IceItemAdapter::dispNodeSale() {
    if (m_nodeSale) m_nodeSale->setVisible(ItemHelper::getItemShopFlag(m_kind, m_itemId) == SHOP_FLAG_SALE);
}

void IceItemAdapter::buttonBuyEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    // Filled in a member, not a local, so the address given to the dialog stays valid after this
    // call, for as long as the cell lives.
    if (!convertToStoreItem(&m_storeItem)) return;
    engine::Node* page = searchLayer();
    if (!page) return;
    if (StoreDetailDialog* dialog = StoreDetailDialog::createLayer()) {
        dialog->setItemParam(&m_storeItem);
        page->addChild(dialog);
    }
    if (m_selectHeader) m_selectHeader->disableSeletedItemBuyButton();
}

// Climbs from the cell's parent to the nearest ancestor of either page type; a cell not yet in a
// page gives null.
engine::Node* IceItemAdapter::searchLayer() const {
    for (engine::Node* up = getParent(); up; up = up->getParent()) {
        if (dynamic_cast<IceMakeLayer*>(up) || dynamic_cast<FlavorMakeLayer*>(up)) return up;
    }
    return nullptr;
}

std::string IceItemAdapter::getItemName() const {
    return m_item ? ItemHelper::getItemName(m_item) : std::string();
}

bool IceItemAdapter::convertToStoreItem(_STORE_ITEM_PARAM* out) const {
    if (!m_item || !out) return false;
    int shopFlag = 0;
    // The row is looked up before the target is written, so a missing row leaves the target
    // untouched.
    if (m_item->CATEGORY_ID == ITEM_KIND_ICECUP) {
        const _ICECUP_MASTER_DATA_PARAM* row =
            IcecupMasterData::getInstance()->getDataFromID(m_item->ITEM_ID);
        if (!row) return false;
        shopFlag = row->SHOP_FLAG;
    } else {
        const _TOPPING_MASTER_DATA_PARAM* row =
            ToppingMasterData::getInstance()->getDataFromID(m_item->ITEM_ID);
        if (!row) return false;
        shopFlag = row->SHOP_FLAG;
    }
    // Cups read the cup catalogue and every other kind the topping catalogue, as the helper does.
    if (!ItemHelper::convertToStoreItem(m_item->CATEGORY_ID, m_item->ITEM_ID, out)) return false;
    // Written after the helper has filled the record, so that these two values are the ones that
    // stay.
    out->SUBCATEGORY = m_item->SUBCATEGORY_ID;
    out->SHOP_FLAG = shopFlag;
    return true;
}
