// A queued rectangle for the rasteriser: a sprite's quad or a solid colour, with its world transform.
// Commands come from a reusable pool, so a node drawn twice before the queue runs queues two commands.
#pragma once

#include "engine/render/Rasterizer.h"
#include "engine/render/Renderer.h"

namespace engine {

class QuadCommand : public RenderCommand {
public:
    // A pooled command, returned to the pool once executed.
    static QuadCommand* obtain();

    void init(float globalZOrder, const AffineTransform& nodeToWorld, const RasterQuad& quad);
    void execute(Renderer& renderer) override;

    const RasterQuad& getQuad() const { return _quad; }
    const AffineTransform& getTransform() const { return _nodeToWorld; }

    QuadCommand() : RenderCommand(Type::QUAD) {}

private:
    AffineTransform _nodeToWorld;
    RasterQuad _quad;
    bool _inUse = false;
};

// Narrows the scissor to a world rectangle (within the enclosing one) or restores the enclosing one.
// Pooled like quads: clipping nodes queue one pair per visit.
class ScissorCommand : public RenderCommand {
public:
    static ScissorCommand* obtainPush(float globalZOrder, const Rect& worldRect);
    static ScissorCommand* obtainPop(float globalZOrder);
    void execute(Renderer& renderer) override;

    ScissorCommand() : RenderCommand(Type::CUSTOM) {}

private:
    Rect _rect;
    bool _push = true;
    bool _inUse = false;
};

// A solid rectangle (0, 0, size) as a quad.
RasterQuad makeColorQuad(const Size& size, const Color4B& color, const BlendFunc& blend);

}  // namespace engine
