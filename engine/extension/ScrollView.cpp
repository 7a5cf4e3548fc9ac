/*
 * Scrolls and zooms a container node behind a fixed view rectangle. The offset is simply the
 * container's position, and one-finger drags, flicks and timed scrolls all change it. One finger
 * drags; two fingers pinch through setZoomScale(); lifting a dragging finger schedules
 * deaccelerateScrolling(), which coasts on the last drag step and then calls relocateContainer()
 * to return within the limits. The touch list, _dragging and _touchMoved decide which of these is
 * active, so they must change together. Drawing wraps the children in a scissor push and pop when
 * clipping is on.
 */
#include "engine/extension/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/event/TouchRouting.h"
#include "engine/render/Factory.h"
#include "engine/render/QuadCommand.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/system/Device.h"

namespace engine::extension {

namespace {

constexpr float kInsetRatio = 0.2f;
const Size kDefaultViewSize(200, 200);
constexpr float kAnimatedScrollSeconds = 0.15f;
// Applied to drag steps taken outside the limits: 20 points of finger travel move the content 7.
constexpr float kBounceBackFactor = 0.35f;
constexpr float kDecelerationRate = 0.95f;
constexpr float kDecelerationStop = 1.0f;
// At 160 dpi and a view scale of 1, this is a drag of 7 points.
constexpr float kMoveInch = 7.0f / 160.0f;
// Lets a new timed scroll find and stop the previous one.
constexpr int kAnimationTag = 0xA11;
const char* const kAnimatedScrollKey = "scrollview.animatedScroll";
const char* const kDecelerationKey = "scrollview.deceleration";
// Must be the same key in the tween and in updateTweenAction(), or the animated zoom has no
// effect.
const char* const kZoomKey = "zoomScale";

// Uses the mean of the two view scales to turn points into pixels. A dpi of zero or less gives 0
// instead of dividing.
float distanceInInches(float points) {
    const GLView* view = Director::getInstance()->getOpenGLView();
    const float meanScale = view ? (view->getScaleX() + view->getScaleY()) / 2 : 1.0f;
    const int dpi = Device::getDPI();
    return dpi > 0 ? points * meanScale / float(dpi) : 0.0f;
}

}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return finishCreate(new (std::nothrow) ScrollView(),
                        [&](ScrollView* s) { return s->initWithViewSize(viewSize, container); });
}

ScrollView* ScrollView::create() {
    return create(Size(200, 200));
}

ScrollView::ScrollView() = default;

// Unregisters the listener, whose callbacks hold a bare pointer to this view.
ScrollView::~ScrollView() {
    setTouchEnabled(false);
}

bool ScrollView::init() {
    return initWithViewSize(Size(200, 200));
}

// The container is put in place before the view size and the touch listener, whose handlers use it
// without a null check.
bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (!container) {
        container = Layer::create();
        if (!container) return false;
        container->setIgnoreAnchorPointForPosition(false);
        container->setAnchorPoint(Vec2::ZERO);
    }
    setContainer(container);
    setViewSize(viewSize);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContainer(Node* container) {
    if (!container) return;
    // Clears every child of the view, not just the former container.
    removeAllChildrenWithCleanup(true);
    _container = container;
    _container->setIgnoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Vec2::ZERO);
    addChild(_container);
    setViewSize(_viewSize);
}

void ScrollView::setViewSize(const Size& size) {
    _viewSize = size;
    // Calls the Node version directly, because this class's setContentSize() resizes the container
    // instead.
    Node::setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return _container ? _container->getContentSize() : _contentSize;
}

// Has no effect until there is a container; until then getContentSize() reports the view's own
// size.
void ScrollView::setContentSize(const Size& size) {
    if (!_container) return;
    _container->setContentSize(size);
    updateInset();
}

// With a 200x200 view and 400x400 content at scale 1, the inset is 40, so the offset may coast
// between -240 and 40 on each axis.
void ScrollView::updateInset() {
    const Vec2 inset(_viewSize.width * kInsetRatio, _viewSize.height * kInsetRatio);
    _maxInset = maxContainerOffset() + inset;
    _minInset = minContainerOffset() - inset;
}

void ScrollView::setTouchEnabled(bool enabled) {
    // Returns when the listener already matches the request, so repeated calls neither register
    // twice nor release twice.
    if (enabled == (_touchListener != nullptr)) return;
    if (enabled) {
        _touchListener = routeTouchesTo(this, true);
    } else {
        _eventDispatcher->removeEventListener(_touchListener);
        // Balances the retain made by routeTouchesTo(), after the dispatcher has let go of the
        // listener.
        _touchListener->release();
        _touchListener = nullptr;
        _dragging = false;
        _touchMoved = false;
        _touches.clear();
    }
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2::ZERO;
}

// The offset at which the content's far edge meets the view's far edge. A view 200 wide over
// content 400 wide at scale 1.5 gives 200 - 600 = -400. Content smaller than the view gives a
// positive value, above maxContainerOffset().
Vec2 ScrollView::minContainerOffset() const {
    if (!_container) return Vec2::ZERO;
    const Size size = _container->getContentSize();
    return Vec2(_viewSize.width - size.width * _container->getScaleX(),
                _viewSize.height - size.height * _container->getScaleY());
}

const Vec2& ScrollView::getContentOffset() const {
    return _container->getPosition();
}

// An animated scroll goes to the offset as given, without the clamp below, so relocateContainer()
// clamps before it calls this.
void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedScrollSeconds);
        return;
    }
    Vec2 p = offset;
    if (!_bounceable) {
        const Vec2 low = minContainerOffset(), high = maxContainerOffset();
        // The low limit is applied last and wins when the content is smaller than the view: with
        // content 100 wide in a view 200 wide, low is 100 and high is 0, so x becomes 100.
        p.x = std::max(low.x, std::min(high.x, p.x));
        p.y = std::max(low.y, std::min(high.y, p.y));
    }
    _container->setPosition(p);
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

// The action moves the container, while the scheduled callback tells the delegate about the
// movement. The CallFunc at the end of the sequence stops that callback.
void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    _container->stopActionByTag(kAnimationTag);
    Action* move = _container->runAction(Sequence::create(
        MoveTo::create(seconds, offset), CallFunc::create([this] { stoppedAnimatedScroll(); })));
    if (move) move->setTag(kAnimationTag);
    _animating = true;
    schedule([this](float dt) { performedAnimatedScroll(dt); }, kAnimatedScrollKey);
}

void ScrollView::performedAnimatedScroll(float) {
    if (_dragging) {
        unschedule(kAnimatedScrollKey);
        _animating = false;
        return;
    }
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::stoppedAnimatedScroll() {
    unschedule(kAnimatedScrollKey);
    _animating = false;
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

float ScrollView::getZoomScale() const {
    return _container->getScaleX();
}

// Keeps the container point under the pinch midpoint, or under the view's centre without a pinch,
// in place on screen. In an unscaled 200x200 view at the world origin with offset 0, going from
// scale 1 to 2 moves point (100, 100) to (200, 200), so the offset becomes (-100, -100).
void ScrollView::setZoomScale(float scale) {
    scale = std::max(_minScale, std::min(_maxScale, scale));
    // An unchanged scale, including one clamped back to its current value, causes no delegate
    // calls.
    if (_container->getScaleX() == scale) return;
    const Vec2 centre = _touches.size() >= 2 ? _touchPoint : Vec2(_viewSize.width / 2, _viewSize.height / 2);
    const Vec2 world = convertToWorldSpace(centre);
    const Vec2 before = _container->convertToNodeSpace(world);
    _container->setScale(scale);
    const Vec2 after = _container->convertToWorldSpace(before);
    if (_delegate) _delegate->scrollViewDidZoom(this);
    setContentOffset(_container->getPosition() - (after - world));
}

void ScrollView::setZoomScale(float scale, bool animated) {
    if (animated) {
        setZoomScaleInDuration(scale, kAnimatedScrollSeconds);
    } else {
        setZoomScale(scale);
    }
}

void ScrollView::setZoomScaleInDuration(float scale, float seconds) {
    if (seconds <= 0) {
        setZoomScale(scale);
        return;
    }
    // The tween runs on the view and feeds its values to updateTweenAction(), so each step gets
    // the same clamping and centring as a direct zoom.
    if (getZoomScale() != scale) runAction(ActionTween::create(seconds, kZoomKey, getZoomScale(), scale));
}

void ScrollView::updateTweenAction(float value, const std::string& key) {
    if (key == kZoomKey) setZoomScale(value);
}

bool ScrollView::isNodeVisible(Node* node) const {
    if (!node) return false;
    const Vec2 offset = getContentOffset();
    const float scale = getZoomScale();
    // The view rectangle in container space, which is the space of a direct child's bounding box.
    // Offset x -50 at scale 2 in a view 200 wide covers x from 25 to 125.
    const Rect view(-offset.x / scale, -offset.y / scale, _viewSize.width / scale, _viewSize.height / scale);
    return view.intersectsRect(node->getBoundingBox());
}

Rect ScrollView::getViewRect() const {
    return getNodeToWorldTransform().applyToRect(Rect(Vec2::ZERO, _viewSize));
}

void ScrollView::pause(Ref*) {
    _container->pause();
    for (Node* child : _container->getChildren())
        child->pause();
}

void ScrollView::resume(Ref*) {
    for (Node* child : _container->getChildren())
        child->resume();
    _container->resume();
}

// Starts at the view itself, so hiding either the view or an ancestor makes it refuse new touches.
bool ScrollView::isAncestorsVisible() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!isAncestorsVisible()) return false;
    // Once one finger has begun to scroll, a second is refused, so a pinch has to start before the
    // drag passes its threshold.
    if (_touches.size() > 2 || (_touchMoved && _touches.size() == 1)) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) _touches.push_back(touch);
    if (_touches.size() == 1) {
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        // Also ends a running flick: deaccelerateScrolling() unschedules itself when it sees this
        // flag.
        _dragging = true;
        _scrollDistance = Vec2::ZERO;
        _touchLength = 0;
    } else if (_touches.size() == 2) {
        // Stays fixed for the whole pinch and is the point setZoomScale() zooms around.
        _touchPoint = convertTouchToNodeSpace(_touches[0]).getMidpoint(convertTouchToNodeSpace(_touches[1]));
        _touchLength = _container->convertTouchToNodeSpace(_touches[0])
                           .distance(_container->convertTouchToNodeSpace(_touches[1]));
        _dragging = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) return;
    if (_touches.size() == 2 && !_dragging) {
        const float length = _container->convertTouchToNodeSpace(_touches[0])
                                 .distance(_container->convertTouchToNodeSpace(_touches[1]));
        // Both lengths are in container space, which shrinks them as the scale grows. Fingers that
        // go from 100 to 150 view points apart at scale 1 give 1.5; on the next move they measure
        // 100 in the container, and 1.5 * 100 / 100 holds the scale steady. The guard avoids
        // dividing by zero when both fingers start at one point.
        if (_touchLength > 0) setZoomScale(getZoomScale() * length / _touchLength);
        return;
    }
    // After a pinch, the finger left down does not scroll, because _dragging stays false until a
    // new first touch.
    if (_touches.size() != 1 || !_dragging) return;
    const Vec2 newPoint = convertTouchToNodeSpace(touch);
    Vec2 moveDistance = newPoint - _touchPoint;
    float distance = 0;
    switch (_direction) {
        case Direction::HORIZONTAL:
            distance = moveDistance.x;
            break;
        case Direction::VERTICAL:
            distance = moveDistance.y;
            break;
        default:
            distance = moveDistance.length();
            break;
    }
    // _touchPoint is left alone on this return, so slow movement adds up until it passes the
    // threshold.
    if (!_touchMoved && std::fabs(distanceInInches(distance)) < kMoveInch) return;
    const Vec2 offset = getContentOffset();
    const Vec2 low = minContainerOffset(), high = maxContainerOffset();
    // Tests the offset before this step, so the step that crosses a limit is undamped and the
    // following ones are slowed.
    if (offset.x < low.x || offset.x > high.x) moveDistance.x *= kBounceBackFactor;
    if (offset.y < low.y || offset.y > high.y) moveDistance.y *= kBounceBackFactor;
    if (!_touchMoved) moveDistance = firstDragStep(moveDistance);
    _touchMoved = true;
    if (_direction == Direction::HORIZONTAL) moveDistance.y = 0;
    if (_direction == Direction::VERTICAL) moveDistance.x = 0;
    if (_direction == Direction::NONE) moveDistance = Vec2::ZERO;
    _touchPoint = newPoint;
    // The last step becomes the starting speed of the flick.
    _scrollDistance = moveDistance;
    setContentOffset(offset + moveDistance);
}

void ScrollView::forgetTouch(Touch* touch) {
    _touches.erase(std::remove(_touches.begin(), _touches.end(), touch), _touches.end());
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) return;
    // Must run before forgetTouch(), which removes the touch and clears _touchMoved. A tap or the
    // end of a pinch starts no flick.
    if (_touches.size() == 1 && _touchMoved) {
        schedule([this](float dt) { deaccelerateScrolling(dt); }, kDecelerationKey);
    }
    forgetTouch(touch);
}

// Unlike a normal end, a cancelled drag does not coast.
void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) return;
    forgetTouch(touch);
}

void ScrollView::deaccelerateScrolling(float) {
    if (_dragging) {
        unschedule(kDecelerationKey);
        return;
    }
    Vec2 offset = getContentOffset() + _scrollDistance;
    // Each tick keeps 95% of the step, so a step of 10 points falls to the stop value of 1 after
    // 45 ticks unless a limit is met first.
    _scrollDistance *= kDecelerationRate;
    const Vec2 low = _bounceable ? _minInset : minContainerOffset();
    const Vec2 high = _bounceable ? _maxInset : maxContainerOffset();
    offset.x = std::max(low.x, std::min(high.x, offset.x));
    offset.y = std::max(low.y, std::min(high.y, offset.y));
    setContentOffset(offset);
    // A bounceable view runs on into its insets before it springs back.
    const bool horizontal = _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
    // Axes that do not scroll are left out of the limit test. In a vertical view that does not
    // bounce, content exactly as wide as the view has both x limits at 0 and would otherwise end
    // the flick on its first tick.
    const bool vertical = _direction == Direction::VERTICAL || _direction == Direction::BOTH;
    const Vec2 now = getContentOffset();
    const bool atLimit = (horizontal && (now.x <= low.x || now.x >= high.x)) ||
                         (vertical && (now.y <= low.y || now.y >= high.y));
    if ((std::fabs(_scrollDistance.x) <= kDecelerationStop &&
         std::fabs(_scrollDistance.y) <= kDecelerationStop) ||
        atLimit) {
        unschedule(kDecelerationKey);
        // Starts a timed scroll if the flick ended in the inset; within the limits it does
        // nothing.
        relocateContainer(true);
    }
}

// Clamps just the axes the direction allows, and skips the call when nothing changes so that no
// empty animation starts.
void ScrollView::relocateContainer(bool animated) {
    const Vec2 old = getContentOffset();
    Vec2 p = old;
    const Vec2 low = minContainerOffset(), high = maxContainerOffset();
    if (_direction == Direction::HORIZONTAL || _direction == Direction::BOTH) {
        p.x = std::max(low.x, std::min(high.x, p.x));
    }
    if (_direction == Direction::VERTICAL || _direction == Direction::BOTH) {
        p.y = std::max(low.y, std::min(high.y, p.y));
    }
    if (p != old) setContentOffset(p, animated);
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t flags) {
    if (!_visible || !renderer) return;
    if (!_clippingToBounds) {
        Layer::visit(renderer, parentTransform, flags);
        return;
    }
    const AffineTransform transform = AffineTransform::concat(getNodeToParentTransform(), parentTransform);
    // The scissor rectangle is the view's area after its full transform. Each push needs the pop
    // at the end, so no return may be added between them.
    renderer->addCommand(
        ScissorCommand::obtainPush(_globalZOrder, transform.applyToRect(Rect(Vec2::ZERO, _viewSize))));
    std::size_t i = 0;
    // Leading children with a negative local Z are visited before the view's own draw, and the
    // rest after it.
    for (; i < _children.size() && _children.at(std::ptrdiff_t(i))->getLocalZOrder() < 0; ++i) {
        _children.at(std::ptrdiff_t(i))->visit(renderer, transform, flags);
    }
    draw(renderer, transform, flags);
    for (; i < _children.size(); ++i)
        _children.at(std::ptrdiff_t(i))->visit(renderer, transform, flags);
    renderer->addCommand(ScissorCommand::obtainPop(_globalZOrder));
}

}  // namespace engine::extension
