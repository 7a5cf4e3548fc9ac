// Decoded picture in memory: RGBA8, unpremultiplied, rows top first.
// Owns its pixel buffer; PNG is the only format read (through libpng) and written (our writer over zlib).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Image : public Ref {
public:
    // Width and height above this are refused as corrupt or hostile.
    static constexpr int kMaxSide = 8192;

    Image();
    ~Image() override;

    // The file is found through FileUtils, so downloaded packs override built-in pictures.
    bool initWithImageFile(const std::string& path);
    // PNG bytes in memory (downloaded banners). Palette, grey and 16-bit data become RGBA8.
    bool initWithImageData(const unsigned char* data, std::size_t length);
    // Copies width × height RGBA8 pixels, rows top first.
    bool initWithRawData(const unsigned char* rgba, int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const unsigned char* getData() const { return _pixels.data(); }
    std::size_t getDataLen() const { return _pixels.size(); }
    // RGBA of pixel (x, y) counted from the top-left corner; zeros outside.
    void getPixel(int x, int y, unsigned char rgba[4]) const;

    // Writes an RGBA PNG; false when the file cannot be written.
    bool saveToFile(const std::string& path) const;

private:
    std::vector<unsigned char> _pixels;
    int _width = 0;
    int _height = 0;
};

// How raw RGBA8 pixels go into a PNG: rows bottom first (as the rasteriser draws them), alpha left out
// (a screen is opaque), zlib's level (1 is the fastest; below 0 zlib's own default), and how many threads
// deflate bands of rows side by side.
struct PngLayout {
    bool bottomRowFirst = false;
    bool withoutAlpha = false;
    int compressionLevel = -1;
    int threads = 1;
};

// The PNG of width × height RGBA8 pixels, appended to out; false (out as it was) when it cannot be made.
bool encodePng(const unsigned char* rgba, int width, int height, const PngLayout& layout,
               std::vector<unsigned char>& out);

}  // namespace engine
