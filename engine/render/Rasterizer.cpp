#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr int kChannels = 4;
constexpr double kLumaR = 0.299;
constexpr double kLumaG = 0.587;
constexpr double kLumaB = 0.114;

double factorValue(BlendFactor factor, const double src[4], const std::uint8_t dst[4]) {
    switch (factor) {
        case BlendFactor::ZERO:
            return 0.0;
        case BlendFactor::ONE:
            return 1.0;
        case BlendFactor::SRC_ALPHA:
            return src[3] / 255.0;
        case BlendFactor::ONE_MINUS_SRC_ALPHA:
            return 1.0 - src[3] / 255.0;
        case BlendFactor::DST_ALPHA:
            return dst[3] / 255.0;
        case BlendFactor::ONE_MINUS_DST_ALPHA:
            return 1.0 - dst[3] / 255.0;
    }
    return 0.0;
}

// v within [0, limit] as an int, clamped in double first: a box or texel index out of int's range, or
// NaN (taken as 0), would be undefined to convert.
int clampToInt(double v, int limit) {
    if (!(v > 0.0)) return 0;
    return v < double(limit) ? int(v) : limit;
}

std::uint8_t toByte(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

void RasterTarget::clear(const Color4B& color) {
    const std::uint8_t rgba[kChannels] = {color.r, color.g, color.b, color.a};
    const std::size_t count = std::size_t(width) * std::size_t(height);
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(pixels + i * kChannels, rgba, kChannels);
}

void RasterTarget::readPixels(int x, int y, int w, int h, std::uint8_t* rgba) const {
    if (!rgba || w <= 0 || h <= 0) return;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            std::uint8_t* out = rgba + (std::size_t(row) * w + col) * kChannels;
            const int px = x + col;
            const int py = y + row;
            if (!pixels || px < 0 || py < 0 || px >= width || py >= height) {
                std::memset(out, 0, kChannels);
            } else {
                std::memcpy(out, pixels + (std::size_t(py) * width + px) * kChannels, kChannels);
            }
        }
    }
}

void rasterizeQuad(RasterTarget& target, const RasterQuad& q) {
    if (!target.pixels || target.width <= 0 || target.height <= 0) return;
    const float x0 = std::min(q.quad.bl.vertex.x, q.quad.tr.vertex.x);
    const float x1 = std::max(q.quad.bl.vertex.x, q.quad.tr.vertex.x);
    const float y0 = std::min(q.quad.bl.vertex.y, q.quad.tr.vertex.y);
    const float y1 = std::max(q.quad.bl.vertex.y, q.quad.tr.vertex.y);
    if (!(x1 > x0) || !(y1 > y0)) return;
    const AffineTransform& m = q.nodeToTarget;
    const double det = double(m.a) * m.d - double(m.b) * m.c;
    if (det == 0.0 || !std::isfinite(det)) return;

    const Rect box = m.applyToRect(Rect(x0, y0, x1 - x0, y1 - y0));
    double minX = std::floor(box.getMinX()), maxX = std::ceil(box.getMaxX());
    double minY = std::floor(box.getMinY()), maxY = std::ceil(box.getMaxY());
    if (target.scissorEnabled) {
        minX = std::max(minX, std::floor(double(target.scissorX)));
        minY = std::max(minY, std::floor(double(target.scissorY)));
        maxX = std::min(maxX, std::ceil(double(target.scissorX) + target.scissorW));
        maxY = std::min(maxY, std::ceil(double(target.scissorY) + target.scissorH));
    }
    const int i0 = clampToInt(minX, target.width), i1 = clampToInt(maxX, target.width);
    const int j0 = clampToInt(minY, target.height), j1 = clampToInt(maxY, target.height);
    if (i0 >= i1 || j0 >= j1) return;

    // Inverse map from target pixels back to node space, in double for stable edge decisions.
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const double itx = -(ia * m.tx + ic * m.ty), ity = -(ib * m.tx + id * m.ty);
    const bool textured = q.texture.pixels && q.texture.width > 0 && q.texture.height > 0;
    const double tint[3] = {q.color.r / 255.0, q.color.g / 255.0, q.color.b / 255.0};
    const double alphaScale = q.opacity / 255.0;
    const bool premultiply = q.blend.src == BlendFactor::ONE;

    for (int j = j0; j < j1; ++j) {
        const double py = j + 0.5;
        for (int i = i0; i < i1; ++i) {
            const double px = i + 0.5;
            if (target.scissorEnabled &&
                !(px >= target.scissorX && px < double(target.scissorX) + target.scissorW &&
                  py >= target.scissorY && py < double(target.scissorY) + target.scissorH)) {
                continue;
            }
            const double nx = ia * px + ic * py + itx;
            const double ny = ib * px + id * py + ity;
            if (nx < x0 || nx >= x1 || ny < y0 || ny >= y1) continue;

            double texel[4] = {255.0, 255.0, 255.0, 255.0};
            if (textured) {
                const double s = (nx - x0) / (double(x1) - x0);
                const double t = (ny - y0) / (double(y1) - y0);
                const double bu = q.quad.bl.texCoords.u + (q.quad.br.texCoords.u - q.quad.bl.texCoords.u) * s;
                const double bv = q.quad.bl.texCoords.v + (q.quad.br.texCoords.v - q.quad.bl.texCoords.v) * s;
                const double tu = q.quad.tl.texCoords.u + (q.quad.tr.texCoords.u - q.quad.tl.texCoords.u) * s;
                const double tv = q.quad.tl.texCoords.v + (q.quad.tr.texCoords.v - q.quad.tl.texCoords.v) * s;
                const double u = bu + (tu - bu) * t;
                const double v = bv + (tv - bv) * t;
                const int tx = clampToInt(std::floor(u * q.texture.width), q.texture.width - 1);
                const int ty = clampToInt(std::floor(v * q.texture.height), q.texture.height - 1);
                const std::uint8_t* src =
                    q.texture.pixels + (std::size_t(ty) * q.texture.width + tx) * kChannels;
                for (int c = 0; c < kChannels; ++c)
                    texel[c] = src[c];
            }
            double src[4];
            for (int c = 0; c < 3; ++c) {
                src[c] = texel[c] * tint[c];
                if (premultiply) src[c] *= alphaScale;
            }
            src[3] = texel[3] * alphaScale;
            if (q.greyscale) {
                const double luma = kLumaR * src[0] + kLumaG * src[1] + kLumaB * src[2];
                src[0] = src[1] = src[2] = luma;
            }
            std::uint8_t* dst = target.pixels + (std::size_t(j) * target.width + i) * kChannels;
            const double fs = factorValue(q.blend.src, src, dst);
            const double fd = factorValue(q.blend.dst, src, dst);
            for (int c = 0; c < kChannels; ++c)
                dst[c] = toByte(src[c] * fs + dst[c] * fd);
        }
    }
}

}  // namespace engine
