/*
 * Leads the player from the choice popup to the item dialog and back to the home's arrival chain.
 * The choice popup holds a copy of the bonus row; a tap on a flavour goes through choose, which
 * opens the dialog on the home with that row and closes the popup. The dialog fills in its icon
 * and text, and its OK button calls checkOfflineSales to resume the chain.
 */
#include "home/LoginBonus.h"

#include <new>

#include "engine/base/PrintfText.h"
#include "engine/render/Factory.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "home/HomeLayer.h"
#include "manager/SoundManager.h"
#include "ui/ItemHelper.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

// --- The choice.

LoginBonus* LoginBonus::create() {
    return engine::finishCreate(new (std::nothrow) LoginBonus(),
                                [](LoginBonus* popup) { return popup->init(); });
}

bool LoginBonus::init() {
    if (!HomePopup::init() || !ModalDialog::addDim(this)) return false;
    m_row.reset();
    engine::Node* layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // The popup still counts as made without its layout, with only the dim to show.
    if (!layout) return true;
    ModalDialog::setButtonEvent(layout, "Button_bitter",
                                ModalDialog::handlerOf(this, &LoginBonus::buttonBitterEvent));
    ModalDialog::setButtonEvent(layout, "Button_fruit_tea",
                                ModalDialog::handlerOf(this, &LoginBonus::buttonFruitTeaEvent));
    ModalDialog::setButtonEvent(layout, "Button_sweet",
                                ModalDialog::handlerOf(this, &LoginBonus::buttonSweetEvent));
    ModalDialog::attachLayout(this, layout);
    return true;
}

void LoginBonus::setLoginBonusInfo(const _USER_LOGIN_BONUS_DATA_PARAM* row) {
    if (row) {
        m_row = *row;
    } else {
        // Drops the row of an earlier call, so getLoginBonus sees that there is nothing to
        // present.
        m_row.reset();
    }
}

void LoginBonus::getLoginBonus() {
    HomeLayer* home = getHome();
    if (!home) return;
    // Null stands for a missing row and for a dialog that could not be made. In both cases no OK
    // button will come to resume the chain, so it is resumed right here.
    LoginBonusGetItemDialog* dialog = m_row ? LoginBonusGetItemDialog::create() : nullptr;
    if (!dialog) {
        home->checkOfflineSales();
        return;
    }
    // A dialog exists only when m_row holds a value, so the dereference is valid. The dialog reads
    // the row during this call and keeps no pointer to it, so the popup may go away afterwards.
    dialog->setLoginBonusInfo(&*m_row);
    home->addChild(dialog);
}

void LoginBonus::buttonBitterEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    choose(sender, type);
}

void LoginBonus::buttonFruitTeaEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    choose(sender, type);
}

void LoginBonus::buttonSweetEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    choose(sender, type);
}

void LoginBonus::choose(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    // Has to run before the removal, because getHome looks at the parent.
    getLoginBonus();
    removeFromParentAndCleanup(true);
}

// --- The item received.

LoginBonusGetItemDialog* LoginBonusGetItemDialog::create() {
    return engine::finishCreate(new (std::nothrow) LoginBonusGetItemDialog(),
                                [](LoginBonusGetItemDialog* dialog) { return dialog->init(); });
}

bool LoginBonusGetItemDialog::init() {
    if (!engine::Layer::init() || !ModalDialog::addDim(this)) return false;
    m_layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (!m_layout) return true;
    ModalDialog::setButtonEvent(m_layout, "Button_ok",
                                ModalDialog::handlerOf(this, &LoginBonusGetItemDialog::buttonOkEvent));
    ModalDialog::attachLayout(this, m_layout);
    return true;
}

void LoginBonusGetItemDialog::setLoginBonusInfo(const _USER_LOGIN_BONUS_DATA_PARAM* row) {
    // The layout comes from init; without it there is no panel or text to fill.
    if (!row || !m_layout) return;
    if (engine::Node* panel = WidgetUtil::seekWidget<engine::Node>(m_layout, "Panel_item"))
        ItemHelper::addItemIconToPanel(panel, row->CATEGORY_ID, row->ITEM_ID);
    // An item named Tea with NUM 3 reads "Tea X 3".
    if (auto* name = WidgetUtil::seekWidget<engine::ui::Text>(m_layout, "Text_name"))
        name->setString(engine::printfText(
            "%s X %d", ItemHelper::getItemName(row->CATEGORY_ID, row->ITEM_ID).c_str(), row->NUM));
}

void LoginBonusGetItemDialog::buttonOkEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    // Asks for the parent before the removal. The dialog is a plain layer, not a HomePopup, so it
    // does its own cast and takes no part in the home's top-layer count.
    if (auto* home = dynamic_cast<HomeLayer*>(getParent())) home->checkOfflineSales();
    removeFromParentAndCleanup(true);
}
