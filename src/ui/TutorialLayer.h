// The picture book a screen shows the first time it opens: one to four pictures in a page view that the
// player leafs through by tapping; the tap on the last page closes it. Swallows the touches below it.
#pragma once

#include <functional>

#include "engine/scene/Layer.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Button;
}

enum TutorialBook {
    TUTORIAL_BOOK_HOME = 1,
    TUTORIAL_BOOK_ICE_MAKE,
    TUTORIAL_BOOK_FLAVOR_CREATE,
    TUTORIAL_BOOK_FLAVOR_BLEND,
    TUTORIAL_BOOK_DECORATION,
    TUTORIAL_BOOK_AVATAR,
    TUTORIAL_BOOK_STORE,
    TUTORIAL_BOOK_FRIEND,
    TUTORIAL_BOOK_RANKING,
    TUTORIAL_BOOK_STATUS,
    TUTORIAL_BOOK_GOOD_HISTORY,
    TUTORIAL_BOOK_HELP,
    TUTORIAL_BOOK_REQUEST_BOARD,
    TUTORIAL_BOOK_CUSTOMER,
};

class TutorialLayer : public engine::Layer {
public:
    static constexpr int MAX_PAGES = 4;

    struct BookRow {
        TutorialBook book;
        // Picture names without extension; unused slots are null.
        const char* pictures[MAX_PAGES];
    };

    static constexpr BookRow tutorialTable[] = {
        {TUTORIAL_BOOK_HOME,
         {"tutorial_home_01", "tutorial_home_02", "tutorial_home_03", "tutorial_home_04"}},
        {TUTORIAL_BOOK_ICE_MAKE, {"tutorial_icemake_01", "tutorial_icemake_02", "tutorial_icemake_03"}},
        {TUTORIAL_BOOK_FLAVOR_CREATE, {"tutorial_flavormake_01"}},
        {TUTORIAL_BOOK_FLAVOR_BLEND, {"tutorial_flavorblend_01", "tutorial_flavorblend_02"}},
        {TUTORIAL_BOOK_DECORATION, {"tutorial_decoration_01"}},
        {TUTORIAL_BOOK_AVATAR, {"tutorial_avatar_01"}},
        {TUTORIAL_BOOK_STORE, {"tutorial_store_01"}},
        {TUTORIAL_BOOK_FRIEND, {"tutorial_friend_01"}},
        {TUTORIAL_BOOK_RANKING, {"tutorial_ranking_01"}},
        {TUTORIAL_BOOK_STATUS, {"tutorial_status_01"}},
        {TUTORIAL_BOOK_GOOD_HISTORY, {"tutorial_good_01"}},
        {TUTORIAL_BOOK_HELP, {"tutorial_help_01"}},
        {TUTORIAL_BOOK_REQUEST_BOARD, {"tutorial_request_board_01"}},
        {TUTORIAL_BOOK_CUSTOMER, {"tutorial_customer_01"}},
    };

    static constexpr float PAGE_WIDTH = 600;
    static constexpr float PAGE_HEIGHT = 870;
    // The book sits this far above the screen's centre.
    static constexpr float PAGE_RAISE = 20;

    static TutorialLayer* create();
    bool init() override;
    // A screen's first visit: the book of the row over `parent` while the local flag `seenKey` is false,
    // and the flag stored as true. Null when the book was seen (or cannot be made).
    static TutorialLayer* addOnFirstVisit(engine::Node* parent, int seenKey, int row);

    // Fills the pages of a row (TUTORIAL_BOOK_*) and goes back to the first page; other rows do nothing.
    void initTutorial(int row);
    // Run when the last page is closed.
    void setCloseCallback(std::function<void()> callback) { m_closeCallback = std::move(callback); }
    // Scrolls to the next page; false when this is the last.
    bool checkNextPage();
    void pageViewEvent(engine::Ref* sender, engine::ui::PageView::EventType type);
    void setButtonOkEvent(engine::ui::Widget::ccWidgetTouchCallback listener);
    void buttonOkEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int getPageIndex() const { return m_pageIndex; }
    engine::ui::PageView* getPageView() const { return m_pageView; }

protected:
    TutorialLayer() = default;

private:
    void onTapEnded();

    int m_pageIndex = 0;
    engine::ui::PageView* m_pageView = nullptr;
    // No layout gives the book an OK button yet; it stays null until one does.
    engine::ui::Button* m_okButton = nullptr;
    std::function<void()> m_closeCallback;
};
