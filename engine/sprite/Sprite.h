// A textured rectangle node: a texture, the rectangle of it shown (optionally rotated in its sheet),
// flips, blend and the four-corner quad the rasteriser draws. Retains its texture and frame.
#pragma once

#include <string>

#include "engine/base/BlendFunc.h"
#include "engine/render/Quad.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// Declared only: no batch node is ever made, so getBatchNode() is always null.
class SpriteBatchNode;

class Sprite : public Node {
public:
    // Each returns null on failure.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    virtual void setSpriteFrame(SpriteFrame* frame);
    // A name missing from the frame cache leaves the sprite unchanged.
    virtual void setSpriteFrame(const std::string& name);
    // A frame of the current texture, rectangle, rotation, offset and untrimmed size.
    SpriteFrame* getSpriteFrame() const;

    virtual void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture; }
    // Content size becomes the rectangle's size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    SpriteBatchNode* getBatchNode() const { return nullptr; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    const Quad& getQuad() const { return _quad; }

    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

    ~Sprite() override;

protected:
    Sprite();

    // Writes the quad's texture coordinates for a rectangle in points of the current texture.
    virtual void setTextureCoords(const Rect& rectInPoints);
    // Subclasses that map rectangles to texture space their own way still share how a rotated frame
    // and the flips land on the quad's corners.
    void setQuadTexCoords(float left, float right, float top, float bottom);
    void updateVertices();

    Quad _quad;
    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffsetPositionFromCenter;
    bool _flippedX = false;
    bool _flippedY = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
