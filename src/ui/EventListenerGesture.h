// A one-finger touch listener that tells a tap, a long tap and a swipe (with its direction) apart and
// reports each through the callback the owner stores. Owns its callbacks and its 0.1 s check timer.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/Vec2.h"
#include "engine/event/EventListenerTouch.h"

class EventListenerGesture : public engine::EventListenerTouchOneByOne {
public:
    enum SwipeDirection { SWIPE_UP = 1, SWIPE_DOWN = 2, SWIPE_LEFT = 3, SWIPE_RIGHT = 4 };
    enum GestureType { GESTURE_NONE = 0, GESTURE_LONG_TAP = 2, GESTURE_SWIPE = 3 };

    static constexpr float LONG_TAP_THRESHOULD_SECONDS = 0.2f;
    static constexpr float SWIPE_THRESHOULD_DISTANCE = 150.0f;
    static constexpr float CHECK_INTERVAL = 0.1f;

    // Null on failure. The owner stores its callbacks, then registers the listener with a node.
    static EventListenerGesture* create();

    // At the end of a touch that became neither a long tap nor a swipe; gets the touch's last step.
    std::function<void(engine::Vec2)> onTap;
    // Once, at the first check after the long-tap threshold; gets the touch's latest location.
    std::function<void(engine::Vec2)> onLongTapBegan;
    // At the end of a touch that became a long tap; gets the touch's last step.
    std::function<void(engine::Vec2)> onLongTapEnded;
    // Once, when the touch first travels past the swipe threshold: the direction and the distance in
    // thresholds.
    std::function<void(SwipeDirection, float)> onSwipe;

    // Values of 0 or below are ignored.
    void setLongTapThreshouldSeconds(const float& seconds);
    void setSwipeThreshouldDistance(const float& distance);
    float getLongTapThreshouldSeconds() const { return m_longTapThreshould; }
    float getSwipeThreshouldDistance() const { return m_swipeThreshould; }

    int getGestureType() const { return m_gestureType; }
    // Stops the 0.1 s check (the owner does so when it leaves the scene).
    void stopScheduler();

    bool checkAvailable() override;
    // The same four callbacks and thresholds, on a new listener.
    EventListenerGesture* clone() override;

protected:
    EventListenerGesture() = default;
    bool init();

private:
    bool touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    void touchCancelled();
    void checkLongTap(float dt);
    void finishTouch();

    float m_longTapThreshould = LONG_TAP_THRESHOULD_SECONDS;
    float m_swipeThreshould = SWIPE_THRESHOULD_DISTANCE;
    std::int64_t m_touchStartTime = 0;
    engine::Vec2 m_touchStartLocation;
    engine::Vec2 m_touchLatestLocation;
    int m_gestureType = GESTURE_NONE;
    bool m_touchInProgress = false;
};
