/*
 * Runs a press from its start to its end or cancellation. onTouchBegan() decides whether the
 * widget takes the touch, moves update the highlight, and a release while highlighted counts as a
 * click. Each phase goes to the widget's own callback first and then to the nearest intercepting
 * ancestor. The content size comes from getVirtualRendererSize() when adapting, otherwise from the
 * size passed to setContentSize().
 */
#include "engine/ui/Widget.h"

#include <new>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/event/TouchRouting.h"
#include "engine/render/Factory.h"

namespace engine::ui {

namespace {

// Keeps the widget alive while one of its callbacks runs, whatever the callback removes.
class RetainScope {
public:
    explicit RetainScope(Ref* ref) : _ref(ref) { _ref->retain(); }
    ~RetainScope() { _ref->release(); }
    // A copy would release a reference it never took.
    RetainScope(const RetainScope&) = delete;
    RetainScope& operator=(const RetainScope&) = delete;

private:
    Ref* _ref;
};

}  // namespace

Widget* Widget::create() {
    return finishCreate(new (std::nothrow) Widget(), [](Widget* w) { return w->init(); });
}

Widget::Widget() {
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    _cascadeColorEnabled = true;
    _cascadeOpacityEnabled = true;
}

Widget::~Widget() {
    if (_touchListener) {
        // The listener routes touches to this widget, so it leaves the dispatcher before the
        // widget is gone.
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(_anchorPoint);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
}

void Widget::setBright(bool bright) {
    _bright = bright;
    onPressStateChanged();
}

void Widget::setHighlighted(bool highlighted) {
    // Moves call this each time; subclasses are told only when the state flips.
    if (_highlighted == highlighted) return;
    _highlighted = highlighted;
    onPressStateChanged();
}

void Widget::setTouchEnabled(bool enabled) {
    // Enabling twice would register a second listener and lose the pointer to the first.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        _touchListener = routeTouchesTo(this, _swallowTouches);
    } else if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        // Keeps the destructor from releasing the listener again.
        _touchListener = nullptr;
    }
}

void Widget::setSwallowTouches(bool swallow) {
    // Stored even without a listener, for the next one setTouchEnabled() creates.
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
    setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
}

void Widget::setContentSize(const Size& size) {
    // Kept also while adapting, so that stopping to adapt restores the size set.
    _customSize = size;
    Node::setContentSize(_ignoreSize ? getVirtualRendererSize() : size);
    onSizeChanged();
}

LayoutComponent* Widget::getOrCreateLayoutComponent() {
    // Made on the first request; later calls return the same component.
    if (!_layoutComponent) _layoutComponent = std::make_unique<LayoutComponent>();
    return _layoutComponent.get();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(Vec2::ZERO, _contentSize).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // Starts at the parent, so the widget's own clipping is not asked. Plain nodes and widgets
    // that do not clip are passed over.
    for (Node* node = _parent; node; node = node->getParent()) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && widget->clipsDescendantTouches() && !widget->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isAncestorsVisible() const {
    // One hidden node on the way to the root is enough to refuse the touch.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    const Vec2 location = touch->getLocation();
    // All checks come before any state changes, so a refused touch leaves no highlight and sends
    // no callback.
    if (!_enabled || !_touchEnabled || !isAncestorsVisible() || !hitTest(location) ||
        !isClippingParentContainsPoint(location)) {
        return false;
    }
    RetainScope keep(this);
    _touchBeganPosition = location;
    setHighlighted(true);
    pushTouchEvent(TouchEventType::BEGAN);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    RetainScope keep(this);
    _touchMovePosition = touch->getLocation();
    // Sliding off clears the highlight and sliding back restores it, so a press can still become a
    // click.
    setHighlighted(hitTest(_touchMovePosition) && isClippingParentContainsPoint(_touchMovePosition));
    pushTouchEvent(TouchEventType::MOVED);
    propagateTouchEvent(TouchEventType::MOVED, touch);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    RetainScope keep(this);
    _touchEndPosition = touch->getLocation();
    // Read before it is cleared below, since it decides between click and cancel. It reflects the
    // last began or moved phase; the end position is not tested.
    const bool highlighted = _highlighted;
    setHighlighted(false);
    if (highlighted) {
        pushTouchEvent(TouchEventType::ENDED);
        pushClickEvent();
    } else {
        pushTouchEvent(TouchEventType::CANCELED);
    }
    // Ancestors get ENDED even if the widget's own callback got CANCELED: for them the finger has
    // lifted either way.
    propagateTouchEvent(TouchEventType::ENDED, touch);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RetainScope keep(this);
    setHighlighted(false);
    pushTouchEvent(TouchEventType::CANCELED);
    propagateTouchEvent(TouchEventType::CANCELED, touch);
}

// Does nothing here; widgets that return true from interceptsDescendantTouches() override it to
// act on the phase.
void Widget::interceptTouchEvent(TouchEventType, Widget*, Touch*) {}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    if (!_propagateTouchEvents) return;
    for (Node* node = _parent; node; node = node->getParent()) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && widget->interceptsDescendantTouches()) {
            // The handler may remove the ancestor as well, so it is held separately from the
            // sender.
            RetainScope keep(widget);
            widget->interceptTouchEvent(type, this, touch);
            // Only the nearest intercepting ancestor is told; those further up hear nothing from
            // this call.
            return;
        }
    }
}

void Widget::pushTouchEvent(TouchEventType type) {
    if (!_touchCallback) return;
    // A copy: the callback may replace itself.
    const ccWidgetTouchCallback callback = _touchCallback;
    callback(this, type);
}

void Widget::pushClickEvent() {
    // Calling an empty std::function would throw.
    if (!_clickCallback) return;
    // Copied for the same reason as in pushTouchEvent().
    const ccWidgetClickCallback callback = _clickCallback;
    callback(this);
}

}  // namespace engine::ui
