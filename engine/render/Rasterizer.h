// The software rasteriser: draws textured or solid quads into an RGBA8 buffer with exact, documented
// rules (pixel-centre coverage, nearest texels, blend in double). Owns nothing: targets are views.
#pragma once

#include <cstdint>

#include "engine/base/AffineTransform.h"
#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/render/Quad.h"

namespace engine {

// A writable RGBA8 picture, rows bottom first (pixel (0, 0) is the lower-left corner).
struct RasterTarget {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool scissorEnabled = false;
    // In the target's pixels: writes only where x ≤ i + 0.5 < x + w and likewise for j.
    float scissorX = 0, scissorY = 0, scissorW = 0, scissorH = 0;

    void clear(const Color4B& color);
    // Copies w × h pixels from (x, y), rows bottom first; pixels outside the target read as zeros.
    void readPixels(int x, int y, int w, int h, std::uint8_t* rgba) const;
};

// A readable RGBA8 picture, in stored row order (v = 0 is row 0).
struct RasterSource {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

struct RasterQuad {
    // Node space to the target's pixels.
    AffineTransform nodeToTarget;
    Quad quad;
    // No pixels: a solid quad of the colour.
    RasterSource texture;
    Color3B color = Color3B::WHITE;
    std::uint8_t opacity = 255;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    bool greyscale = false;
};

void rasterizeQuad(RasterTarget& target, const RasterQuad& quad);

}  // namespace engine
