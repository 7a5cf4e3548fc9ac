// A push button: normal, pressed and disabled pictures chosen by its state, and a centred title
// label. Owns its picture sprites and title, which are drawn with it but are not its children.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace engine::ui {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& font);
    const std::string& getTitleFontName() const;
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const;
    Label* getTitleRenderer() const { return _title; }

    // The picture shown now: disabled when not bright, else pressed when highlighted, else normal; a
    // missing picture falls back to normal.
    Sprite* getShownRenderer() const;
    Sprite* getRendererNormal() const { return _normal; }
    Sprite* getRendererClicked() const { return _pressed; }
    Sprite* getRendererDisabled() const { return _disabled; }
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

    ~Button() override;

protected:
    Button();
    void onSizeChanged() override;

    Sprite* _normal = nullptr;
    Sprite* _pressed = nullptr;
    Sprite* _disabled = nullptr;
    Label* _title = nullptr;
    bool _hasNormal = false, _hasPressed = false, _hasDisabled = false;
};

}  // namespace engine::ui
