/*
 * Shows a sales figure and an experience figure in a popup whose OK button passes control back to
 * the home. Creation runs init, which looks up the two texts; one of the setOfflineInfo calls has
 * to follow to fill them, from the login row or from the caller's numbers.
 */
#include "home/OfflineSalesReport.h"

#include <new>

#include "data/UserData.h"
#include "data/UserLoginBonusData.h"
#include "engine/render/Factory.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "home/HomeLayer.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

OfflineSalesReport* OfflineSalesReport::create() {
    return engine::finishCreate(new (std::nothrow) OfflineSalesReport(),
                                [](OfflineSalesReport* report) { return report->init(); });
}

bool OfflineSalesReport::init() {
    if (!HomePopup::init() || !ModalDialog::addDim(this)) return false;
    engine::Node* layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // A missing layout does not fail the creation, unlike a missing dim.
    if (!layout) return true;
    m_sales = WidgetUtil::seekWidget<engine::ui::Text>(layout, "Text_sale");
    m_exp = WidgetUtil::seekWidget<engine::ui::Text>(layout, "Text_exp");
    ModalDialog::setButtonEvent(layout, "Button_ok",
                                ModalDialog::handlerOf(this, &OfflineSalesReport::buttonOkEvent));
    ModalDialog::attachLayout(this, layout);
    return true;
}

void OfflineSalesReport::setOfflineInfo() {
    if (const _USER_LOGIN_BONUS_DATA_PARAM* row = UserData::getInstance()->getLoginBonusRow())
        setOfflineInfo(row->SALES, row->EXP);
}

void OfflineSalesReport::setOfflineInfo(int sales, int exp) {
    WidgetUtil::setTextNumber(m_sales, sales);
    WidgetUtil::setTextNumber(m_exp, exp);
}

void OfflineSalesReport::buttonOkEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    if (HomeLayer* home = getHome()) {
        // News goes first; the tutorial check runs only when none is due, so one tap starts one
        // follow-up.
        if (home->isShowNews()) {
            home->showNews();
        } else {
            home->checkTutorial();
        }
    }
    // Removal comes last because it may destroy this popup; no member may be used after it.
    removeFromParentAndCleanup(true);
}
