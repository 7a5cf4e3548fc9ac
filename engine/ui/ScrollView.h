// A scrolling panel: children go into an inner container that a drag moves along the direction,
// clamped to its range, once the finger passes the touch slop. No inertia, no overshoot.
// Owns its inner container (a child).
#pragma once

#include "engine/ui/Layout.h"

namespace engine::ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static ScrollView* create();
    bool init() override;

    virtual void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    // Never smaller than the view.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Layout* getInnerContainer() const { return _inner; }
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setScrollBarEnabled(bool enabled) { _scrollBarEnabled = enabled; }
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    void setScrollBarPositionFromCorner(const Vec2& position) { _scrollBarPosition = position; }
    const Vec2& getScrollBarPositionFromCorner() const { return _scrollBarPosition; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // Moves the inner container linearly to that share (0..100) of its range in the given time.
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    bool isScrolling() const { return _scrolling; }

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;

    void setContentSize(const Size& size) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    ScrollView();
    bool interceptsDescendantTouches() const override { return true; }
    // The lowest inner-container position on each axis (the highest is 0).
    Vec2 minInnerPosition() const;
    Vec2 clampInnerPosition(const Vec2& position) const;
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    // The inner container moved by a drag or a jump.
    virtual void onInnerMoved() {}

    Layout* _inner = nullptr;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _scrollBarEnabled = true;
    Vec2 _scrollBarPosition;
    bool _dragging = false;
    // The finger passed the touch slop during this touch.
    bool _scrolling = false;
    Vec2 _touchStart;
    Vec2 _innerStart;
    Widget* _pressedChild = nullptr;
};

}  // namespace engine::ui
