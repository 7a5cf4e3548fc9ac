// A 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty. A plain value; owns nothing.
// concat(t1, t2) applies t1 first, then t2.
#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace engine {

struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static AffineTransform concat(const AffineTransform& t1, const AffineTransform& t2);
    static AffineTransform translation(float x, float y) { return {1.0f, 0.0f, 0.0f, 1.0f, x, y}; }
    static AffineTransform scale(float sx, float sy) { return {sx, 0.0f, 0.0f, sy, 0.0f, 0.0f}; }

    AffineTransform invert() const;
    Vec2 applyToPoint(const Vec2& p) const { return Vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }
    // The axis-aligned box of the four transformed corners.
    Rect applyToRect(const Rect& r) const;
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
    bool operator!=(const AffineTransform& o) const { return !(*this == o); }

    static const AffineTransform IDENTITY;
};

}  // namespace engine
