/*
 * Turns colour rectangles into pooled quad commands through one helper, which serves both the
 * override and the hook installed on the base Renderer. Adding a rectangle only queues it; the
 * drawing happens when its command executes.
 */
#include "engine/render/RasterRenderer.h"

#include "engine/render/QuadCommand.h"
#include "engine/render/RasterState.h"

namespace engine {

namespace {
// Takes the renderer as an argument, so the command joins the queue of whichever renderer was
// passed.
void queueColorQuad(Renderer& renderer, const AffineTransform& transform, const Size& size,
                    const Color4B& color, const BlendFunc& blend, float globalZOrder) {
    QuadCommand* command = QuadCommand::obtain();
    command->init(globalZOrder, transform, makeColorQuad(size, color, blend));
    renderer.addCommand(command);
}
}  // namespace

void RasterRenderer::addColorQuad(const AffineTransform& transform, const Size& size, const Color4B& color,
                                  const BlendFunc& blend, float globalZOrder) {
    queueColorQuad(*this, transform, size, color, blend, globalZOrder);
}

void RasterRenderer::installColorQuadHook() {
    Renderer::setColorQuadHook(&queueColorQuad);
}

void RasterRenderer::readPixels(int x, int y, int width, int height, std::uint8_t* rgba) const {
    raster::readPixels(x, y, width, height, rgba);
}

}  // namespace engine
