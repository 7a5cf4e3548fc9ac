// A panel: a widget with an optional background colour, clipping of its children to its rectangle and
// a stored layout type (children keep their positions). Owns its settings only.
#pragma once

#include "engine/base/BlendFunc.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };

    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type) { _colorType = type; }
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color) { _startColor = _endColor = color; }
    void setBackGroundColor(const Color3B& start, const Color3B& end) {
        _startColor = start;
        _endColor = end;
    }
    const Color3B& getBackGroundColor() const { return _startColor; }
    const Color3B& getBackGroundEndColor() const { return _endColor; }
    void setBackGroundColorOpacity(std::uint8_t opacity) { _colorOpacity = opacity; }
    std::uint8_t getBackGroundColorOpacity() const { return _colorOpacity; }
    virtual void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    virtual void setLayoutType(Type type) { _layoutType = type; }
    Type getLayoutType() const { return _layoutType; }

    // Both run the layout pass on this panel at once.
    void requestDoLayout();
    void forceDoLayout();

    void visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t flags) override;

protected:
    Layout();
    bool clipsDescendantTouches() const override { return _clippingEnabled; }
    // Children are visited here, between the background and the end of clipping.
    virtual void visitChildren(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags);

    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _startColor = Color3B::WHITE;
    Color3B _endColor = Color3B::WHITE;
    std::uint8_t _colorOpacity = 255;
    bool _clippingEnabled = false;
    Type _layoutType = Type::ABSOLUTE;
};

// Static helpers of the UI kit.
class Helper {
public:
    // For each child with a layout component, sizes and places it against node's content size, then
    // recurses into that child.
    static void doLayout(Node* node);
};

}  // namespace engine::ui
