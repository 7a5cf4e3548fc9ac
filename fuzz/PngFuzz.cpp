// Pictures come from downloaded packs and banners: any bytes decode to a picture whose pixels fill its
// size, or to nothing, with what the decoder holds bounded whatever the chunks claim.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Image image;
    if (!image.initWithImageData(data, size)) return 0;
    const int width = image.getWidth();
    const int height = image.getHeight();
    if (width <= 0 || height <= 0 || width > engine::Image::kMaxSide || height > engine::Image::kMaxSide ||
        image.getDataLen() != std::size_t(width) * std::size_t(height) * 4) {
        std::abort();
    }
    return 0;
}
