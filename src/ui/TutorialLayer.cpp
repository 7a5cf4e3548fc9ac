/*
 * Shows a row of pictures as pages and moves through them by taps. A full-screen tap layer above
 * the page view sends each finished tap to checkNextPage, which either scrolls on or reports the
 * last page, and then the close callback runs and the book leaves its parent. The page index is
 * shared by the taps and the page view's own turn events. Call init before initTutorial, because
 * the pages go into the view that init creates.
 */
#include "ui/TutorialLayer.h"

#include <new>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "manager/LocalSaveData.h"
#include "ui/QORImage.h"
#include "ui/ScreenLayer.h"
#include "ui/WidgetUtil.h"

namespace {

// Out of 255, so the backdrop is about 16 percent opaque.
constexpr std::uint8_t BACKDROP_OPACITY = 40;

}  // namespace

TutorialLayer* TutorialLayer::create() {
    auto* layer = new (std::nothrow) TutorialLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

TutorialLayer* TutorialLayer::addOnFirstVisit(engine::Node* parent, int seenKey, int row) {
    LocalSaveData* save = LocalSaveData::getInstance();
    // A null parent returns before the flag is stored, so the book can still appear on a later
    // visit.
    if (!parent || save->getBooleanData(seenKey)) return nullptr;
    TutorialLayer* book = create();
    if (book) {
        book->initTutorial(row);
        parent->addChild(book);
    }
    save->saveBooleanData(seenKey, true);
    return book;
}

bool TutorialLayer::init() {
    if (!engine::Layer::init()) return false;
    m_pageIndex = 0;
    m_pageView = nullptr;
    m_closeCallback = nullptr;
    m_pageView = engine::ui::PageView::create();
    if (!m_pageView) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    engine::LayerColor* backdrop = ScreenLayer::create(BACKDROP_OPACITY, engine::Vec2::ZERO);
    if (!backdrop) return false;
    addChild(backdrop);

    // In a visible area 960 high, the book's centre lands at 480 + 20 = 500.
    m_pageView->setPosition(engine::Vec2(visible.width / 2, visible.height / 2 + PAGE_RAISE));
    m_pageView->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    m_pageView->setContentSize(engine::Size(PAGE_WIDTH, PAGE_HEIGHT));
    // Pages turn by taps alone: the view's own release would snap back to the page it still holds
    // current, undoing the turn the tap just started.
    m_pageView->setTouchEnabled(false);
    m_pageView->addEventListener(
        [this](engine::Ref* sender, engine::ui::PageView::EventType type) { pageViewEvent(sender, type); });
    addChild(m_pageView);

    // Added after the page view so that it lies on top; its opacity of 0 leaves the pages visible.
    engine::LayerColor* tapLayer = ScreenLayer::create(0, engine::Vec2::ZERO);
    if (!tapLayer) return false;
    auto* tap = engine::EventListenerTouchOneByOne::create();
    if (!tap) return false;
    // A listener that does not claim the touch here would never be told of its end.
    tap->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    tap->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    tap->onTouchEnded = [this](engine::Touch*, engine::Event*) { onTapEnded(); };
    tap->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(tap, tapLayer);
    addChild(tapLayer);

    WidgetUtil::setSwallowTouches(this);
    return true;
}

void TutorialLayer::initTutorial(int row) {
    // Rows count from 1 and the table from 0, so row 3 reads entry 2. The entry's book field is
    // not compared, so the table must stay in the order of the enum.
    if (row < TUTORIAL_BOOK_HOME || row > TUTORIAL_BOOK_CUSTOMER || !m_pageView) return;
    // A second call replaces the pages rather than adding another set behind them.
    m_pageView->removeAllPages();
    for (const char* picture : tutorialTable[row - TUTORIAL_BOOK_HOME].pictures) {
        if (!picture) break;
        engine::ui::Layout* page = engine::ui::Layout::create();
        if (!page) continue;
        page->setContentSize(engine::Size(PAGE_WIDTH, PAGE_HEIGHT));
        page->setPosition(engine::Vec2::ZERO);
        // A picture that cannot be loaded leaves a blank page, so the others keep their places.
        if (engine::Sprite* sprite = QORImage::createSprite(picture)) {
            sprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
            sprite->setPosition(engine::Vec2(PAGE_WIDTH / 2, PAGE_HEIGHT / 2));
            page->addChild(sprite);
        }
        m_pageView->addPage(page);
    }
    m_pageIndex = 0;
}

bool TutorialLayer::checkNextPage() {
    // With four pages, indexes 0 to 2 turn and 3 returns false. An empty view also returns false,
    // so the first tap closes a book without pages.
    if (!m_pageView || m_pageIndex + 1 >= int(m_pageView->getPages().size())) return false;
    // Counted here rather than on the turn's report, so a second tap during the scroll goes on again.
    ++m_pageIndex;
    m_pageView->scrollToPage(m_pageIndex);
    return true;
}

void TutorialLayer::pageViewEvent(engine::Ref*, engine::ui::PageView::EventType type) {
    // Takes over the view's own index, so that the next tap counts from the page the view reports.
    if (type == engine::ui::PageView::EventType::TURNING && m_pageView)
        m_pageIndex = m_pageView->getCurrentPageIndex();
}

void TutorialLayer::setButtonOkEvent(engine::ui::Widget::ccWidgetTouchCallback listener) {
    if (m_okButton) m_okButton->addTouchEventListener(std::move(listener));
}

void TutorialLayer::buttonOkEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    // Unlike a tap on the last page, this way out does not run the close callback.
    if (!checkNextPage()) removeFromParentAndCleanup(true);
}

void TutorialLayer::onTapEnded() {
    if (checkNextPage()) return;
    // The callback may open the next screen or drop this book: run a copy, then leave.
    const std::function<void()> callback = m_closeCallback;
    if (callback) callback();
    removeFromParentAndCleanup(true);
}
