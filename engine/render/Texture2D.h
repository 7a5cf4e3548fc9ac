// A picture the renderer samples: RGBA8 pixels in stored row order (a PNG's rows top first, a render
// texture's bottom first) and the filtering flag. Owns its pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/render/Rasterizer.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    bool initWithImage(Image* image);
    // width × height RGBA8 pixels in the order they are to be sampled (v = 0 at the first row).
    bool initWithData(const std::uint8_t* rgba, int width, int height);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // Pixels divided by the director's content scale factor.
    Size getContentSize() const;
    Size getContentSizeInPixels() const { return Size(float(_width), float(_height)); }

    void setAliasTexParameters() { _aliased = true; }
    void setAntiAliasTexParameters() { _aliased = false; }
    bool isAliased() const { return _aliased; }
    // Pixels are kept unpremultiplied.
    bool hasPremultipliedAlpha() const { return false; }

    RasterSource getSource() const { return RasterSource{_pixels.data(), _width, _height}; }
    // Render textures draw into their texture directly.
    RasterTarget getTarget() { return RasterTarget{_pixels.data(), _width, _height}; }
    const std::vector<std::uint8_t>& getPixels() const { return _pixels; }

private:
    std::vector<std::uint8_t> _pixels;
    int _width = 0;
    int _height = 0;
    bool _aliased = false;
};

}  // namespace engine
