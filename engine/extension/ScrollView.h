// A scrolling, zoomable view over a container node: one finger drags with a touch slop and then
// decelerates, two fingers zoom about their midpoint, the view clips its container. Owns its container
// (a child); the delegate is not owned.
#pragma once

#include <vector>

#include "engine/actions/ActionTween.h"
#include "engine/scene/Layer.h"

namespace engine {
class EventListenerTouchOneByOne;
}

namespace engine::extension {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

class ScrollView : public Layer, public ActionTweenDelegate {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL, BOTH };

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    static ScrollView* create();
    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    // Null is ignored. The old children go (with clean-up); the node takes anchor (0, 0).
    void setContainer(Node* container);
    Node* getContainer() const { return _container; }
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isBounceable() const { return _bounceable; }
    void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
    bool isClippingToBounds() const { return _clippingToBounds; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener != nullptr; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    void setMinScale(float scale) { _minScale = scale; }
    void setMaxScale(float scale) { _maxScale = scale; }
    float getMinScale() const { return _minScale; }
    float getMaxScale() const { return _maxScale; }

    // The container's content size (the node's own size, used for bounds and touches, is the view's).
    const Size& getContentSize() const;
    void setContentSize(const Size& size) override;

    // Virtual so that a view whose container is scaled about another anchor can bound it.
    virtual Vec2 maxContainerOffset() const;
    virtual Vec2 minContainerOffset() const;
    const Vec2& getContentOffset() const;
    // Animated: over 0.15 s. Otherwise clamped when not bounceable; tells the delegate.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    virtual void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    void setZoomScaleInDuration(float scale, float seconds);
    float getZoomScale() const;

    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    bool isNodeVisible(Node* node) const;
    // The view's rectangle in world space.
    Rect getViewRect() const;
    // The container and its children (the view itself keeps running).
    void pause(Ref* sender);
    void resume(Ref* sender);
    using Layer::pause;
    using Layer::resume;
    const std::vector<Touch*>& getTouches() const { return _touches; }

    virtual bool onTouchBegan(Touch* touch, Event* event) override;
    virtual void onTouchMoved(Touch* touch, Event* event) override;
    virtual void onTouchEnded(Touch* touch, Event* event) override;
    virtual void onTouchCancelled(Touch* touch, Event* event) override;

    void updateTweenAction(float value, const std::string& key) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t flags) override;

    ~ScrollView() override;

protected:
    ScrollView();
    void updateInset();
    // Clamps into [min, max] on the scrolled axes.
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    // The step of the move that first passes the touch slop (the whole move here).
    virtual Vec2 firstDragStep(const Vec2& move) const { return move; }
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll();
    bool isAncestorsVisible() const;
    void forgetTouch(Touch* touch);

    Node* _container = nullptr;
    ScrollViewDelegate* _delegate = nullptr;
    Direction _direction = Direction::BOTH;
    Size _viewSize;
    bool _bounceable = true;
    bool _clippingToBounds = true;
    float _minScale = 1, _maxScale = 1;
    Vec2 _minInset, _maxInset;
    std::vector<Touch*> _touches;
    bool _dragging = false;
    bool _touchMoved = false;
    Vec2 _touchPoint;
    Vec2 _scrollDistance;
    float _touchLength = 0;
    bool _animating = false;
    EventListenerTouchOneByOne* _touchListener = nullptr;
};

}  // namespace engine::extension
