/*
 * Builds a popup from a layout and, when the settings hold an address that may be opened, shows
 * that page inside the layout's panel. Creation runs init, which finds the button and the panel;
 * both stay null without the layout, and replacing the back action then does nothing.
 */
#include "home/NewArrivalsPopup.h"

#include <new>
#include <string>

#include "data/SettingParamData.h"
#include "engine/render/Factory.h"
#include "engine/studio/LayoutLoader.h"
#include "home/BulletinView.h"
#include "manager/SoundManager.h"
#include "network/WebPage.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

NewArrivalsPopup* NewArrivalsPopup::createLayer() {
    return engine::finishCreate(new (std::nothrow) NewArrivalsPopup(),
                                [](NewArrivalsPopup* popup) { return popup->init(); });
}

bool NewArrivalsPopup::init() {
    if (!HomePopup::init()) return false;
    // Without its layout the popup is empty and has no way back; it still blocks the screen below.
    if (engine::Node* root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE)) {
        WidgetUtil::setSpriteTextureAliasTexParameters(root);
        addChild(root);
        m_backButton = WidgetUtil::seekWidget<engine::ui::Widget>(root, "Button_back");
        if (m_backButton)
            m_backButton->addTouchEventListener(
                ModalDialog::handlerOf(this, &NewArrivalsPopup::buttonBackEvent));
        m_panel = WidgetUtil::seekNodeByName(root, "Panel_view");
    }
    WidgetUtil::setSwallowTouches(this);
    // A missing panel or address still counts as success, so the popup opens with no page instead
    // of failing its creation.
    if (!m_panel || !SettingParamData::hasData(SETTING_NEW_ARRIVALS_URL)) return true;
    // The address is server data: nothing but a web page opens.
    const std::string page =
        WebPage::getOpenableUrl(SettingParamData::getTextValue(SETTING_NEW_ARRIVALS_URL));
    if (!page.empty()) BulletinView::showPage(m_panel, page);
    return true;
}

void NewArrivalsPopup::setBackEvent(const engine::ui::Widget::ccWidgetTouchCallback& listener) {
    // The new listener takes the place of the closing handler set in init, so it has to close the
    // popup itself if the button should still do that.
    if (m_backButton) m_backButton->addTouchEventListener(listener);
}

void NewArrivalsPopup::buttonBackEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    ModalDialog::close(this, SE_BUTTON_B);
}
