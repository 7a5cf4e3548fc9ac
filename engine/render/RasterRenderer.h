// The renderer with the rasteriser behind it: colour quads become quad commands and pixels can be read
// from the target bound while the queue runs. The screen capture draws through one; it owns its queue.
#pragma once

#include <cstdint>

#include "engine/render/Renderer.h"

namespace engine {

class RasterRenderer : public Renderer {
public:
    void addColorQuad(const AffineTransform& transform, const Size& size, const Color4B& color,
                      const BlendFunc& blend, float globalZOrder) override;
    // The target bound at this moment, pixels from its lower-left; zeros outside or with none.
    void readPixels(int x, int y, int width, int height, std::uint8_t* rgba) const;

    // Lets the director's plain renderer draw colour layers into render targets too.
    static void installColorQuadHook();
};

}  // namespace engine
