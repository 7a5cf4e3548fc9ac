/*
 * Adapts the engine's scroll view to a content node that is scaled about a movable anchor. A
 * second finger makes onTouchBegan call anchorBetweenFingers, and a later setZoomScale then scales
 * about that point. Both offset bounds are worked out from the content's current anchor and scale,
 * so they change with each pinch. Children are passed on to the content node, and scroll and zoom
 * reports are passed on to m_delegate.
 */
#include "ui/ScrollViewCustom.h"

#include <algorithm>
#include <new>

#include "engine/event/Touch.h"
#include "engine/render/Factory.h"

using engine::Vec2;

ScrollViewCustom* ScrollViewCustom::create(const engine::Size& viewSize, engine::Node* content) {
    return engine::finishCreate(new (std::nothrow) ScrollViewCustom(), [&](ScrollViewCustom* view) {
        return view->initWithViewSize(viewSize, content);
    });
}

ScrollViewCustom* ScrollViewCustom::create() {
    return engine::finishCreate(new (std::nothrow) ScrollViewCustom(),
                                [](ScrollViewCustom* view) { return view->init(); });
}

bool ScrollViewCustom::initWithViewSize(const engine::Size& viewSize, engine::Node* content) {
    if (!ScrollView::initWithViewSize(viewSize, content)) return false;
    // The base class's delegate slot is taken by this view itself. The owner's delegate sits apart
    // in m_delegate, because setDelegate here hides the base one.
    ScrollView::setDelegate(this);
    _container->setPosition(Vec2::ZERO);
    return true;
}

void ScrollViewCustom::scrollViewDidScroll(engine::extension::ScrollView*) {
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

void ScrollViewCustom::scrollViewDidZoom(engine::extension::ScrollView*) {
    if (m_delegate) m_delegate->scrollViewDidZoom(this);
}

// The content is scaled about its anchor A while its position P names its unscaled lower-left corner,
// so its scaled corner lies at P + (1 - s) A: these bounds keep the scaled content over the view.
Vec2 ScrollViewCustom::maxContainerOffset() const {
    if (!_container) return Vec2::ZERO;
    const engine::Size& size = _container->getContentSize();
    const Vec2& anchor = _container->getAnchorPoint();
    return Vec2(anchor.x * size.width * (_container->getScaleX() - 1),
                anchor.y * size.height * (_container->getScaleY() - 1));
}

// The offset at which the content's far edges meet the view's. With a view 400 wide and a content
// 1000 wide at scale 2 and anchor 0.5, the maximum is 500 and the minimum 400 - 2000 + 500 =
// -1100; there the scaled content runs from -1600 to 400.
Vec2 ScrollViewCustom::minContainerOffset() const {
    if (!_container) return Vec2::ZERO;
    const engine::Size& size = _container->getContentSize();
    const float sx = _container->getScaleX(), sy = _container->getScaleY();
    return Vec2(_viewSize.width - size.width * sx, _viewSize.height - size.height * sy) +
           maxContainerOffset();
}

void ScrollViewCustom::setZoomScale(float scale) {
    // The request is compared before it is limited, so asking for more than _maxScale while
    // already at it still notifies the delegate and sets the offset again.
    if (_container->getScaleX() == scale) return;
    _container->setScale(std::max(_minScale, std::min(_maxScale, scale)));
    if (m_delegate) m_delegate->scrollViewDidZoom(this);
    // The bounds depend on the scale, so the offset is applied again after it; the delegate has
    // been told by then.
    setContentOffset(_container->getPosition(), false);
}

void ScrollViewCustom::addChild(engine::Node* child) {
    // The content node itself, and whatever is added before there is one, goes into the view.
    // Other children must go into the content, or they would not scroll and zoom with it.
    if (redirects(child)) {
        _container->addChild(child);
    } else {
        ScrollView::addChild(child);
    }
}

void ScrollViewCustom::addChild(engine::Node* child, int localZOrder) {
    if (redirects(child)) {
        _container->addChild(child, localZOrder);
    } else {
        ScrollView::addChild(child, localZOrder);
    }
}

void ScrollViewCustom::addChild(engine::Node* child, int localZOrder, int tag) {
    if (redirects(child)) {
        _container->addChild(child, localZOrder, tag);
    } else {
        ScrollView::addChild(child, localZOrder, tag);
    }
}

void ScrollViewCustom::addChild(engine::Node* child, int localZOrder, const std::string& name) {
    if (redirects(child)) {
        _container->addChild(child, localZOrder, name);
    } else {
        ScrollView::addChild(child, localZOrder, name);
    }
}

void ScrollViewCustom::removeChild(engine::Node* child, bool cleanup) {
    // Goes by the actual parent, so the content node and children held directly by the view are
    // left to the base class.
    if (child && _container && child->getParent() == _container) {
        _container->removeChild(child, cleanup);
    } else {
        ScrollView::removeChild(child, cleanup);
    }
}

void ScrollViewCustom::removeAllChildrenWithCleanup(bool cleanup) {
    if (_container) _container->removeAllChildrenWithCleanup(cleanup);
    ScrollView::removeAllChildrenWithCleanup(cleanup);
}

bool ScrollViewCustom::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    const std::size_t before = _touches.size();
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    // Holds just when this touch became the second finger, not for one the base class accepted
    // without recording it.
    if (before == 1 && _touches.size() == 2) {
        // anchorBetweenFingers reads _touchPoint as its fixed point, so it is set first. Clearing
        // the distance and the moved flag keeps the one-finger drag from carrying over into the
        // pinch.
        _touchPoint = convertTouchToNodeSpace(touch);
        _scrollDistance = Vec2::ZERO;
        _touchMoved = false;
        anchorBetweenFingers();
    }
    return true;
}

void ScrollViewCustom::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (isVisible()) ScrollView::onTouchMoved(touch, event);
}

void ScrollViewCustom::anchorBetweenFingers() {
    const engine::Size& size = _container->getContentSize();
    // An empty content has no point to normalise an anchor against.
    if (size.width <= 0 || size.height <= 0) return;
    const Vec2 middle = _container->convertTouchToNodeSpace(_touches[0])
                            .getMidpoint(_container->convertTouchToNodeSpace(_touches[1]));
    // One screen point, seen from the content before and after the anchor moves.
    const Vec2 fixed = convertToWorldSpace(_touchPoint);
    const Vec2 before = _container->convertToNodeSpace(fixed);
    // An anchor is a share of the content's size: a midpoint of (400, 300) in a content of 1000 x
    // 800 gives (0.4, 0.375).
    _container->setAnchorPoint(Vec2(middle.x / size.width, middle.y / size.height));
    const Vec2 after = _container->convertToNodeSpace(fixed);
    // The difference is in content units, and the scale turns it into view units. At scale 2,
    // moving the anchor from x 0 to x 400 makes before - after -200, so the position grows by 400
    // and cancels the shift. At scale 1 nothing needs correcting.
    setContentOffset(_container->getPosition() - (before - after) * _container->getScaleX(), false);
}
