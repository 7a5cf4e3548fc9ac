/*
 * Moves one inner panel behind a clipped view. Its position is that of its lower left corner,
 * running from a negative minimum up to 0 on each axis, and drags, jumps and resizes are all
 * clamped to that range. A press records where the finger and the panel were, and moves apply the
 * distance from there once it passes the slop. Touches on the view and on widgets inside it share
 * the same press, move and release steps. Timed scrolls run as a tagged action on the panel, which
 * a press stops.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <new>

#include "engine/actions/ActionInterval.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/ui/TouchSlop.h"

namespace engine::ui {

namespace {
constexpr float kFullPercent = 100;
// Lets a press or a new timed scroll stop the old one without touching other actions on the panel.
constexpr int kScrollActionTag = 0x5C011;
}  // namespace

ScrollView* ScrollView::create() {
    return finishCreate(new (std::nothrow) ScrollView(), [](ScrollView* s) { return s->init(); });
}

ScrollView::ScrollView() = default;

bool ScrollView::init() {
    if (!Layout::init()) return false;
    _inner = Layout::create();
    if (!_inner) return false;
    _inner->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // Called on the base, because this class's own addChild would put the panel into itself.
    Layout::addChild(_inner, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // A size may be set before init has made the panel.
    if (!_inner) return;
    const Size inner = _inner->getContentSize();
    // Passing the panel its own size again raises it to the new view size where needed and clamps
    // its position.
    setInnerContainerSize(inner);
}

void ScrollView::setInnerContainerSize(const Size& size) {
    if (!_inner) return;
    const Size view = getContentSize();
    const Size old = _inner->getContentSize();
    const Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
    _inner->setContentSize(fitted);
    // Keep what is shown at the top where it was.
    Vec2 position = _inner->getPosition();
    // With a view 100 high, growing the panel from 300 to 500 moves y from -150 to -350, so its
    // top edge stays at 150.
    position.y -= fitted.height - old.height;
    _inner->setPosition(clampInnerPosition(position));
}

const Size& ScrollView::getInnerContainerSize() const {
    return _inner->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    _inner->setPosition(clampInnerPosition(position));
    onInnerMoved();
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return _inner->getPosition();
}

// A view of 100 over a panel of 300 gives -200. The min with 0 keeps the lower bound from passing
// the upper one, which std::clamp requires.
Vec2 ScrollView::minInnerPosition() const {
    const Size view = getContentSize();
    const Size inner = _inner->getContentSize();
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampInnerPosition(const Vec2& position) const {
    const Vec2 low = minInnerPosition();
    return Vec2(std::clamp(position.x, low.x, 0.0f), std::clamp(position.y, low.y, 0.0f));
}

// The lowest y brings the panel's top edge to the view's top, while y = 0 shows its bottom.
void ScrollView::jumpToTop() {
    setInnerContainerPosition(Vec2(_inner->getPositionX(), minInnerPosition().y));
}
void ScrollView::jumpToBottom() {
    setInnerContainerPosition(Vec2(_inner->getPositionX(), 0));
}
void ScrollView::jumpToLeft() {
    setInnerContainerPosition(Vec2(0, _inner->getPositionY()));
}
void ScrollView::jumpToRight() {
    setInnerContainerPosition(Vec2(minInnerPosition().x, _inner->getPositionY()));
}

// 0 percent is the top and 100 the bottom, hence the 1 - p: with a minimum of -200, 25 percent
// gives y = -150. The target is fixed at the call, and the action moves the panel directly, so
// onInnerMoved is not called.
void ScrollView::scrollToPercentVertical(float percent, float seconds, bool) {
    const float p = std::clamp(percent, 0.0f, kFullPercent) / kFullPercent;
    const Vec2 target(_inner->getPositionX(), minInnerPosition().y * (1 - p));
    _inner->stopActionByTag(kScrollActionTag);
    Action* move = _inner->runAction(MoveTo::create(seconds, target));
    if (move) move->setTag(kScrollActionTag);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool) {
    const float p = std::clamp(percent, 0.0f, kFullPercent) / kFullPercent;
    // No inversion here, as the left end is x = 0: with a minimum of -200, 25 percent gives -50.
    const Vec2 target(minInnerPosition().x * p, _inner->getPositionY());
    _inner->stopActionByTag(kScrollActionTag);
    Action* move = _inner->runAction(MoveTo::create(seconds, target));
    if (move) move->setTag(kScrollActionTag);
}

void ScrollView::addChild(Node* child) {
    _inner->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    _inner->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    _inner->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _inner->addChild(child, localZOrder, name);
}
void ScrollView::removeAllChildren() {
    _inner->removeAllChildren();
}
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    _inner->removeAllChildrenWithCleanup(cleanup);
}
void ScrollView::removeChild(Node* child, bool cleanup) {
    // The panel has to outlive its contents, since the other methods use it without checking.
    if (child == _inner) return;
    _inner->removeChild(child, cleanup);
}

void ScrollView::handlePressLogic(Touch* touch) {
    _dragging = true;
    // Cleared on press and not on release, so isScrolling still tells after the release whether
    // the touch became a drag.
    _scrolling = false;
    _touchStart = touch->getLocation();
    _innerStart = _inner->getPosition();
    _inner->stopActionByTag(kScrollActionTag);
}

void ScrollView::handleMoveLogic(Touch* touch) {
    if (!_dragging || _direction == Direction::NONE) return;
    // Measured from the press, not the last move, so a finger dragged past an end must come back
    // the same way before the content moves.
    const Vec2 offset = touch->getLocation() - _touchStart;
    if (!_scrolling) {
        // The slop looks at both axes, before the locked one is dropped, so sideways movement can
        // also start a vertical drag.
        if (!isBeyondTouchSlop(offset)) return;
        _scrolling = true;
        // The touch is now a drag, so the widget under the finger stops looking pressed.
        if (_pressedChild) _pressedChild->setHighlighted(false);
    }
    Vec2 delta = offset;
    if (_direction == Direction::HORIZONTAL) delta.y = 0;
    if (_direction == Direction::VERTICAL) delta.x = 0;
    // A vertical drag of (5, 30) from (0, -200) asks for (0, -170). The whole distance counts,
    // including the part within the slop.
    setInnerContainerPosition(_innerStart + delta);
}

void ScrollView::handleReleaseLogic(Touch*) {
    _dragging = false;
    _pressedChild = nullptr;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    // The touch landed on the view itself, so there is no child to unhighlight.
    _pressedChild = nullptr;
    handlePressLogic(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Widget::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::BEGAN:
            handlePressLogic(touch);
            _pressedChild = sender;
            break;
        case TouchEventType::MOVED:
            // Stored first, because handleMoveLogic unhighlights this child when the drag begins.
            _pressedChild = sender;
            handleMoveLogic(touch);
            // Repeated on every move of a drag, whereas handleMoveLogic does it only once, when
            // the slop is passed.
            if (_scrolling && sender) sender->setHighlighted(false);
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleReleaseLogic(touch);
            break;
    }
}

}  // namespace engine::ui
