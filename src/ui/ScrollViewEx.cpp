#include "ui/ScrollViewEx.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Clock.h"
#include "engine/render/Factory.h"

using engine::Vec2;

namespace {

constexpr float SPRING_BACK_SECONDS = 0.1f;
// A touch this short is a flick: a twentieth of a page turns a whole page.
constexpr engine::Micros FLICK_MICROS = 100000;
constexpr float FLICK_PAGE_SHARE = 1.0f / 20;
// Seconds a turn takes per page width travelled.
constexpr float TURN_SECONDS_PER_PAGE = 0.6f;

}  // namespace

ScrollViewEx* ScrollViewEx::create(const engine::Size& viewSize) {
    return engine::finishCreate(new (std::nothrow) ScrollViewEx(), [&](ScrollViewEx* view) {
        if (!view->initWithViewSize(viewSize)) return false;
        view->m_unlocked = true;
        return true;
    });
}

bool ScrollViewEx::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!m_unlocked) return true;
    m_touchStartTime = engine::Clock::micros();
    return ScrollView::onTouchBegan(touch, event);
}

void ScrollViewEx::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (m_unlocked) ScrollView::onTouchMoved(touch, event);
}

void ScrollViewEx::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!m_unlocked) return;
    // The page turn below places the view; the scroll view's own glide after a drag would push it on.
    _touchMoved = false;
    ScrollView::onTouchEnded(touch, event);
    unschedule(static_cast<engine::SEL_SCHEDULE>(&ScrollViewEx::timer));
    updateOffset();
}

void ScrollViewEx::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (m_unlocked) ScrollView::onTouchCancelled(touch, event);
}

float ScrollViewEx::nearestPage(float x, float lowest) const {
    return std::clamp(std::round(x / m_pageSize.width) * m_pageSize.width, lowest, 0.0f);
}

void ScrollViewEx::updateOffset() {
    const float w = m_pageSize.width;
    const float x = getContentOffset().x;
    const float lowest = -(getContentSize().width - w);
    if (x == 0 || x == lowest || w <= 0) return;
    // A view that springs back rests on its end page, so the next flick turns from there.
    if (x > 0) {
        m_targetOffset.x = 0;
        setContentOffsetInDuration(Vec2(0, getContentOffset().y), SPRING_BACK_SECONDS);
        return;
    }
    if (x < lowest) {
        m_targetOffset.x = lowest;
        setContentOffsetInDuration(Vec2(lowest, getContentOffset().y), SPRING_BACK_SECONDS);
        return;
    }
    if (engine::Clock::micros() - m_touchStartTime <= FLICK_MICROS) {
        const int pulled = int(x - m_targetOffset.x);
        if (float(pulled) >= w * FLICK_PAGE_SHARE) {
            m_targetOffset.x += w;
        } else if (float(pulled) <= -w * FLICK_PAGE_SHARE) {
            m_targetOffset.x -= w;
        }
        m_targetOffset.x = std::clamp(m_targetOffset.x, lowest, 0.0f);
    } else {
        m_targetOffset.x = nearestPage(x, lowest);
    }
    const float seconds = TURN_SECONDS_PER_PAGE / w * std::fabs(m_targetOffset.x - x);
    setContentOffsetInDuration(m_targetOffset, seconds);
    m_unlocked = false;
    scheduleOnce(static_cast<engine::SEL_SCHEDULE>(&ScrollViewEx::timer), seconds);
}

void ScrollViewEx::timer(float) {
    m_unlocked = true;
}
