/*
 * Sorts one touch at a time into tap, long tap or swipe. touchBegan stores the start and begins a
 * repeating check; from then on checkLongTap and touchMoved compete to set m_gestureType, and the
 * first to set it decides, as neither changes it afterwards. touchEnded reports according to that
 * type, and both end and cancel go through finishTouch, which makes the listener ready for the
 * next touch.
 */
#include "ui/EventListenerGesture.h"

#include <cstdlib>
#include <new>

#include "engine/base/Clock.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

namespace {

// Together with the target `this` it identifies the timer, so scheduling and unscheduling must use
// the same key and each listener stops only its own check.
constexpr const char* CHECK_KEY = "EventListenerGesture::checkLongTap";
constexpr double NANOS_PER_SECOND = 1e9;

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

}  // namespace

EventListenerGesture* EventListenerGesture::create() {
    return engine::finishCreate(new (std::nothrow) EventListenerGesture,
                                [](EventListenerGesture* listener) { return listener->init(); });
}

bool EventListenerGesture::init() {
    if (!EventListenerTouchOneByOne::init()) return false;
    // The four handlers capture this listener, so they belong to it alone and must not be copied
    // to another one.
    onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return touchBegan(touch); };
    onTouchMoved = [this](engine::Touch* touch, engine::Event*) { touchMoved(touch); };
    onTouchEnded = [this](engine::Touch* touch, engine::Event*) { touchEnded(touch); };
    onTouchCancelled = [this](engine::Touch*, engine::Event*) { touchCancelled(); };
    return true;
}

void EventListenerGesture::setLongTapThreshouldSeconds(const float& seconds) {
    if (seconds > 0) m_longTapThreshould = seconds;
}

void EventListenerGesture::setSwipeThreshouldDistance(const float& distance) {
    if (distance > 0) m_swipeThreshould = distance;
}

void EventListenerGesture::stopScheduler() {
    scheduler()->unschedule(CHECK_KEY, this);
}

bool EventListenerGesture::checkAvailable() {
    return static_cast<bool>(onTouchBegan);
}

EventListenerGesture* EventListenerGesture::clone() {
    // The copy gets its own touch handlers from its init. A touch in progress here is not carried
    // over.
    EventListenerGesture* copy = create();
    if (!copy) return nullptr;
    copy->onTap = onTap;
    copy->onLongTapBegan = onLongTapBegan;
    copy->onLongTapEnded = onLongTapEnded;
    copy->onSwipe = onSwipe;
    copy->m_longTapThreshould = m_longTapThreshould;
    copy->m_swipeThreshould = m_swipeThreshould;
    return copy;
}

bool EventListenerGesture::touchBegan(engine::Touch* touch) {
    // A second finger is refused while the first is down, so it cannot overwrite the start time
    // and place.
    if (m_touchInProgress) return false;
    m_touchInProgress = true;
    m_touchStartTime = engine::Clock::nanos();
    m_touchStartLocation = m_touchLatestLocation = touch->getLocation();
    scheduler()->schedule([this](float dt) { checkLongTap(dt); }, this, CHECK_INTERVAL, false, CHECK_KEY);
    return true;
}

void EventListenerGesture::checkLongTap(float) {
    // Once the gesture is decided, by a swipe or by an earlier check, the next check ends the
    // timer.
    if (m_gestureType != GESTURE_NONE) {
        stopScheduler();
        return;
    }
    const double elapsed = double(engine::Clock::nanos() - m_touchStartTime) / NANOS_PER_SECOND;
    // The time must exceed the threshold and is looked at only about every 0.1 s: with a threshold
    // of 0.2 s a long tap begins somewhere between 0.2 and roughly 0.3 s, and a finger lifted
    // before that check still counts as a tap.
    if (elapsed <= double(m_longTapThreshould)) return;
    m_gestureType = GESTURE_LONG_TAP;
    if (onLongTapBegan) onLongTapBegan(m_touchLatestLocation);
}

void EventListenerGesture::touchMoved(engine::Touch* touch) {
    // A long tap can no longer turn into a swipe, and a swipe is reported once.
    if (m_gestureType != GESTURE_NONE) return;
    m_touchLatestLocation = touch->getLocation();
    const int dx = int(m_touchLatestLocation.x - m_touchStartLocation.x);
    const int dy = int(m_touchLatestLocation.y - m_touchStartLocation.y);
    // The axis with the longer travel gives the direction, and a tie counts as horizontal. With a
    // threshold of 150, dx -160 and dy 90 give a left swipe of 160 / 150, about 1.07 thresholds.
    const bool vertical = std::abs(dy) > std::abs(dx);
    const int distance = std::abs(vertical ? dy : dx);
    if (float(distance) <= m_swipeThreshould) return;
    const SwipeDirection direction =
        vertical ? (dy >= 0 ? SWIPE_UP : SWIPE_DOWN) : (dx >= 0 ? SWIPE_RIGHT : SWIPE_LEFT);
    m_gestureType = GESTURE_SWIPE;
    if (onSwipe) onSwipe(direction, float(distance) / m_swipeThreshould);
}

void EventListenerGesture::touchEnded(engine::Touch* touch) {
    // Taps get the touch's last step rather than its location; no owner sets these two callbacks.
    if (m_gestureType == GESTURE_NONE) {
        if (onTap) onTap(touch->getDelta());
    } else if (m_gestureType == GESTURE_LONG_TAP) {
        if (onLongTapEnded) onLongTapEnded(touch->getDelta());
    }
    finishTouch();
}

void EventListenerGesture::touchCancelled() {
    finishTouch();
}

void EventListenerGesture::finishTouch() {
    // A check left running would measure from the old start time and could report a long tap with
    // no finger down.
    stopScheduler();
    m_gestureType = GESTURE_NONE;
    m_touchInProgress = false;
}
