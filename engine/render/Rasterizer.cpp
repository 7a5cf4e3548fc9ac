#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

// Rounded to nearest, halves away from zero, and clamped: std::lround's result without its library call.
std::uint8_t toByte(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    const int whole = static_cast<int>(v);
    return static_cast<std::uint8_t>(whole + (v - whole >= 0.5 ? 1 : 0));
}

bool readsDestination(BlendFactor factor) {
    return factor == BlendFactor::DST_ALPHA || factor == BlendFactor::ONE_MINUS_DST_ALPHA;
}

// How one quad colours a pixel from its texel. The shortcuts give exactly what the blend in double gives:
// an opaque texel under a plain tint with source factor 1 and destination factor 0 is the texel itself;
// a texel with nothing in it (or only colour under a source factor that is 0 at alpha 0) adds nothing
// where the destination factor is 1 at alpha 0; and unless a factor reads the destination, what a texel
// gives is worked out once for a run of equal texels (a colour layer is one long run).
class Shading {
public:
    explicit Shading(const RasterQuad& q)
        : _tint{q.color.r / 255.0, q.color.g / 255.0, q.color.b / 255.0},
          _alphaScale(q.opacity / 255.0),
          _premultiply(q.blend.src == BlendFactor::ONE),
          _greyscale(q.greyscale),
          _func(q.blend),
          _readsDestination(readsDestination(q.blend.src) || readsDestination(q.blend.dst)) {
        const bool plain = q.color == Color3B::WHITE && q.opacity == 255 && !q.greyscale;
        const bool srcOne = _func.src == BlendFactor::ONE || _func.src == BlendFactor::SRC_ALPHA;
        const bool dstZero = _func.dst == BlendFactor::ZERO || _func.dst == BlendFactor::ONE_MINUS_SRC_ALPHA;
        const bool dstOneAtZero =
            _func.dst == BlendFactor::ONE || _func.dst == BlendFactor::ONE_MINUS_SRC_ALPHA;
        _copyOpaque = plain && srcOne && dstZero;
        _keepUnderClear = dstOneAtZero;
        _keepUnderTransparent =
            dstOneAtZero && (_func.src == BlendFactor::ZERO || _func.src == BlendFactor::SRC_ALPHA);
    }

    __attribute__((always_inline)) void apply(const std::uint8_t texel[4], std::uint8_t* dst) {
        if (texel[3] == 255 && _copyOpaque) {
            std::memcpy(dst, texel, kChannels);
            return;
        }
        if (texel[3] == 0 &&
            (_keepUnderTransparent || (_keepUnderClear && (texel[0] | texel[1] | texel[2]) == 0))) {
            return;
        }
        std::uint32_t key;
        std::memcpy(&key, texel, kChannels);
        if (_readsDestination || !_run.valid || _run.texel != key) startRun(texel, key, dst);
        if (_readsDestination) return;
        if (_run.fixed) {
            std::memcpy(dst, _run.out, kChannels);
            return;
        }
        for (int c = 0; c < kChannels; ++c)
            dst[c] = toByte(_run.srcTimesFs[c] + dst[c] * _run.fd);
    }

    // What the texel makes of every pixel whatever was there, when that is one colour: an opaque texel
    // copied, or a run that leaves nothing of the destination.
    bool coversWith(const std::uint8_t texel[4], std::uint8_t out[4]) {
        if (texel[3] == 255 && _copyOpaque) {
            std::memcpy(out, texel, kChannels);
            return true;
        }
        if (_readsDestination) return false;
        std::uint32_t key;
        std::memcpy(&key, texel, kChannels);
        std::uint8_t unread[kChannels] = {};
        startRun(texel, key, unread);
        if (!_run.fixed) return false;
        std::memcpy(out, _run.out, kChannels);
        return true;
    }

private:
    // The blend in double. With a factor that reads the destination the pixel is blended here; else what
    // the texel gives is kept for the texels after it.
    __attribute__((noinline)) void startRun(const std::uint8_t texel[4], std::uint32_t key,
                                            std::uint8_t* dst) {
        double src[4];
        for (int c = 0; c < 3; ++c) {
            src[c] = texel[c] * _tint[c];
            if (_premultiply) src[c] *= _alphaScale;
        }
        src[3] = texel[3] * _alphaScale;
        if (_greyscale) {
            const double luma = kLumaR * src[0] + kLumaG * src[1] + kLumaB * src[2];
            src[0] = src[1] = src[2] = luma;
        }
        const double fs = factorValue(_func.src, src, dst);
        const double fd = factorValue(_func.dst, src, dst);
        if (_readsDestination) {
            for (int c = 0; c < kChannels; ++c)
                dst[c] = toByte(src[c] * fs + dst[c] * fd);
            return;
        }
        _run.valid = true;
        _run.texel = key;
        _run.fd = fd;
        // Where the destination counts for nothing the result is one colour: dst × 0 adds a zero.
        _run.fixed = fd == 0.0;
        for (int c = 0; c < kChannels; ++c) {
            _run.srcTimesFs[c] = src[c] * fs;
            _run.out[c] = toByte(_run.srcTimesFs[c]);
        }
    }

    struct Run {
        bool valid = false;
        bool fixed = false;
        std::uint32_t texel = 0;
        double srcTimesFs[kChannels] = {};
        double fd = 0;
        std::uint8_t out[kChannels] = {};
    };

    double _tint[3];
    double _alphaScale;
    bool _premultiply;
    bool _greyscale;
    BlendFunc _func;
    bool _readsDestination;
    bool _copyOpaque = false;
    bool _keepUnderClear = false;
    bool _keepUnderTransparent = false;
    Run _run;
};

const std::uint8_t kSolidTexel[kChannels] = {255, 255, 255, 255};

struct QuadFrame {
    float x0, x1, y0, y1;
    // Target pixels back to node space, in double for stable edge decisions.
    double ia, ib, ic, id, itx, ity;
    int i0, i1, j0, j1;
};

bool inScissorX(const RasterTarget& target, double px) {
    return px >= target.scissorX && px < double(target.scissorX) + target.scissorW;
}

bool inScissorY(const RasterTarget& target, double py) {
    return py >= target.scissorY && py < double(target.scissorY) + target.scissorH;
}

// Any transform: every pixel of the bounding box is mapped back on its own.
void rasterizeGeneral(RasterTarget& target, const RasterQuad& q, const QuadFrame& f, Shading& shading) {
    const bool textured = q.texture.pixels && q.texture.width > 0 && q.texture.height > 0;
    for (int j = f.j0; j < f.j1; ++j) {
        const double py = j + 0.5;
        if (target.scissorEnabled && !inScissorY(target, py)) continue;
        for (int i = f.i0; i < f.i1; ++i) {
            const double px = i + 0.5;
            if (target.scissorEnabled && !inScissorX(target, px)) continue;
            const double nx = f.ia * px + f.ic * py + f.itx;
            const double ny = f.ib * px + f.id * py + f.ity;
            if (nx < f.x0 || nx >= f.x1 || ny < f.y0 || ny >= f.y1) continue;
            const std::uint8_t* texel = kSolidTexel;
            if (textured) {
                const double s = (nx - f.x0) / (double(f.x1) - f.x0);
                const double t = (ny - f.y0) / (double(f.y1) - f.y0);
                const double bu = q.quad.bl.texCoords.u + (q.quad.br.texCoords.u - q.quad.bl.texCoords.u) * s;
                const double bv = q.quad.bl.texCoords.v + (q.quad.br.texCoords.v - q.quad.bl.texCoords.v) * s;
                const double tu = q.quad.tl.texCoords.u + (q.quad.tr.texCoords.u - q.quad.tl.texCoords.u) * s;
                const double tv = q.quad.tl.texCoords.v + (q.quad.tr.texCoords.v - q.quad.tl.texCoords.v) * s;
                const double u = bu + (tu - bu) * t;
                const double v = bv + (tv - bv) * t;
                const int tx = clampToInt(std::floor(u * q.texture.width), q.texture.width - 1);
                const int ty = clampToInt(std::floor(v * q.texture.height), q.texture.height - 1);
                texel = q.texture.pixels + (std::size_t(ty) * q.texture.width + tx) * kChannels;
            }
            shading.apply(texel, target.pixels + (std::size_t(j) * target.width + i) * kChannels);
        }
    }
}

// Scales, flips and moves only: a pixel's node x depends on its column alone and its node y on its row,
// so both are worked out once a column and once a row, with the same arithmetic as the general case.
// Most quads of a frame are drawn here.
void rasterizeAxisAligned(RasterTarget& target, const RasterQuad& q, const QuadFrame& f, Shading& shading) {
    // Reused from quad to quad: a frame draws thousands.
    thread_local std::vector<std::size_t> pixelOffsets;
    thread_local std::vector<double> columnS;
    thread_local std::vector<std::size_t> texelOffsets;
    pixelOffsets.clear();
    columnS.clear();
    for (int i = f.i0; i < f.i1; ++i) {
        const double px = i + 0.5;
        if (target.scissorEnabled && !inScissorX(target, px)) continue;
        const double nx = f.ia * px + f.itx;
        if (nx < f.x0 || nx >= f.x1) continue;
        pixelOffsets.push_back(std::size_t(i) * kChannels);
        columnS.push_back((nx - f.x0) / (double(f.x1) - f.x0));
    }
    const std::size_t count = pixelOffsets.size();
    if (count == 0) return;
    const std::size_t* offsets = pixelOffsets.data();

    const bool textured = q.texture.pixels && q.texture.width > 0 && q.texture.height > 0;
    const Quad& c = q.quad;
    // u from the column alone and v from the row alone: the texture is not turned on the quad.
    const bool separable = c.bl.texCoords.u == c.tl.texCoords.u && c.br.texCoords.u == c.tr.texCoords.u &&
                           c.bl.texCoords.v == c.br.texCoords.v && c.tl.texCoords.v == c.tr.texCoords.v;
    if (textured && separable) {
        texelOffsets.resize(count);
        const float du = c.br.texCoords.u - c.bl.texCoords.u;
        for (std::size_t k = 0; k < count; ++k) {
            const double u = c.bl.texCoords.u + du * columnS[k];
            texelOffsets[k] =
                std::size_t(clampToInt(std::floor(u * q.texture.width), q.texture.width - 1)) * kChannels;
        }
    }
    const std::size_t* texels = texelOffsets.data();
    const double dv = double(c.tl.texCoords.v) - c.bl.texCoords.v;
    std::uint8_t cover[kChannels] = {};
    const bool covers = !textured && shading.coversWith(kSolidTexel, cover);
    const std::size_t rowBytes = std::size_t(target.width) * kChannels;
    const std::size_t texelRowBytes = std::size_t(q.texture.width) * kChannels;

    for (int j = f.j0; j < f.j1; ++j) {
        const double py = j + 0.5;
        if (target.scissorEnabled && !inScissorY(target, py)) continue;
        const double ny = f.id * py + f.ity;
        if (ny < f.y0 || ny >= f.y1) continue;
        std::uint8_t* row = target.pixels + std::size_t(j) * rowBytes;
        if (!textured) {
            // The columns are one run of the row, so a colour that covers is a plain fill.
            if (covers) {
                for (std::uint8_t *pixel = row + offsets[0], *end = row + offsets[count - 1] + kChannels;
                     pixel != end; pixel += kChannels)
                    std::memcpy(pixel, cover, kChannels);
                continue;
            }
            for (std::size_t k = 0; k < count; ++k)
                shading.apply(kSolidTexel, row + offsets[k]);
            continue;
        }
        const double t = (ny - f.y0) / (double(f.y1) - f.y0);
        if (separable) {
            const double v = c.bl.texCoords.v + dv * t;
            const int ty = clampToInt(std::floor(v * q.texture.height), q.texture.height - 1);
            const std::uint8_t* texelRow = q.texture.pixels + std::size_t(ty) * texelRowBytes;
            for (std::size_t k = 0; k < count; ++k)
                shading.apply(texelRow + texels[k], row + offsets[k]);
            continue;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const double s = columnS[k];
            const double bu = c.bl.texCoords.u + (c.br.texCoords.u - c.bl.texCoords.u) * s;
            const double bv = c.bl.texCoords.v + (c.br.texCoords.v - c.bl.texCoords.v) * s;
            const double tu = c.tl.texCoords.u + (c.tr.texCoords.u - c.tl.texCoords.u) * s;
            const double tv = c.tl.texCoords.v + (c.tr.texCoords.v - c.tl.texCoords.v) * s;
            const double u = bu + (tu - bu) * t;
            const double v = bv + (tv - bv) * t;
            const int tx = clampToInt(std::floor(u * q.texture.width), q.texture.width - 1);
            const int ty = clampToInt(std::floor(v * q.texture.height), q.texture.height - 1);
            shading.apply(q.texture.pixels + std::size_t(ty) * texelRowBytes + std::size_t(tx) * kChannels,
                          row + offsets[k]);
        }
    }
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
    QuadFrame f;
    f.x0 = std::min(q.quad.bl.vertex.x, q.quad.tr.vertex.x);
    f.x1 = std::max(q.quad.bl.vertex.x, q.quad.tr.vertex.x);
    f.y0 = std::min(q.quad.bl.vertex.y, q.quad.tr.vertex.y);
    f.y1 = std::max(q.quad.bl.vertex.y, q.quad.tr.vertex.y);
    if (!(f.x1 > f.x0) || !(f.y1 > f.y0)) return;
    const AffineTransform& m = q.nodeToTarget;
    const double det = double(m.a) * m.d - double(m.b) * m.c;
    if (det == 0.0 || !std::isfinite(det)) return;

    const Rect box = m.applyToRect(Rect(f.x0, f.y0, f.x1 - f.x0, f.y1 - f.y0));
    double minX = std::floor(box.getMinX()), maxX = std::ceil(box.getMaxX());
    double minY = std::floor(box.getMinY()), maxY = std::ceil(box.getMaxY());
    if (target.scissorEnabled) {
        minX = std::max(minX, std::floor(double(target.scissorX)));
        minY = std::max(minY, std::floor(double(target.scissorY)));
        maxX = std::min(maxX, std::ceil(double(target.scissorX) + target.scissorW));
        maxY = std::min(maxY, std::ceil(double(target.scissorY) + target.scissorH));
    }
    f.i0 = clampToInt(minX, target.width), f.i1 = clampToInt(maxX, target.width);
    f.j0 = clampToInt(minY, target.height), f.j1 = clampToInt(maxY, target.height);
    if (f.i0 >= f.i1 || f.j0 >= f.j1) return;

    f.ia = m.d / det, f.ib = -m.b / det, f.ic = -m.c / det, f.id = m.a / det;
    f.itx = -(f.ia * m.tx + f.ic * m.ty), f.ity = -(f.ib * m.tx + f.id * m.ty);
    Shading shading(q);
    // Without turn or shear the cross terms are zeros, which add nothing to a pixel's node position.
    if (m.b == 0 && m.c == 0)
        rasterizeAxisAligned(target, q, f, shading);
    else
        rasterizeGeneral(target, q, f, shading);
}

}  // namespace engine
