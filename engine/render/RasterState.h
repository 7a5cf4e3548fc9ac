// Where quads go while the renderer executes its queue: the stack of bound render-texture targets and,
// during a screen capture, the window buffer; plus the scissor. Process-wide; owns no pixels.
#pragma once

#include <cstdint>

#include "engine/base/AffineTransform.h"
#include "engine/base/Rect.h"
#include "engine/render/Rasterizer.h"

namespace engine::raster {

struct BoundTarget {
    RasterTarget target;
    // World points to the target's pixels.
    AffineTransform worldToPixels;
};

void pushTarget(const BoundTarget& target);
void popTarget();
// The innermost bound render texture, else the screen while a capture draws, else null (nothing drawn).
BoundTarget* currentTarget();
// The window buffer of a capture in progress; null ends it.
void setScreenTarget(BoundTarget* screen);

// Scissor in world points; writes outside are dropped while it is enabled.
void setScissor(bool enabled, const Rect& worldRect);
bool isScissorEnabled();
const Rect& getScissorRect();

// Reads from the current target (pixels from its lower-left; zeros outside or with no target).
void readPixels(int x, int y, int width, int height, std::uint8_t* rgba);

// Rasterises into the current target with the scissor applied; nothing without a target.
void drawQuad(RasterQuad quad, const AffineTransform& nodeToWorld);

}  // namespace engine::raster
