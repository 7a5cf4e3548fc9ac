// A width and height in points. A plain value; owns nothing.
#pragma once

#include "engine/base/Vec2.h"

namespace engine {

// Nothing clamps the values, so subtraction can go negative: (2, 2) - (3, 1) is (-1, 1).
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Conversions to and from Vec2 are explicit both ways, so a size is not passed as a position
    // by accident.
    explicit constexpr Size(const Vec2& v) : width(v.x), height(v.y) {}

    void setSize(float w, float h) {
        width = w;
        height = h;
    }
    // Exact float comparison with no tolerance; sizes that differ only by rounding are unequal.
    bool equals(const Size& other) const { return width == other.width && height == other.height; }
    explicit operator Vec2() const { return Vec2(width, height); }

    Size operator+(const Size& s) const { return Size(width + s.width, height + s.height); }
    Size operator-(const Size& s) const { return Size(width - s.width, height - s.height); }
    Size operator*(float f) const { return Size(width * f, height * f); }
    Size operator/(float f) const { return Size(width / f, height / f); }
    bool operator==(const Size& s) const { return equals(s); }
    bool operator!=(const Size& s) const { return !equals(s); }

    static const Size ZERO;
};

}  // namespace engine
