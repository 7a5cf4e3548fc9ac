#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

void Renderer::addCommand(RenderCommand* command) {
    if (command) _queue.push_back(command);
}

namespace {
Renderer::ColorQuadHook colorQuadHook = nullptr;
}

void Renderer::setColorQuadHook(ColorQuadHook hook) {
    colorQuadHook = hook;
}

void Renderer::addColorQuad(const AffineTransform& transform, const Size& size, const Color4B& color,
                            const BlendFunc& blend, float globalZOrder) {
    if (colorQuadHook) colorQuadHook(*this, transform, size, color, blend, globalZOrder);
}

void Renderer::render() {
    // Commands executed now may queue more (a forced render inside a custom command); those wait.
    std::vector<RenderCommand*> commands;
    commands.swap(_queue);
    executeRange(commands, 0, commands.size());
}

void Renderer::executeRange(std::vector<RenderCommand*>& commands, std::size_t begin, std::size_t end) {
    // A render target's block (begin .. matching end) sorts as one unit at its begin command's global z;
    // its inside is sorted on its own.
    struct Unit {
        std::size_t first;
        std::size_t last;  // one past the block
        float globalZ;
    };
    std::vector<Unit> units;
    for (std::size_t i = begin; i < end;) {
        std::size_t last = i + 1;
        if (commands[i]->getType() == RenderCommand::Type::TARGET_BEGIN) {
            int depth = 1;
            while (last < end && depth > 0) {
                const auto type = commands[last]->getType();
                if (type == RenderCommand::Type::TARGET_BEGIN) ++depth;
                if (type == RenderCommand::Type::TARGET_END) --depth;
                ++last;
            }
        }
        units.push_back({i, last, commands[i]->getGlobalZOrder()});
        i = last;
    }
    std::stable_sort(units.begin(), units.end(),
                     [](const Unit& a, const Unit& b) { return a.globalZ < b.globalZ; });
    for (const Unit& unit : units) {
        RenderCommand* head = commands[unit.first];
        head->execute(*this);
        if (head->getType() != RenderCommand::Type::TARGET_BEGIN) continue;
        const bool closed = unit.last - unit.first >= 2 &&
                            commands[unit.last - 1]->getType() == RenderCommand::Type::TARGET_END;
        const std::size_t innerEnd = closed ? unit.last - 1 : unit.last;
        executeRange(commands, unit.first + 1, innerEnd);
        if (closed) commands[unit.last - 1]->execute(*this);
    }
}

}  // namespace engine
