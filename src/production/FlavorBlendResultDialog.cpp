/*
 * Fills one dialog layout from an item, looked up by kind and id, or from a recipe record; both
 * ways meet in showDetails. Nodes are looked up by name at each use instead of being kept. The
 * price row is handled for initItemInfo alone. OK either hands over to the stored callback or
 * removes the dialog.
 */
#include "production/FlavorBlendResultDialog.h"

#include <new>

#include "data/IceRecipeMasterData.h"
#include "data/SynthRecipeMasterData.h"
#include "data/UserData.h"
#include "data/UserSynthResultData.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/ItemHelper.h"
#include "ui/ScreenLayer.h"
#include "ui/WidgetUtil.h"

FlavorBlendResultDialog* FlavorBlendResultDialog::create() {
    return engine::finishCreate(new (std::nothrow) FlavorBlendResultDialog(),
                                [](FlavorBlendResultDialog* dialog) { return dialog->init(); });
}

bool FlavorBlendResultDialog::init() {
    if (!engine::Layer::init()) return false;
    m_okCallback = nullptr;
    m_hidePrice = false;
    m_layout = ScreenLayer::addLayoutAtCentre(this, LAYOUT_FILE);
    if (!m_layout) return false;
    m_layout->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    WidgetUtil::setSpriteTextureAliasTexParameters(m_layout);
    if (auto* ok = WidgetUtil::seekWidget<engine::ui::Button>(m_layout, "Button_ok")) {
        // The button is part of this dialog's own layout, so the captured pointer serves a button
        // that normally goes away together with the dialog.
        ok->addTouchEventListener(
            [this](engine::Ref* sender, TouchEventType type) { buttonOkEvent(sender, type); });
    }
    WidgetUtil::setSwallowTouches(this);
    return true;
}

void FlavorBlendResultDialog::initItemInfo(int kind, int id) {
    showDetails(ItemHelper::getItemName(kind, id), ItemHelper::getItemTaste(kind, id),
                ItemHelper::getItemValue(kind, id), ItemHelper::getItemCaption(kind, id),
                ItemHelper::getItemRare(kind, id), kind, id);
    // m_hidePrice is read at this moment, so changing it later does not alter a dialog already
    // filled.
    showPrice(kind, id);
}

void FlavorBlendResultDialog::initRecipeInfo(const _USER_SYNTH_RESULT_DATA_PARAM* result) {
    if (!result) return;
    // The id is looked up in the recipe catalogue whatever category the result carries. The number
    // made is not shown.
    if (const auto* recipe = IceRecipeMasterData::getInstance()->getDataFromID(result->ITEM_ID))
        showRecipe(*recipe);
}

void FlavorBlendResultDialog::initRecipeInfo(const _SYNTH_RECIPE_MASTER_DATA_PARAM* recipe, int /*count*/) {
    if (!recipe) return;
    // ITEM_ID is what the blend yields; the materials are in ITEM_ID1 and ITEM_ID2.
    const auto* made = IceRecipeMasterData::getInstance()->getDataFromID(recipe->ITEM_ID);
    if (!made) return;
    showRecipe(*made);
    ItemHelper::showRecipeTypeIcon(WidgetUtil::seekWidget<engine::Sprite>(m_layout, "Sprite_ice_category"),
                                   made->ICE_RECIPE_ID);
}

void FlavorBlendResultDialog::buttonOkEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    if (m_okCallback) {
        m_okCallback();
        // Nothing of the dialog is touched after the callback, since the callback may already have
        // removed it.
        return;
    }
    removeFromParentAndCleanup(true);
}

void FlavorBlendResultDialog::showDetails(const std::string& name, int taste, int value,
                                          const std::string& caption, int rare, int kind, int id) {
    setText("Text_item_name", name);
    setNumber("Text_taste_level", taste);
    setNumber("Text_value_level", value);
    setText("Text_caption", caption);
    ItemHelper::addItemRareToPanel(WidgetUtil::seekNodeByName(m_layout, "Panel_rare"), rare);
    ItemHelper::addItemIconToPanel(WidgetUtil::seekNodeByName(m_layout, "Panel_image"), kind, id);
}

void FlavorBlendResultDialog::showRecipe(const _ICE_RECIPE_MASTER_DATA_PARAM& recipe) {
    // The recipe's own columns fill the general fields: DELICIOUS becomes the taste and SELL_PRICE
    // the value. The kind is fixed, so that the thumbnail is looked up among recipes and not among
    // other items with the same id.
    showDetails(recipe.NAME, recipe.DELICIOUS, recipe.SELL_PRICE, recipe.CAPTION, recipe.RARE,
                ITEM_KIND_RECIPE, recipe.ICE_RECIPE_ID);
}

void FlavorBlendResultDialog::showPrice(int kind, int id) {
    // A layout without the price text has no row to fill, so the currency icons are left alone
    // too.
    if (!WidgetUtil::seekNodeByName(m_layout, "Text_price")) return;
    if (m_hidePrice || kind == ITEM_KIND_FLAVOR) {
        showNode("Sprite_price", false);
        return;
    }
    // Both icons are set each time, one shown and the other hidden, so a dialog filled a second
    // time does not keep the icon of the first item.
    const bool tickets = ItemHelper::getItemCostType(kind, id) == COST_TYPE_TICKET;
    showNode("Sprite_gold", !tickets);
    showNode("Sprite_ticket", tickets);
    setNumber("Text_price", ItemHelper::getItemPrice(kind, id));
}

void FlavorBlendResultDialog::setText(const char* name, const std::string& text) {
    if (auto* node = WidgetUtil::seekWidget<engine::ui::Text>(m_layout, name)) node->setString(text);
}

void FlavorBlendResultDialog::setNumber(const char* name, int number) {
    WidgetUtil::setTextNumber(WidgetUtil::seekWidget<engine::ui::Text>(m_layout, name), number);
}

void FlavorBlendResultDialog::showNode(const char* name, bool visible) {
    // A node missing from the layout is skipped, so the callers need not check for each icon.
    if (engine::Node* node = WidgetUtil::seekNodeByName(m_layout, name)) node->setVisible(visible);
}
