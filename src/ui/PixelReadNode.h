// A node whose drawing reads one RGBA pixel of the render target bound at that moment: drawn after a
// sprite into a render texture, it tells what the sprite left at that pixel. Owns its read command.
#pragma once

#include <cstdint>

#include "engine/base/Vec2.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

class PixelReadNode : public engine::Node {
public:
    static constexpr unsigned PIXEL_BYTES = 4;

    // The point is in window pixels. Null on failure.
    static PixelReadNode* create(const engine::Vec2& pixelPoint);

    // Queues the read at this node's global z; it runs when the renderer executes its queue.
    void draw(engine::Renderer* renderer, const engine::AffineTransform& transform,
              std::uint32_t flags) override;
    // Reads the pixel from the target bound now (zeros without one).
    virtual void readPixel();

    // Byte i of the last read (0 red, 1 green, 2 blue, 3 alpha); 0 for any other i.
    std::uint8_t getPixelValue(unsigned i) const { return i < PIXEL_BYTES ? m_pixel[i] : 0; }
    const engine::Vec2& getPixelPoint() const { return m_pixelPoint; }
    void setPixelPoint(const engine::Vec2& point) { m_pixelPoint = point; }

protected:
    PixelReadNode() = default;
    bool initWithPoint(const engine::Vec2& pixelPoint);

    engine::Vec2 m_pixelPoint;
    std::uint8_t m_pixel[PIXEL_BYTES] = {};
    engine::CustomCommand m_command;
};
