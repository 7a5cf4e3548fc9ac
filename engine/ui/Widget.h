// The base of the UI widgets: enabled, bright and highlighted states, its own touch listener running
// the press state machine, touch and click callbacks, and the layout component. Owns its listener.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/LayoutComponent.h"

namespace engine {
class EventListenerTouchOneByOne;
class Event;
class Touch;
}  // namespace engine

namespace engine::ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL, PLIST };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;
    using ccWidgetEventCallback = std::function<void(Ref*, int)>;

    static Widget* create();
    bool init() override;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    // Registers (or removes) the widget's own one-by-one listener at its scene-graph priority.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    // Replaces the previous one.
    void addTouchEventListener(ccWidgetTouchCallback callback) { _touchCallback = std::move(callback); }
    void addClickEventListener(ccWidgetClickCallback callback) { _clickCallback = std::move(callback); }
    void addCCSEventListener(ccWidgetEventCallback callback) { _eventCallback = std::move(callback); }

    // True: the content size follows the widget's picture or text; false: the size set is kept.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    void setContentSize(const Size& size) override;
    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return _customSize; }

    // The point in (0, 0, w, h) of the node space, edges included.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Every clipping ancestor layout holds the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A touch phase of a descendant that propagates; scroll and page views act on it.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // Set by the layout loader from the file.
    void setCallbackName(const std::string& name) { _callbackName = name; }
    const std::string& getCallbackName() const { return _callbackName; }
    void setCallbackType(const std::string& type) { _callbackType = type; }
    const std::string& getCallbackType() const { return _callbackType; }

    // Null when the widget takes no part in the layout pass.
    LayoutComponent* getLayoutComponent() const { return _layoutComponent.get(); }
    LayoutComponent* getOrCreateLayoutComponent();

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    ~Widget() override;

protected:
    Widget();

    // The content size changed; subclasses lay out their renderers.
    virtual void onSizeChanged() {}
    // Shown state changed (bright, highlighted).
    virtual void onPressStateChanged() {}
    void propagateTouchEvent(TouchEventType type, Touch* touch);
    void pushTouchEvent(TouchEventType type);
    void pushClickEvent();
    bool isAncestorsVisible() const;
    // Scroll, list and page views take the touch phases of their propagating descendants.
    virtual bool interceptsDescendantTouches() const { return false; }
    // Clipping layouts restrict where their descendants can be touched.
    virtual bool clipsDescendantTouches() const { return false; }

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlighted = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _ignoreSize = false;
    Size _customSize;
    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
    ccWidgetTouchCallback _touchCallback;
    ccWidgetClickCallback _clickCallback;
    ccWidgetEventCallback _eventCallback;
    std::string _callbackName;
    std::string _callbackType;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    std::unique_ptr<LayoutComponent> _layoutComponent;
};

}  // namespace engine::ui
