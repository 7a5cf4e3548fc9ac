/*
 * Keeps the drawing state in one static object: a stack of bound targets, a fallback screen and
 * the scissor. Drawing and reading both ask currentTarget, which prefers the top of the stack. The
 * scissor stays in world units and is converted for the bound target at each draw, so pushing or
 * popping a target leaves it unchanged.
 */
#include "engine/render/RasterState.h"

#include <cstring>
#include <vector>

namespace engine::raster {

namespace {

struct State {
    std::vector<BoundTarget> stack;
    BoundTarget* screen = nullptr;
    bool scissorEnabled = false;
    Rect scissor;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void pushTarget(const BoundTarget& target) {
    state().stack.push_back(target);
}

void popTarget() {
    if (!state().stack.empty()) state().stack.pop_back();
}

// The result may point into the stack's storage, so it must not be kept across a pushTarget or
// popTarget.
BoundTarget* currentTarget() {
    State& s = state();
    if (!s.stack.empty()) return &s.stack.back();
    return s.screen;
}

// Only the pointer is stored: the screen has to outlive its use here, and null removes it.
void setScreenTarget(BoundTarget* screen) {
    state().screen = screen;
}

void setScissor(bool enabled, const Rect& worldRect) {
    state().scissorEnabled = enabled;
    state().scissor = worldRect;
}

bool isScissorEnabled() {
    return state().scissorEnabled;
}
const Rect& getScissorRect() {
    return state().scissor;
}

void readPixels(int x, int y, int width, int height, std::uint8_t* rgba) {
    if (!rgba || width <= 0 || height <= 0) return;
    BoundTarget* bound = currentTarget();
    if (!bound) {
        std::memset(rgba, 0, std::size_t(width) * std::size_t(height) * 4);
        return;
    }
    bound->target.readPixels(x, y, width, height, rgba);
}

void drawQuad(RasterQuad quad, const AffineTransform& nodeToWorld) {
    BoundTarget* bound = currentTarget();
    if (!bound) return;
    quad.nodeToTarget = AffineTransform::concat(nodeToWorld, bound->worldToPixels);
    // A copy, so the scissor set below applies to this draw alone.
    RasterTarget target = bound->target;
    const State& s = state();
    if (s.scissorEnabled) {
        const Rect r = bound->worldToPixels.applyToRect(s.scissor);
        target.scissorEnabled = true;
        target.scissorX = r.getMinX();
        target.scissorY = r.getMinY();
        target.scissorW = r.size.width;
        target.scissorH = r.size.height;
    }
    rasterizeQuad(target, quad);
}

}  // namespace engine::raster
