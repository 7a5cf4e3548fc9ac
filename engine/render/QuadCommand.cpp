/*
 * Hands out quad and scissor commands from static pools and carries them out against the raster
 * state. A command leaves its free list when obtained, is filled in, and puts itself back at the
 * end of execute, so its pointer must not be used after that. Scissor pushes and pops share one
 * stack of saved states and therefore have to execute as nested pairs.
 */
#include "engine/render/QuadCommand.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/CommandPool.h"
#include "engine/render/RasterState.h"

namespace engine {

namespace {

std::vector<std::unique_ptr<QuadCommand>>& pool() {
    static std::vector<std::unique_ptr<QuadCommand>> commands;
    return commands;
}

std::vector<QuadCommand*>& freeList() {
    static std::vector<QuadCommand*> commands;
    return commands;
}

CommandPool<ScissorCommand>& scissorPool() {
    static CommandPool<ScissorCommand> p;
    return p;
}

struct SavedScissor {
    bool enabled;
    Rect rect;
};

std::vector<SavedScissor>& scissorStack() {
    static std::vector<SavedScissor> stack;
    return stack;
}

// Rectangles that do not meet give a zero size, not a negative one: x ranges 0..10 and 20..30 give
// x0 = 20, x1 = 10 and width 0.
Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

}  // namespace

ScissorCommand* ScissorCommand::obtainPush(float globalZOrder, const Rect& worldRect) {
    ScissorCommand* command = scissorPool().obtain();
    command->_globalZOrder = globalZOrder;
    command->_rect = worldRect;
    command->_push = true;
    command->_inUse = true;
    return command;
}

// _rect keeps whatever an earlier use left in it; execute does not read it for a pop.
ScissorCommand* ScissorCommand::obtainPop(float globalZOrder) {
    ScissorCommand* command = scissorPool().obtain();
    command->_globalZOrder = globalZOrder;
    command->_push = false;
    command->_inUse = true;
    return command;
}

void ScissorCommand::execute(Renderer&) {
    if (_push) {
        const bool enclosed = raster::isScissorEnabled();
        // The state is saved even when the scissor is off, so the matching pop can turn it off
        // again. Inside an enclosing x range 0..100, a push of 50..150 clips to 50..100.
        scissorStack().push_back({enclosed, raster::getScissorRect()});
        raster::setScissor(true, enclosed ? intersection(raster::getScissorRect(), _rect) : _rect);
    } else if (!scissorStack().empty()) {
        const SavedScissor saved = scissorStack().back();
        scissorStack().pop_back();
        raster::setScissor(saved.enabled, saved.rect);
    }
    if (_inUse) {
        _inUse = false;
        scissorPool().giveBack(this);
    }
}

QuadCommand* QuadCommand::obtain() {
    QuadCommand* command = nullptr;
    if (!freeList().empty()) {
        command = freeList().back();
        freeList().pop_back();
    } else {
        // The pool holds pointers, so its growth does not move commands already handed out.
        pool().push_back(std::make_unique<QuadCommand>());
        command = pool().back().get();
    }
    command->_inUse = true;
    return command;
}

void QuadCommand::init(float globalZOrder, const AffineTransform& nodeToWorld, const RasterQuad& quad) {
    _globalZOrder = globalZOrder;
    _nodeToWorld = nodeToWorld;
    _quad = quad;
}

void QuadCommand::execute(Renderer&) {
    raster::drawQuad(_quad, _nodeToWorld);
    // The flag lets a command go back only once per obtain; listed twice, it would be given to two
    // callers at the same time.
    if (_inUse) {
        _inUse = false;
        freeList().push_back(this);
    }
}

RasterQuad makeColorQuad(const Size& size, const Color4B& color, const BlendFunc& blend) {
    RasterQuad quad;
    quad.quad.bl.vertex = Vec2(0, 0);
    quad.quad.br.vertex = Vec2(size.width, 0);
    quad.quad.tl.vertex = Vec2(0, size.height);
    quad.quad.tr.vertex = Vec2(size.width, size.height);
    quad.color = Color3B(color.r, color.g, color.b);
    // Alpha travels apart from the colour: (255, 0, 0, 128) becomes colour (255, 0, 0) with
    // opacity 128.
    quad.opacity = color.a;
    quad.blend = blend;
    return quad;
}

}  // namespace engine
