// A horizontal scroll view that settles on whole pages: a quick flick turns one page, a slower drag
// settles on the nearest page, and a drag past either end springs back. While a page turn runs, touches
// are taken and ignored.
#pragma once

#include <cstdint>

#include "engine/extension/ScrollView.h"

class ScrollViewEx : public engine::extension::ScrollView {
public:
    static ScrollViewEx* create(const engine::Size& viewSize);

    void setPageSize(const engine::Size& size) { m_pageSize = size; }
    // Settles the released view on a page (or back within its ends) and locks touches meanwhile.
    void updateOffset();
    // Unlocks touches when a page turn has run its time.
    void timer(float dt);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    ScrollViewEx() = default;

private:
    // The whole page nearest the released offset, within the ends.
    float nearestPage(float x, float lowest) const;

    engine::Vec2 m_targetOffset;
    std::int64_t m_touchStartTime = 0;
    bool m_unlocked = true;
    engine::Size m_pageSize;
};
