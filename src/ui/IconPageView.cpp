/*
 * Lays pages out one after another in the scroll view's container and turns them by its own touch
 * handling instead of the base class's. A touch notes the offset at its start, moves set the
 * offset from there, and the release hands the distance travelled to adjust(), which picks the
 * page and animates to it. The view is its own base-class delegate and passes scroll events on to
 * the page delegate.
 */
#include "ui/IconPageView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/event/TouchRouting.h"
#include "engine/render/Factory.h"

using engine::Node;
using engine::Vec2;

namespace {

// A drag shorter than this goes back to its page.
constexpr float PAGE_TURN_DISTANCE = 50.0f;
constexpr float SETTLE_BACK_SECONDS = 0.1f;
constexpr float TURN_SECONDS = 0.15f;
// The pages follow the finger at twice its speed.
constexpr float DRAG_GAIN = 2.0f;

}  // namespace

IconPageView* IconPageView::create(const engine::Size& viewSize, IconPageViewDelegate* delegate) {
    return engine::finishCreate(new (std::nothrow) IconPageView(),
                                [&](IconPageView* view) { return view->init(viewSize, delegate); });
}

IconPageView::~IconPageView() {
    // The view holds a reference to the listener, so it is taken off the dispatcher first and
    // released after.
    if (m_touchListener) {
        _eventDispatcher->removeEventListener(m_touchListener);
        m_touchListener->release();
    }
}

bool IconPageView::init(const engine::Size& viewSize, IconPageViewDelegate* delegate) {
    if (!initWithViewSize(viewSize)) return false;
    // Qualified, because the setDelegate() of this class takes the page delegate and sets a
    // different pointer.
    ScrollView::setDelegate(this);
    m_delegate = delegate;
    m_pageSize = delegate ? delegate->sizeForPage(this) : viewSize;
    m_pageCount = 0;
    m_currentPage = 0;
    // The base class's touch handling is off so that the listener below drives the drag; a
    // repeated init() keeps the first listener.
    setTouchEnabled(false);
    if (!m_touchListener) m_touchListener = engine::routeTouchesTo(this, false);
    return true;
}

Vec2 IconPageView::onAxis(float value) const {
    return isVertical() ? Vec2(0, value) : Vec2(value, 0);
}

void IconPageView::setContentOffset(const Vec2& offset) {
    ScrollView::setContentOffset(offset, false);
}

void IconPageView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    ScrollView::setContentOffsetInDuration(offset, seconds);
}

void IconPageView::scrollViewDidScroll(engine::extension::ScrollView*) {
    if (m_delegate) m_delegate->pageViewDidScroll(this);
}

void IconPageView::addPage(Node* node) {
    if (!node) return;
    // The node's own position is kept as an offset within its page. With pages 300 wide, the third
    // node moves right by 600, the content becomes 900 wide and the tag is PAGE_TAG + 2.
    node->setPosition(node->getPosition() + onAxis(float(m_pageCount) * pageExtent()));
    const float pages = float(m_pageCount + 1);
    setContentSize(isVertical() ? engine::Size(m_pageSize.width, pages * m_pageSize.height)
                                : engine::Size(pages * m_pageSize.width, m_pageSize.height));
    node->setTag(PAGE_TAG + m_pageCount);
    _container->addChild(node);
    ++m_pageCount;
}

Node* IconPageView::getPageAtIndex(int index) const {
    if (index < 0 || index >= m_pageCount) return nullptr;
    return _container->getChildByTag(PAGE_TAG + index);
}

// `distance` is content travel, twice the finger's, so 25 points of finger already reach the 50
// that turn a page. Later pages lie at negative offsets, hence a negative distance goes forward.
// With pages of 300, -120 gives int(1.4) = 1 page on and -320 gives int(2.07) = 2.
void IconPageView::adjust(float distance) {
    const float page = pageExtent();
    if (std::fabs(distance) < PAGE_TURN_DISTANCE || page <= 0) {
        setContentOffsetInDuration(onAxis(-float(m_currentPage) * page), SETTLE_BACK_SECONDS);
        return;
    }
    const int pages = int(std::fabs(distance) / page + 1);
    m_currentPage += distance < 0 ? pages : -pages;
    m_currentPage = std::clamp(m_currentPage, 0, std::max(0, m_pageCount - 1));
    setContentOffsetInDuration(onAxis(-float(m_currentPage) * page), TURN_SECONDS);
}

bool IconPageView::onTouchBegan(engine::Touch*, engine::Event*) {
    _dragging = false;
    m_dragStartOffset = along(getContentOffset());
    // True claims the touch; without it no move or end would follow.
    return true;
}

void IconPageView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    // Measured from the start of the touch rather than from the last move, so rounding does not
    // add up over a long drag.
    const float moved = along(touch->getLocation()) - along(touch->getStartLocation());
    setContentOffset(onAxis(m_dragStartOffset + DRAG_GAIN * moved));
}

void IconPageView::onTouchEnded(engine::Touch*, engine::Event*) {
    adjust(along(getContentOffset()) - m_dragStartOffset);
}
