/*
 * Shows one item with its counts and leads the player from a tap on its picture to the purchase
 * dialog. An init method stores kind and id, which the later lookups of level, shop flag and owned
 * count depend on, and then fills the widgets. A click on the picture reveals the buy button and
 * has the recipe screen hide the others; the buy button converts the item to store data, opens the
 * dialog and hides itself again. A long press sets a flag that makes the next of these two events
 * do nothing but clear it.
 */
#include "production/FlavorMakeItemNode.h"

#include <cstdio>
#include <new>

#include "data/IceRecipeMasterData.h"
#include "data/SettingParamData.h"
#include "data/UserData.h"
#include "data/UserItemData.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "manager/GameManager.h"
#include "production/FlavorRecipeItemNode.h"
#include "production/FlavorRecipeScreen.h"
#include "production/StoreDetailDialog.h"
#include "ui/ItemHelper.h"
#include "ui/WidgetUtil.h"

namespace {

// The tutorial's step that explains buying a missing material.
constexpr int TUTORIAL_BUY_MATERIAL = 11;
const engine::Color4B NUMBER_OWNED(255, 255, 255, 255);
const engine::Color4B NUMBER_NONE(255, 0, 0, 255);

}  // namespace

FlavorMakeItemNode* FlavorMakeItemNode::create() {
    return engine::finishCreate(new (std::nothrow) FlavorMakeItemNode,
                                [](FlavorMakeItemNode* tile) { return tile->init(); });
}

bool FlavorMakeItemNode::init() {
    if (!Layout::init()) return false;
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // A missing layout does not fail the creation: the widget pointers stay null and the methods
    // below test for that.
    if (!m_root) return true;
    m_textNumber = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_number");
    m_buttonBuy = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_buy");
    m_panelImage = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_image");
    m_nodeSale = WidgetUtil::seekNodeByName(m_root, "Node_sale");
    if (m_panelImage) {
        // The tile takes the panel's size, and addPicture later uses that size to centre the
        // layout.
        setContentSize(m_panelImage->getContentSize());
        m_panelImage->setBackGroundColorType(BackGroundColorType::NONE);
        m_panelImage->addClickEventListener([this](engine::Ref*) { panelImageClicked(); });
    }
    if (m_buttonBuy) {
        m_buttonBuy->addTouchEventListener(
            [this](engine::Ref* sender, TouchEventType type) { buttonBuyEvent(sender, type); });
    }
    addChild(m_root);
    WidgetUtil::playTimeline(m_root, LAYOUT_FILE);
    return true;
}

void FlavorMakeItemNode::addPicture(int id) {
    if (!m_root) return;
    if (engine::Sprite* picture = ItemHelper::addItemIconToPanel(m_panelImage, id))
        picture->setName(FlavorRecipeItemNode::PICTURE_NAME);
    const engine::Size size = getContentSize();
    m_root->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    m_root->setPosition(size.width / 2, size.height / 2);
}

void FlavorMakeItemNode::showNumbers() {
    if (!m_textNumber) return;
    char text[32];
    // With 3 needed and 12 owned this gives "3/12".
    std::snprintf(text, sizeof text, "%d/%d", m_needed, m_owned);
    m_textNumber->setString(text);
}

void FlavorMakeItemNode::showOwned(bool any) {
    if (m_textNumber) m_textNumber->setTextColor(any ? NUMBER_OWNED : NUMBER_NONE);
}

// Kind and id have to be stored before activeBuyButton(false), which looks up the sale mark by
// them, and both counts before showNumbers.
void FlavorMakeItemNode::initItemData(int kind, int id, int owned, int needed) {
    m_kind = kind;
    m_id = id;
    m_owned = owned;
    m_needed = needed;
    addPicture(id);
    showNumbers();
    if (m_textNumber) m_textNumber->setFontSize(NUMBER_FONT_SIZE);
    showOwned(owned != 0);
    activeBuyButton(false);
}

void FlavorMakeItemNode::initItemDataFromRecipe(_ICE_RECIPE_MASTER_DATA_PARAM* recipe) {
    if (!recipe) return;
    m_recipe = recipe;
    m_kind = recipe->CATEGORY_ID;
    m_id = recipe->ICE_RECIPE_ID;
    m_owned = 0;
    addPicture(m_id);
    // Writes the bare owned count, 0 here, without the "needed/owned" form. A caller that wants
    // another number sets it afterwards with setTextNumberString.
    if (m_textNumber) WidgetUtil::setTextNumber(m_textNumber, m_owned);
}

void FlavorMakeItemNode::setBlendNumber(int needed) {
    m_needed = needed;
    showNumbers();
}

void FlavorMakeItemNode::reInitItemNumber() {
    m_owned = UserItemData::getInstance()->getItemNumber(m_kind, m_id);
    showOwned(m_owned >= 1);
    showNumbers();
}

// Changes the label only; m_owned and m_needed stay, so the next showNumbers overwrites this text.
void FlavorMakeItemNode::setTextNumberString(const std::string& text) {
    if (m_textNumber) m_textNumber->setString(text);
}

void FlavorMakeItemNode::activeBuyButton(bool active) {
    m_buyButtonActive = active;
    if (m_buttonBuy) {
        m_buttonBuy->setVisible(active);
        if (active) {
            const bool tooHigh =
                UserData::getInstance()->getUserData()->LEVEL < ItemHelper::getItemLevel(m_kind, m_id);
            const bool notSold = ItemHelper::getItemShopFlag(m_kind, m_id) < 1;
            // Without the setting there is no cap. With a cap of 99, owning 98 still allows buying
            // and owning 99 does not. m_owned is the stored count, so reInitItemNumber must have
            // run if the player's items have changed.
            const bool capped = SettingParamData::hasData(SETTING_ITEM_HOLD_MAX) &&
                                m_owned >= SettingParamData::getIntValue(SETTING_ITEM_HOLD_MAX, 0);
            const bool buyable = !tooHigh && !notSold && !capped;
            WidgetUtil::setButtonStatus(m_buttonBuy, buyable);
            // The tutorial step is requested only when the button can really be used.
            if (buyable) GameManager::getInstance()->setTutorial(TUTORIAL_BUY_MATERIAL);
        }
    }
    // The sale mark and the buy button exclude each other: showing the button hides the mark, and
    // hiding it brings the mark back if the shop flag says so.
    if (active) {
        if (m_nodeSale) m_nodeSale->setVisible(false);
    } else {
        dispNodeSale();
    }
}

void FlavorMakeItemNode::dispNodeSale() {
    if (m_nodeSale) m_nodeSale->setVisible(ItemHelper::getItemShopFlag(m_kind, m_id) == SHOP_FLAG_SALE);
}

bool FlavorMakeItemNode::convertToStoreItem(_STORE_ITEM_PARAM* out) const {
    // Cups read the cup catalogue and every other kind the topping catalogue.
    return ItemHelper::convertToStoreItem(m_kind, m_id, out) != 0;
}

void FlavorMakeItemNode::panelImageClicked() {
    if (m_longPress) {
        m_longPress = false;
        return;
    }
    activeBuyButton(true);
    // Passing itself lets the screen spare this tile, so one buy button is open at a time.
    if (m_recipeLayer) m_recipeLayer->disableOtherItemBuyButton(this);
}

void FlavorMakeItemNode::buttonBuyEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    if (m_longPress) {
        m_longPress = false;
        return;
    }
    // An item that cannot be converted opens no dialog and leaves the buy button as it is.
    if (!convertToStoreItem(&m_storeItem)) return;
    // The screen is held by its FlavorRecipeScreen type, so a cast is needed to reach its node
    // side; without a screen the result is null and no dialog opens.
    if (auto* screen = dynamic_cast<engine::Node*>(m_recipeLayer)) {
        // The tutorial's purchase step comes first: the dialog shows the quantity that step buys.
        GameManager::getInstance()->setTutorial(StoreDetailDialog::TUTORIAL_BUY_STEP);
        if (StoreDetailDialog* dialog = StoreDetailDialog::createLayer()) {
            // The pointer refers to a member, which outlives this call; a local variable would
            // not.
            dialog->setItemParam(&m_storeItem);
            screen->addChild(dialog);
        }
    }
    activeBuyButton(false);
}
