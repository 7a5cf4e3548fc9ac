/*
 * Keeps a row of pages whose places all follow from one number, _offset, which is 0 at page 0 and
 * minus one width further for each later page. Drags change _offset directly, while scrollToPage
 * sets a target that update approaches frame by frame. Both end in layoutPages, which positions
 * every page again. A touch stops a running scroll, and its release starts a new one to the chosen
 * page.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/event/Touch.h"
#include "engine/render/Factory.h"

namespace engine::ui {

namespace {
constexpr double kScrollMicros = 300000;
constexpr double kMicrosPerSecond = 1e6;
}  // namespace

PageView* PageView::create() {
    return finishCreate(new (std::nothrow) PageView(), [](PageView* p) { return p->init(); });
}

PageView::PageView() = default;

bool PageView::init() {
    if (!Layout::init()) return false;
    // Neighbouring pages lie outside the view's box and must be cut off.
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::onEnter() {
    Layout::onEnter();
    // Without the scheduled update a scroll started by scrollToPage would never advance.
    scheduleUpdate();
}

void PageView::addPage(Layout* page) {
    insertPage(page, int(_pages.size()));
}

void PageView::insertPage(Layout* page, int index) {
    // A page that already has a parent is refused, because it is about to become a child here.
    if (!page || page->getParent()) return;
    index = std::clamp(index, 0, int(_pages.size()));
    _pages.insert(index, page);
    page->setContentSize(getContentSize());
    Layout::addChild(page);
    // The index is -1 while there are no pages, so the first page becomes the current one.
    if (_currentPageIndex < 0) _currentPageIndex = 0;
    layoutPages();
}

void PageView::removePageAtIndex(int index) {
    Layout* page = _pages.at(index);
    if (!page) return;
    // Holds the page until both the list and the parent have let go of it.
    page->retain();
    _pages.erase(index);
    Layout::removeChild(page, true);
    page->release();
    // Removing the last of three pages while it is current moves the index from 2 to 1; removing
    // the only page gives -1.
    if (_currentPageIndex >= int(_pages.size())) _currentPageIndex = int(_pages.size()) - 1;
    // The max keeps the offset at 0 for index -1. The view snaps to its page here without
    // scrolling.
    _offset = -float(std::max(0, _currentPageIndex)) * getContentSize().width;
    layoutPages();
}

void PageView::removeAllPages() {
    while (!_pages.empty())
        removePageAtIndex(int(_pages.size()) - 1);
}

void PageView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    for (Layout* page : _pages)
        page->setContentSize(size);
    // The offset is measured in page widths, so it is computed again from the index; the old value
    // would leave the view between pages.
    _offset = -float(std::max(0, _currentPageIndex)) * size.width;
    layoutPages();
}

void PageView::layoutPages() {
    const float width = getContentSize().width;
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        Layout* page = _pages.at(std::ptrdiff_t(i));
        page->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        page->setPosition(Vec2(float(i) * width + _offset, 0));
    }
}

// Three pages of width 400 allow offsets from -800 to 0. A move cut short at an end still returns
// true; false means there are no pages.
bool PageView::scrollPages(float dx) {
    if (_pages.empty()) return false;
    const float width = getContentSize().width;
    const float lowest = -float(_pages.size() - 1) * width;
    _offset = std::clamp(_offset + dx, lowest, 0.0f);
    layoutPages();
    return true;
}

void PageView::scrollToPage(int index) {
    if (_pages.empty()) return;
    _currentPageIndex = std::clamp(index, 0, int(_pages.size()) - 1);
    _autoScrolling = true;
    // Starts from wherever the pages are now, so a scroll can begin in the middle of a drag or of
    // another scroll.
    _autoScrollStart = _offset;
    _autoScrollTarget = -float(_currentPageIndex) * getContentSize().width;
    _autoScrollElapsedMicros = 0;
}

void PageView::update(float dt) {
    autoScroll(dt);
}

void PageView::autoScroll(float dt) {
    if (!_autoScrolling) return;
    // A frame of 1/60 s adds 16667, so the scroll ends on the 18th frame, at 300006.
    _autoScrollElapsedMicros += std::llround(double(dt) * kMicrosPerSecond);
    const float f = float(std::min(1.0, double(_autoScrollElapsedMicros) / kScrollMicros));
    _offset = _autoScrollStart + (_autoScrollTarget - _autoScrollStart) * f;
    layoutPages();
    if (f >= 1.0f) {
        // Cleared before the callback, so that a listener calling scrollToPage starts a scroll
        // that stays running.
        _autoScrolling = false;
        sendTurning();
    }
}

void PageView::sendTurning() {
    if (!_pageViewCallback) return;
    // The copy keeps the function alive if the listener replaces itself during the call.
    const ccPageViewCallback callback = _pageViewCallback;
    callback(this, EventType::TURNING);
}

void PageView::handleMoveLogic(Touch* touch) {
    if (!_dragging) return;
    const float dx = touch->getLocation().x - touch->getPreviousLocation().x;
    scrollPages(dx);
}

// With width 400 and page 1 at rest at -400, an offset of -620 turns to page 2 and -180 turns to
// page 0; exactly half a page stays. A longer drag still turns one page only. Staying also runs
// the scroll, so TURNING is sent then too.
void PageView::handleReleaseLogic(Touch*) {
    if (!_dragging) return;
    _dragging = false;
    if (_pages.empty()) return;
    const float width = getContentSize().width;
    const float rest = -float(_currentPageIndex) * width;
    int target = _currentPageIndex;
    if (_offset < rest - width / 2) target = _currentPageIndex + 1;
    if (_offset > rest + width / 2) target = _currentPageIndex - 1;
    scrollToPage(target);
}

bool PageView::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    _dragging = true;
    // Otherwise autoScroll would overwrite the offset that the finger is moving.
    _autoScrolling = false;
    return true;
}

void PageView::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
    Widget::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    handleReleaseLogic(touch);
}

// Runs the same press, move and release steps for touches that land on a widget inside a page, so
// a drag can start there too.
void PageView::interceptTouchEvent(TouchEventType type, Widget*, Touch* touch) {
    switch (type) {
        case TouchEventType::BEGAN:
            _dragging = true;
            _autoScrolling = false;
            break;
        case TouchEventType::MOVED:
            handleMoveLogic(touch);
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleReleaseLogic(touch);
            break;
    }
}

}  // namespace engine::ui
