#include "home/InlineWebView.h"

#include <new>

#include "data/EventBannerMasterData.h"
#include "engine/render/Factory.h"
#include "manager/SoundManager.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

InlineWebView* InlineWebView::create() {
    return engine::finishCreate(new (std::nothrow) InlineWebView(),
                                [](InlineWebView* view) { return view->init(); });
}

bool InlineWebView::init() {
    if (!initWithLayout(LAYOUT_FILE)) return false;
    m_challengeButton = WidgetUtil::seekWidget<engine::ui::Widget>(m_root, "Button_challenge");
    m_campaignButton = WidgetUtil::seekWidget<engine::ui::Widget>(m_root, "Button_campaign");
    m_eventButton = WidgetUtil::seekWidget<engine::ui::Widget>(m_root, "Button_event");
    return true;
}

void InlineWebView::setEventButtonEvent() {
    struct Binding {
        engine::ui::Widget* button;
        void (InlineWebView::*handler)(engine::Ref*, engine::ui::Widget::TouchEventType);
        bool shown;
    };
    for (const Binding& b : {Binding{m_challengeButton, &InlineWebView::buttonChallengeEvent, true},
                             Binding{m_campaignButton, &InlineWebView::buttonCampaginEvent, true},
                             Binding{m_eventButton, &InlineWebView::buttonEventEvent, false}}) {
        if (!b.button) continue;
        b.button->addTouchEventListener(ModalDialog::handlerOf(this, b.handler));
        b.button->setVisible(b.shown);
    }
}

// The challenge list has no screen yet: the button only closes the page.
void InlineWebView::buttonChallengeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    ModalDialog::close(this, SE_TAB_CHANGE);
}

void InlineWebView::buttonCampaginEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    if (m_campaignButton) m_campaignButton->setVisible(false);
    if (m_eventButton) m_eventButton->setVisible(true);
    showBannerPage(EVENT_BANNER_CAMPAIGN);
}

void InlineWebView::buttonEventEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    if (m_campaignButton) m_campaignButton->setVisible(true);
    if (m_eventButton) m_eventButton->setVisible(false);
    showBannerPage(EVENT_BANNER_EVENT);
}

void InlineWebView::showBannerPage(int bannerId) {
    if (const _EVENT_BANNER_MASTER_DATA_PARAM* row =
            EventBannerMasterData::getInstance()->getDataFromId(bannerId))
        addWebView(row->URL);
}
