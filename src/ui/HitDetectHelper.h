// The pixel-exact hit test: whether a point of a sprite shows anything, found by drawing the sprite into
// a one-pixel render texture with the point on that pixel and reading the pixel back. Irregular pieces
// (cups, flavours, toppings) are picked by their visible shape, not their rectangle. The texture and the
// read node are made on first use and kept until the director goes.
#pragma once

#include "engine/base/Vec2.h"
#include "ui/PixelReadNode.h"

namespace engine {
class RenderTexture;
class Sprite;
}  // namespace engine

class HitDetectHelper {
public:
    // The pixel read of the hit test, with a flag that tells whether a read has happened since reset().
    class HitDetectHelperNode : public PixelReadNode {
    public:
        static HitDetectHelperNode* create(const engine::Vec2& pixelPoint);

        // Read flag off, pixel zero.
        void reset();
        void readPixel() override;
        bool getPixelRead() const { return m_pixelRead; }
        void setPixelRead(bool read) { m_pixelRead = read; }

    protected:
        HitDetectHelperNode() = default;

    private:
        bool m_pixelRead = false;
    };

    // `point` is in the sprite's own node space. True when any byte of the pixel drawn there is not 0,
    // so a clear pixel that keeps a colour still counts. The sprite's angles are ignored and its scale
    // kept; it is drawn alone, without its parents.
    static bool hitTest(engine::Sprite* sprite, const engine::Vec2& point);

private:
    static bool prepare();
    static void releaseShared();

    inline static engine::RenderTexture* s_texture = nullptr;
    inline static HitDetectHelperNode* s_node = nullptr;
};
