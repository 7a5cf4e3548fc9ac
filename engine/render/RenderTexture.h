// An off-screen picture: what is visited between begin() and end() is drawn into its texture once the
// renderer executes its queue. Owns its texture (rows bottom first) and its sprite.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    // Points; pixels = points × content scale, truncated. Null when either side is 0.
    static RenderTexture* create(int width, int height);

    // Queues the binding of this target; the quads queued until end() draw into it.
    void begin();
    // Channels 0..1, stored as round(x × 255).
    void beginWithClear(float r, float g, float b, float a);
    // beginWithClear then end: the texture is cleared when the queue runs.
    void clear(float r, float g, float b, float a);
    void end();

    void setKeepMatrix(bool keep) { _keepMatrix = keep; }
    bool isKeepMatrix() const { return _keepMatrix; }
    // With it, pixel (i, j) is window pixel (rtBegin.x + i, rtBegin.y + j).
    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
    bool isAutoDraw() const { return _autoDraw; }

    // Shows the texture upright (flipped Y), as the render texture itself draws it.
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    Texture2D* getTexture() const { return _texture; }

    // Draws the picture as getSprite() shows it.
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

    ~RenderTexture() override;

protected:
    RenderTexture();
    bool initWithWidthAndHeight(int width, int height);

private:
    class TargetCommand : public RenderCommand {
    public:
        TargetCommand(RenderTexture* owner, Type type) : RenderCommand(type), _owner(owner) {}
        void execute(Renderer& renderer) override;
        void init(float globalZOrder) { _globalZOrder = globalZOrder; }

        bool clears = false;
        Color4B clearColor;

    private:
        RenderTexture* _owner;
    };

    Texture2D* _texture = nullptr;
    Sprite* _sprite = nullptr;
    TargetCommand _beginCommand{this, RenderCommand::Type::TARGET_BEGIN};
    TargetCommand _endCommand{this, RenderCommand::Type::TARGET_END};
    bool _keepMatrix = false;
    bool _virtualViewport = false;
    Vec2 _rtBegin;
    bool _autoDraw = false;
};

}  // namespace engine
