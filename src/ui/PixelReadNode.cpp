/*
 * Defers a one-pixel read to the renderer: draw() only queues the command, and readPixel() fills
 * the buffer when the queue runs, so until then the getters return the previous bytes.
 */
#include "ui/PixelReadNode.h"

#include <new>

#include "engine/render/Factory.h"
#include "engine/render/RasterState.h"

PixelReadNode* PixelReadNode::create(const engine::Vec2& pixelPoint) {
    return engine::finishCreate(new (std::nothrow) PixelReadNode,
                                [&](PixelReadNode* node) { return node->initWithPoint(pixelPoint); });
}

bool PixelReadNode::initWithPoint(const engine::Vec2& pixelPoint) {
    if (!Node::init()) return false;
    m_pixelPoint = pixelPoint;
    m_command.func = [this] { readPixel(); };
    return true;
}

void PixelReadNode::draw(engine::Renderer* renderer, const engine::AffineTransform&, std::uint32_t) {
    m_command.init(getGlobalZOrder());
    renderer->addCommand(&m_command);
}

void PixelReadNode::readPixel() {
    // Fractions are cut off: x = 12.9 reads column 12.
    engine::raster::readPixels(int(m_pixelPoint.x), int(m_pixelPoint.y), 1, 1, m_pixel);
}
