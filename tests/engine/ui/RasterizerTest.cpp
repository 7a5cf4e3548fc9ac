// The rasteriser's quick ways through a quad (per-column and per-row mapping, copied opaque texels,
// skipped empty ones) draw exactly what the rule draws pixel by pixel: the centre mapped back to node
// space lies in the rectangle, the texel is sampled nearest from the interpolated UV, and the blend is
// computed in double and rounded. The rule is written out here as plainly as it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Rasterizer.h"

namespace {

using engine::BlendFactor;

// Width and height differ so that mixing up the two axes shows in the result.
constexpr int kWidth = 40;
constexpr int kHeight = 36;

// In the order of BlendFactor: 0, 1, source alpha, 1 - source alpha, destination alpha, 1 - it.
double factorOf(BlendFactor factor, const double src[4], const std::uint8_t dst[4]) {
    // Indexed by the enum's value, so the order here has to match BlendFactor. Alphas are scaled
    // from 0-255 to 0-1.
    const double values[] = {
        0, 1, src[3] / 255.0, 1.0 - src[3] / 255.0, dst[3] / 255.0, 1.0 - dst[3] / 255.0};
    return values[static_cast<int>(factor)];
}

void drawByTheRule(engine::RasterTarget& target, const engine::RasterQuad& q) {
    const engine::Quad& c = q.quad;
    // Only two opposite corners are read: the quad is an upright rectangle in node space, and any
    // turning comes from the transform.
    const double x0 = std::min(c.bl.vertex.x, c.tr.vertex.x), x1 = std::max(c.bl.vertex.x, c.tr.vertex.x);
    const double y0 = std::min(c.bl.vertex.y, c.tr.vertex.y), y1 = std::max(c.bl.vertex.y, c.tr.vertex.y);
    const engine::AffineTransform& m = q.nodeToTarget;
    const double det = double(m.a) * m.d - double(m.b) * m.c;
    // An empty rectangle or a transform without an inverse draws nothing. Written with a negation,
    // the test also catches NaN, and it keeps the divisions below away from zero.
    if (!(x1 > x0) || !(y1 > y0) || det == 0) return;
    // The inverse transform, from target to node space. With scale 2 and tx = 10, ia is 0.5 and
    // itx is -5, so pixel 12 with its centre at 12.5 maps to 1.25.
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const double itx = -(ia * m.tx + ic * m.ty), ity = -(ib * m.tx + id * m.ty);
    for (int j = 0; j < target.height; ++j) {
        for (int i = 0; i < target.width; ++i) {
            const double px = i + 0.5, py = j + 0.5;
            // The near edge belongs to the scissor and the far edge does not: from 0.5 with width
            // 0.25, pixel 0 is drawn and pixel 1 is not.
            if (target.scissorEnabled &&
                !(px >= target.scissorX && px < double(target.scissorX) + target.scissorW &&
                  py >= target.scissorY && py < double(target.scissorY) + target.scissorH))
                continue;
            const double nx = ia * px + ic * py + itx, ny = ib * px + id * py + ity;
            // Half open as well, so two quads that share an edge never both draw a pixel whose
            // centre lies on it.
            if (nx < x0 || nx >= x1 || ny < y0 || ny >= y1) continue;
            // Without a texture the quad is plain white, and the tint alone gives its colour.
            double texel[4] = {255, 255, 255, 255};
            if (q.texture.pixels) {
                const double s = (nx - x0) / (x1 - x0), t = (ny - y0) / (y1 - y0);
                // Interpolates along the bottom and the top edge by s, then between the two by t,
                // which also covers flipped and turned coordinates.
                const double bu = c.bl.texCoords.u + (c.br.texCoords.u - c.bl.texCoords.u) * s;
                const double bv = c.bl.texCoords.v + (c.br.texCoords.v - c.bl.texCoords.v) * s;
                const double tu = c.tl.texCoords.u + (c.tr.texCoords.u - c.tl.texCoords.u) * s;
                const double tv = c.tl.texCoords.v + (c.tr.texCoords.v - c.tl.texCoords.v) * s;
                const double u = bu + (tu - bu) * t, v = bv + (tv - bv) * t;
                // The clamp matters at the border: u = 1 on a texture 7 wide gives 7, which is
                // pulled back to the last column, 6.
                const int tx = std::clamp(int(std::floor(u * q.texture.width)), 0, q.texture.width - 1);
                const int ty = std::clamp(int(std::floor(v * q.texture.height)), 0, q.texture.height - 1);
                for (int k = 0; k < 4; ++k)
                    texel[k] = q.texture.pixels[(ty * q.texture.width + tx) * 4 + k];
            }
            const double tint[3] = {q.color.r / 255.0, q.color.g / 255.0, q.color.b / 255.0};
            double src[4];
            // With a source factor of ONE nothing else would fade the colour, so opacity is
            // multiplied in here. Source alpha already carries it as a factor, and applying it
            // here too would count it twice.
            for (int k = 0; k < 3; ++k)
                src[k] = texel[k] * tint[k] * (q.blend.src == BlendFactor::ONE ? q.opacity / 255.0 : 1.0);
            src[3] = texel[3] * (q.opacity / 255.0);
            // The right side is worked out before any channel is assigned, so all three get the
            // same grey. Alpha and the destination keep their values.
            if (q.greyscale) src[0] = src[1] = src[2] = 0.299 * src[0] + 0.587 * src[1] + 0.114 * src[2];
            std::uint8_t* dst = target.pixels + (j * target.width + i) * 4;
            // Both factors are fixed before the loop writes dst, because they may depend on the
            // destination's old alpha.
            const double fs = factorOf(q.blend.src, src, dst), fd = factorOf(q.blend.dst, src, dst);
            // Sums can pass the byte range: 200 and 100 added with factors of ONE give 300, stored
            // as 255.
            for (int k = 0; k < 4; ++k)
                dst[k] = std::uint8_t(std::clamp(std::lround(src[k] * fs + dst[k] * fd), 0L, 255L));
        }
    }
}

// drand48 stays below 1, so the result runs from 0 to count - 1.
int pick(int count) {
    return int(drand48() * count);
}

// Texels as art has them: opaque, empty, colour under zero alpha, and partly transparent.
std::vector<std::uint8_t> randomTexture(int w, int h) {
    std::vector<std::uint8_t> texels(std::size_t(w) * h * 4);
    for (std::size_t p = 0; p < texels.size(); p += 4) {
        // Kind 0 is opaque, 1 is zero throughout, 2 has colour under zero alpha, and 3 has a
        // random alpha.
        const int kind = pick(4);
        for (int k = 0; k < 3; ++k)
            texels[p + k] = kind == 1 ? 0 : std::uint8_t(pick(256));
        texels[p + 3] = kind == 0 ? 255 : kind == 3 ? std::uint8_t(pick(256)) : 0;
    }
    return texels;
}

engine::RasterQuad randomQuad(const std::vector<std::uint8_t>& texture, int tw, int th) {
    // No scale is zero, so every transform has an inverse; negative ones mirror the quad. The
    // counts given to pick below must match the lengths of these two tables.
    static const float kScales[] = {1, -1, 2, 0.5f, -0.5f, 3, 1.37f, -2.25f, 0.3f};
    static const BlendFactor kFactors[] = {BlendFactor::ZERO,      BlendFactor::ONE,
                                           BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA,
                                           BlendFactor::DST_ALPHA, BlendFactor::ONE_MINUS_DST_ALPHA};
    engine::RasterQuad q;
    // Sizes run from 1 to 24.5 and from 1 to 20.25, with fractions so that edges also fall between
    // pixel borders.
    const float w = 1 + pick(24) + (pick(2) ? 0.5f : 0.f), h = 1 + pick(20) + (pick(3) ? 0.f : 0.25f);
    q.quad.bl.vertex = {0, 0}, q.quad.br.vertex = {w, 0}, q.quad.tl.vertex = {0, h},
    q.quad.tr.vertex = {w, h};
    // Plain, flipped, inset and turned (a rotated sheet frame) texture coordinates.
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (pick(3) == 0) u0 = 0.125f, u1 = 0.75f, v0 = 0.2f, v1 = 0.9f;
    if (pick(4) == 0) std::swap(u0, u1);
    if (pick(4) == 0) std::swap(v0, v1);
    if (pick(4) == 0) {
        // Turned by a quarter: v now changes along the bottom edge and u along the side.
        q.quad.bl.texCoords = {u0, v1}, q.quad.br.texCoords = {u0, v0};
        q.quad.tl.texCoords = {u1, v1}, q.quad.tr.texCoords = {u1, v0};
    } else {
        q.quad.bl.texCoords = {u0, v0}, q.quad.br.texCoords = {u1, v0};
        q.quad.tl.texCoords = {u0, v1}, q.quad.tr.texCoords = {u1, v1};
    }
    const float sx = kScales[pick(9)], sy = kScales[pick(9)];
    // Offsets from -5 up let quads hang over the borders, and quarter steps put some edges exactly
    // on pixel centres.
    const float tx = float(pick(40) - 5) + pick(4) * 0.25f, ty = float(pick(36) - 5) + pick(4) * 0.25f;
    // About one quad in five is rotated; the others have zero off-diagonal terms and stay parallel
    // to the axes.
    if (pick(5) == 0) {
        const float angle = float(drand48() * 6.283);
        q.nodeToTarget = {
            sx * std::cos(angle), sx * std::sin(angle), -sy * std::sin(angle), sy * std::cos(angle), tx, ty};
    } else {
        q.nodeToTarget = {sx, 0, 0, sy, tx, ty};
    }
    // One in five has no texture. The quad holds only a pointer to the texels, so the vector must
    // outlive it.
    if (pick(5)) q.texture = {texture.data(), tw, th};
    q.color =
        pick(2) ? engine::Color3B::WHITE
                : engine::Color3B(std::uint8_t(pick(256)), std::uint8_t(pick(256)), std::uint8_t(pick(256)));
    // Half are fully opaque, about a tenth have opacity zero, and the rest are random.
    q.opacity = pick(2) ? 255 : pick(5) == 0 ? 0 : std::uint8_t(pick(256));
    q.blend = {kFactors[pick(6)], kFactors[pick(6)]};
    // Half of the random factor pairs are replaced by the two usual blends, so common and odd
    // combinations are both covered.
    if (pick(2))
        q.blend =
            pick(2) ? engine::BlendFunc::ALPHA_PREMULTIPLIED : engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    q.greyscale = pick(6) == 0;
    return q;
}

TEST(RasterizerTest, QuickPathsDrawExactlyWhatThePerPixelRuleDraws) {
    // A fixed seed gives the same 3000 cases on each run, so a reported case number can be found
    // again. Adding or removing a random draw changes the cases after it.
    srand48(20260101);
    const int tw = 7, th = 5;
    const std::vector<std::uint8_t> texture = randomTexture(tw, th);
    for (int round = 0; round < 3000; ++round) {
        // The background is random in alpha too, since the destination-alpha factors read it.
        std::vector<std::uint8_t> fast(kWidth * kHeight * 4), rule;
        for (std::uint8_t& byte : fast)
            byte = std::uint8_t(pick(256));
        // Copied before the targets are made: the assignment allocates the buffer that b then
        // points into.
        rule = fast;
        engine::RasterTarget a{fast.data(), kWidth, kHeight}, b{rule.data(), kWidth, kHeight};
        if (pick(4) == 0) {
            a.scissorEnabled = b.scissorEnabled = true;
            // A left edge at a half lies exactly on a pixel centre, which tests the inclusive side
            // of the rule.
            a.scissorX = b.scissorX = float(pick(20)) + 0.5f * pick(2);
            a.scissorY = b.scissorY = float(pick(20));
            a.scissorW = b.scissorW = float(pick(30)) + 0.25f;
            a.scissorH = b.scissorH = float(pick(30));
        }
        const engine::RasterQuad quad = randomQuad(texture, tw, th);
        engine::rasterizeQuad(a, quad);
        drawByTheRule(b, quad);
        // Bytes must match exactly, with no tolerance. Offset 165 would be reported as pixel 41,
        // channel 1: column 1 of row 1, green.
        const auto differs = std::mismatch(fast.begin(), fast.end(), rule.begin());
        ASSERT_TRUE(differs.first == fast.end())
            << "case " << round << ": pixel " << (differs.first - fast.begin()) / 4 << " channel "
            << (differs.first - fast.begin()) % 4 << " is " << int(*differs.first) << " where the rule gives "
            << int(*differs.second) << "; the quick path draws something else than the rule";
    }
}

}  // namespace
