// Out-of-line parts of the value types: named constants and the operations that need <cmath>.
#include <algorithm>
#include <cmath>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

// Anchors are fractions of width and height with y pointing up, so the top edge is y = 1 and the
// bottom edge y = 0.
const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);
const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
const AffineTransform AffineTransform::IDENTITY{};

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);
// The named byte colours with alpha repeat the ones above at alpha 255; a change to one set needs
// the same change in the other.
const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);
const Color4F Color4F::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color4F Color4F::BLACK(0.0f, 0.0f, 0.0f, 1.0f);

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

float Vec2::distance(const Vec2& other) const {
    return (*this - other).length();
}

// Works on edges, then turns them back into origin and size: (0, 0, 2, 2) with (5, 1, 1, 3) gives
// (0, 0, 6, 4). An empty rectangle still counts as a position, so joining with ZERO stretches the
// result to the origin.
Rect Rect::unionWithRect(const Rect& r) const {
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// The result is t2's formula with t1's output put in for x and y, so order matters. Scaling by 2
// and then moving by 10 takes x = 3 to 16; moving first takes it to 26.
AffineTransform AffineTransform::concat(const AffineTransform& t1, const AffineTransform& t2) {
    return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

// Inverts the 2x2 part through its determinant, then picks the translation that undoes tx and ty.
// For scale 2 with tx = 10, det is 4, a becomes 0.5 and tx becomes -5, so 16 goes back to 3.
AffineTransform AffineTransform::invert() const {
    const float det = a * d - b * c;
    if (det == 0.0f) return IDENTITY;  // a degenerate map (scale 0) has no inverse; keep points finite
    const float k = 1.0f / det;
    return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
}

// A rotation or mirroring can make any corner the extreme one, so all four are mapped. A quarter
// turn (a = 0, b = 1, c = -1, d = 0) takes (0, 0, 4, 2) to (-2, 0, 2, 4).
Rect AffineTransform::applyToRect(const Rect& r) const {
    const Vec2 corners[] = {
        applyToPoint(Vec2(r.getMinX(), r.getMinY())), applyToPoint(Vec2(r.getMaxX(), r.getMinY())),
        applyToPoint(Vec2(r.getMinX(), r.getMaxY())), applyToPoint(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
