// The angle arithmetic the carousel and the digit drum share: items sit at a unit angle apart on a
// circle of `count x unit`, and the angle that turns the circle snaps to whole items.
#pragma once

#include <cmath>

namespace CarouselAngle {

constexpr float PI = 3.14159265358979f;
// pi / 6: twelve items make a whole circle.
constexpr float UNIT = PI / 6;

// Into (-total / 2, total / 2].
inline float aroundFront(float theta, float total) {
    if (total <= 0) return theta;
    while (theta > total / 2)
        theta -= total;
    while (theta <= -total / 2)
        theta += total;
    return theta;
}

// Into [0, total).
inline float intoTurn(float angle, float total) {
    if (total <= 0) return angle;
    while (angle >= total)
        angle -= total;
    while (angle < 0)
        angle += total;
    return angle;
}

// A whole number of units, truncated toward zero, after leaning by 2/3 of a unit (`lean`) or 1/3.
inline float snap(float angle, float unit, bool lean) {
    if (unit == 0) return angle;
    const float bias = lean ? unit * 2.0f / 3.0f : unit / 3.0f;
    return std::trunc((angle + bias) / unit) * unit;
}

// The item in front for an angle already in [0, total); the unit / 10 is a margin against rounding.
inline int frontIndex(float angle, float unit, int count) {
    if (count <= 0 || unit == 0) return -1;
    return int((float(count) * unit - angle) / unit + unit / 10) % count;
}

// Whether an item at `theta` from the front is drawn.
inline bool isShown(float theta, float unit) {
    return std::fabs(theta) <= unit + PI / 2;
}

}  // namespace CarouselAngle
