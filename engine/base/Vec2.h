// A point or vector in points (origin bottom-left, y up), and the named anchor points.
// A plain value; owns nothing.
#pragma once

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy) {
        x = xx;
        y = yy;
    }
    float length() const;
    // Needs no square root, so a range check can compare it with the squared radius: (3, 4) gives
    // 25, which is within radius 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& other) const;
    // Zero for perpendicular vectors, negative when they point more than 90 degrees apart.
    float dot(const Vec2& other) const { return x * other.x + y * other.y; }
    Vec2 getMidpoint(const Vec2& other) const { return Vec2((x + other.x) / 2, (y + other.y) / 2); }
    // Exact comparison with no tolerance: results that differ by rounding are unequal, 0 equals
    // -0, and a NaN component makes a vector unequal to itself.
    bool equals(const Vec2& other) const { return x == other.x && y == other.y; }

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    // The divisor is not checked; dividing by zero gives infinite or NaN components.
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Vec2& v) const { return equals(v); }
    bool operator!=(const Vec2& v) const { return !equals(v); }

    // These can only be declared here, since Vec2 is still an incomplete type inside its own body.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

// Lets the scalar stand on the left, as in 2.0f * v, which a member operator could not do.
inline Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

}  // namespace engine
