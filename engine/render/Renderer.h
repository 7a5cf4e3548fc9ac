// The command queue that visit fills and render() executes: within each render target the commands run
// in queue order, stably sorted by global z. Commands are owned by whoever queued them.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/Size.h"

namespace engine {

class Renderer;

class RenderCommand {
public:
    enum class Type { CUSTOM, QUAD, TARGET_BEGIN, TARGET_END };

    Type getType() const { return _type; }
    float getGlobalZOrder() const { return _globalZOrder; }
    virtual void execute(Renderer& renderer) = 0;
    virtual ~RenderCommand() = default;

protected:
    explicit RenderCommand(Type type) : _type(type) {}

    Type _type;
    float _globalZOrder = 0;
};

// Runs func when executed. Its owner keeps it alive until the queue has run.
class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::CUSTOM) {}
    void init(float globalZOrder) { _globalZOrder = globalZOrder; }
    void execute(Renderer&) override {
        if (func) func();
    }

    std::function<void()> func;
};

class Renderer {
public:
    Renderer() = default;
    virtual ~Renderer() = default;

    void addCommand(RenderCommand* command);
    // Executes and empties the queue (also mid-frame, when the game forces it).
    virtual void render();
    std::size_t getQueuedCommandCount() const { return _queue.size(); }

    // A solid rectangle (0, 0, size) in the space given by transform. The rasteriser draws it; without it
    // nothing is queued.
    virtual void addColorQuad(const AffineTransform& transform, const Size& size, const Color4B& color,
                              const BlendFunc& blend, float globalZOrder);

    // How a plain renderer queues colour quads once a rasteriser is linked in; the rasteriser installs it
    // when the first render target is made, so the core never depends on the drawing code.
    using ColorQuadHook = void (*)(Renderer& renderer, const AffineTransform& transform, const Size& size,
                                   const Color4B& color, const BlendFunc& blend, float globalZOrder);
    static void setColorQuadHook(ColorQuadHook hook);

private:
    void executeRange(std::vector<RenderCommand*>& commands, std::size_t begin, std::size_t end);

    std::vector<RenderCommand*> _queue;
};

}  // namespace engine
