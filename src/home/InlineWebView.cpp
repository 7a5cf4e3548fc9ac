/*
 * Lets the buttons around the framed page swap the address shown or close the view. init looks the
 * buttons up by name, and setEventButtonEvent must run after it, since it binds and shows what
 * init found. A page switch plays the sound, swaps which of the two page buttons is visible and
 * hands the banner row's address to addWebView.
 */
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
    // Has to succeed first: the lookups below search the m_root that the base class holds.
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
        // A button that the layout lacks is skipped, so the others still get their handlers.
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
    if (WidgetUtil::isTouchEnded(sender, type)) switchPage(EVENT_BANNER_CAMPAIGN);
}

void InlineWebView::buttonEventEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (WidgetUtil::isTouchEnded(sender, type)) switchPage(EVENT_BANNER_EVENT);
}

// The button of the page shown hides and the other one's shows; a missing row keeps the page.
void InlineWebView::switchPage(int bannerId) {
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    // With id 3 this is true, so the campaign button hides and the event button shows; id 2 does
    // the reverse.
    const bool campaign = bannerId == EVENT_BANNER_CAMPAIGN;
    if (m_campaignButton) m_campaignButton->setVisible(!campaign);
    if (m_eventButton) m_eventButton->setVisible(campaign);
    // The address is read from the row at each switch, so nothing here has to be refreshed when
    // the row changes.
    if (const _EVENT_BANNER_MASTER_DATA_PARAM* row =
            EventBannerMasterData::getInstance()->getDataFromId(bannerId))
        addWebView(row->URL);
}
