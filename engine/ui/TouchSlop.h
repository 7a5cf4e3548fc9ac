// How far a finger must travel before a press becomes a drag: 7/160 inch on the device's screen.
// A pure function; owns nothing.
#pragma once

#include "engine/base/Vec2.h"

namespace engine::ui {

constexpr float kTouchSlopInches = 7.0f / 160.0f;

// The offset in points, each axis times the GL view's scale of that axis and divided by the DPI; a
// distance exactly at the slop does not count.
bool isBeyondTouchSlop(const Vec2& offsetInPoints);

}  // namespace engine::ui
