/*
 * Fills a page from a recipe and a status, then changes its look as it is brought to the front,
 * left or bought. The status stored when the page is filled decides what selected shows, until
 * setOwnRecipeStatus changes it. The marks share one helper that hides them all, and each look
 * then adds back what it needs. A tap on the buy button turns the recipe into a store item and
 * opens the purchase dialog on the list or, without a list, on the recipe screen.
 */
#include "production/FlavorRecipeItemNode.h"

#include <new>

#include "data/IceRecipeMasterData.h"
#include "data/IceRecipeTypeData.h"
#include "data/UserData.h"
#include "data/UserItemData.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "manager/GameManager.h"
#include "production/FlavorRecipeList.h"
#include "production/FlavorRecipeScreen.h"
#include "production/StoreDetailDialog.h"
#include "production/StoreRecipeDialog.h"
#include "ui/ItemHelper.h"
#include "ui/QORImage.h"
#include "ui/WidgetUtil.h"

namespace {

// The selected page breathes and sways.
constexpr float SELECTED_SCALE = 1.15f;
constexpr float SELECTED_SCALE_PEAK = 1.2f;
constexpr float SWAY_STEP_SECONDS = 0.25f;
constexpr float SWAY_RIGHT = 3.0f;
constexpr float SWAY_LEFT = -5.0f;

// Lets callers pass a node the layout may not contain.
void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

FlavorRecipeItemNode* FlavorRecipeItemNode::create() {
    return engine::finishCreate(new (std::nothrow) FlavorRecipeItemNode,
                                [](FlavorRecipeItemNode* page) { return page->init(); });
}

bool FlavorRecipeItemNode::init() {
    if (!Layout::init()) return false;
    setBackGroundColorType(BackGroundColorType::NONE);
    // Without clipping, a picture grown and tilted by selected is not cut off at the page's edge.
    setClippingEnabled(false);
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // A page without its layout still counts as created. Its node pointers stay null, and
    // initItemData stores the ID and status but draws nothing.
    if (!m_root) return true;
    m_buttonBuy = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_buy");
    m_panelItem = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_item");
    m_spriteBase = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_base");
    m_spriteRank = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_rank");
    m_textItemName = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_item_name");
    m_spriteIceCategory = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_ice_category");
    // The page takes the panel's size, and initItemData later centres the layout by it.
    if (m_panelItem) setContentSize(m_panelItem->getContentSize());
    if (m_buttonBuy) {
        m_buttonBuy->addTouchEventListener(
            [this](engine::Ref* sender, TouchEventType type) { buttonBuyEvent(sender, type); });
    }
    addChild(m_root);
    return true;
}

void FlavorRecipeItemNode::initItemData(int recipeId, int status) {
    m_status = status;
    m_recipeId = recipeId;
    if (!m_root) return;
    if (engine::Sprite* picture = ItemHelper::addItemIconToPanel(m_panelItem, recipeId)) {
        if (status == RECIPE_AVAILABLE || status == RECIPE_LOCKED) QORImage::graySprite(picture);
        // setOwnRecipeStatus finds the picture again by this name to give it back its colours.
        picture->setName(PICTURE_NAME);
    }
    const engine::Size size = getContentSize();
    m_root->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    m_root->setPosition(size.width / 2, size.height / 2);
    // The button stays hidden until the page is selected, whatever the status.
    show(m_buttonBuy, false);
    m_buyButtonActive = false;
}

void FlavorRecipeItemNode::initItemDataFromRecipe(_ICE_RECIPE_MASTER_DATA_PARAM* recipe, int status) {
    // A null recipe leaves the page exactly as it was.
    if (!recipe) return;
    m_recipe = recipe;
    initItemData(recipe->ICE_RECIPE_ID, status);
    if (m_textItemName) m_textItemName->setString(recipe->NAME);
    if (m_spriteIceCategory) {
        // A recipe without a type row keeps the icon the sprite already has.
        if (const auto* type = IceRecipeTypeData::getInstance()->getDataFromID(recipe->ICE_RECIPE_ID))
            ItemHelper::setIceTypeIconSprite(m_spriteIceCategory, type->SPECIFIC_ID);
    }
}

void FlavorRecipeItemNode::hideMarks() {
    show(m_buttonBuy, false);
    show(m_spriteBase, false);
    show(m_spriteRank, false);
}

void FlavorRecipeItemNode::showRank() {
    if (!m_spriteRank) return;
    // Drawn afresh, so that selecting the page again does not stack the digits.
    m_spriteRank->removeAllChildren();
    // A page filled by ID alone has no recipe record, so it shows level 0.
    ItemHelper::addRankToSprite(m_spriteRank, m_recipe ? m_recipe->LEVEL : 0);
    m_spriteRank->setVisible(true);
}

void FlavorRecipeItemNode::initOwnStatus() {
    hideMarks();
}

void FlavorRecipeItemNode::initCanBuyStatus() {
    hideMarks();
    // Shown first, because activeBuyButton may hide it again: the status alone does not settle
    // whether the player's level and the shop allow buying.
    show(m_buttonBuy, true);
    activeBuyButton(true);
}

void FlavorRecipeItemNode::initCannotBuyStatus() {
    hideMarks();
    showRank();
}

void FlavorRecipeItemNode::selected() {
    m_selected = true;
    // A status other than these three leaves the marks untouched, while the picture sways all the
    // same.
    if (m_status == RECIPE_AVAILABLE) {
        initCanBuyStatus();
    } else if (m_status == RECIPE_LOCKED) {
        initCannotBuyStatus();
    } else if (m_status == RECIPE_OWNED) {
        initOwnStatus();
    }
    if (!m_panelItem) return;
    // Scale and rotation are set outright, so both actions start from the values at which their
    // loops end.
    m_panelItem->setScale(SELECTED_SCALE);
    m_panelItem->setRotation(0);
    // One round lasts 0.75 seconds: 0.25 to grow from 1.15 to 1.2, 0.25 to shrink back and 0.25 at
    // rest. The swaying below also takes three steps of 0.25, so the two stay in time. Both repeat
    // until unselected stops them.
    m_panelItem->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(SWAY_STEP_SECONDS, SELECTED_SCALE_PEAK),
                                 engine::ScaleTo::create(SWAY_STEP_SECONDS, SELECTED_SCALE),
                                 engine::DelayTime::create(SWAY_STEP_SECONDS), nullptr)));
    // Turns to 3 degrees, then to -5, then back to 0, so the next round begins without a jump.
    m_panelItem->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::RotateTo::create(SWAY_STEP_SECONDS, SWAY_RIGHT),
                                 engine::RotateTo::create(SWAY_STEP_SECONDS, SWAY_LEFT),
                                 engine::RotateTo::create(SWAY_STEP_SECONDS, 0), nullptr)));
}

void FlavorRecipeItemNode::unselected() {
    m_selected = false;
    hideMarks();
    if (m_panelItem) {
        // The actions stop before the reset, as a running one would overwrite the scale and
        // rotation on the next frame.
        m_panelItem->stopAllActions();
        m_panelItem->setScale(1);
        m_panelItem->setRotation(0);
    }
    setEnabled(false);
}

void FlavorRecipeItemNode::setOwnRecipeStatus() {
    // Set first, so that later calls of selected and setNotEnough already treat the page as owned.
    m_status = RECIPE_OWNED;
    initOwnStatus();
    if (m_panelItem) {
        // The grey was put on the picture alone, so only that sprite is changed back.
        auto* picture = dynamic_cast<engine::Sprite*>(m_panelItem->getChildByName(PICTURE_NAME));
        QORImage::normalSprite(picture);
    }
}

void FlavorRecipeItemNode::setNotEnough(bool notEnough) {
    // This mark is among those hideMarks hides, so calling selected or unselected afterwards takes
    // it away again. Set it after the page has been selected.
    if (m_status == RECIPE_OWNED) show(m_spriteBase, notEnough);
}

void FlavorRecipeItemNode::activeBuyButton(bool active) {
    if (!m_buttonBuy) return;
    const int level = UserData::getInstance()->getUserData()->LEVEL;
    // Level and shop flag can each rule the button out, whatever the caller asked for. For a
    // recipe of level 5 a player at level 4 sees no button; at level 5 the check passes if the
    // shop flag is at least 1.
    if (level < ItemHelper::getItemLevel(ITEM_KIND_RECIPE, m_recipeId) ||
        ItemHelper::getItemShopFlag(ITEM_KIND_RECIPE, m_recipeId) < 1) {
        m_buttonBuy->setVisible(false);
        return;
    }
    if (UserItemData::getInstance()->getItemNumber(ITEM_KIND_RECIPE, m_recipeId) > 0) return;
    m_buttonBuy->setVisible(true);
    // The argument only chooses between the button's active and inactive look; the button is
    // visible either way.
    WidgetUtil::setButtonStatus(m_buttonBuy, active);
    m_buyButtonActive = active;
}

bool FlavorRecipeItemNode::convertToStoreItem(_STORE_ITEM_PARAM* out) const {
    return ItemHelper::convertToStoreItem(ITEM_KIND_RECIPE, m_recipeId, out) != 0;
}

void FlavorRecipeItemNode::buttonBuyEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    if (m_longPress) {
        m_longPress = false;
        return;
    }
    // The item is kept in a member, not a local, so the address given to the dialog stays valid
    // after this handler returns. If the conversion fails, no dialog opens.
    if (!convertToStoreItem(&m_storeItem)) return;
    // A page of the list buys through the list, which shows the bought recipe owned in its grid and on
    // the screen; bought through the screen, the screen's own page in front would turn owned instead.
    engine::Node* opener = m_recipeList ? m_recipeList : dynamic_cast<engine::Node*>(m_recipeLayer);
    if (!opener) return;
    if (StoreRecipeDialog* dialog = StoreRecipeDialog::createLayer()) {
        // The dialog gets its item before it joins the scene, so it has the data by the time it is
        // entered.
        dialog->setItemParam(&m_storeItem);
        opener->addChild(dialog);
    }
    GameManager::getInstance()->setTutorial(StoreDetailDialog::TUTORIAL_BUY_STEP);
}

void FlavorRecipeItemNode::setShowName(bool visible) {
    show(m_textItemName, visible);
}

void FlavorRecipeItemNode::setShowIceCategory(bool visible) {
    show(m_spriteIceCategory, visible);
}

// Affects the picture's panel only; the buy button's own touch setting is not changed.
void FlavorRecipeItemNode::setPanelTouchEnabled(bool enabled) {
    if (m_panelItem) m_panelItem->setTouchEnabled(enabled);
}
