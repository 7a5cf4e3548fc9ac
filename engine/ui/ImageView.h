// A picture widget. Adapting, its content size is the picture's; otherwise the picture is stretched
// over the size set. Owns its sprite, drawn with it but not a child.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // A missing picture leaves the view unchanged.
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _textureFile; }

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

    ~ImageView() override;

protected:
    ImageView();
    void onSizeChanged() override;

    Sprite* _image = nullptr;
    std::string _textureFile;
    bool _loaded = false;
};

}  // namespace engine::ui
