#include "engine/render/Image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/system/FileUtils.h"

namespace engine {

namespace {

constexpr std::size_t kPngSignatureSize = 8;
constexpr int kChannels = 4;

struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset) {
        png_error(png, "truncated PNG data");
    }
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

void quietWarning(png_structp, png_const_charp) {}

// Corrupt data is an expected input (downloads): refuse it without printing.
[[noreturn]] void quietError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Kept free of objects with destructors between setjmp and the last libpng call, so a longjmp out of
// libpng skips nothing that must run.
bool decodePng(const unsigned char* data, std::size_t size, std::vector<unsigned char>& pixels,
               std::vector<png_bytep>& rows, int& outWidth, int& outHeight) {
    if (size < kPngSignatureSize || png_sig_cmp(data, 0, kPngSignatureSize) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{data, size, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_set_user_limits(png, Image::kMaxSide, Image::kMaxSide);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    if (width == 0 || height == 0 || width > png_uint_32(Image::kMaxSide) ||
        height > png_uint_32(Image::kMaxSide)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * kChannels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    pixels.resize(std::size_t(width) * height * kChannels);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + std::size_t(y) * width * kChannels;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    outWidth = int(width);
    outHeight = int(height);
    return true;
}

void writeToFile(png_structp png, png_bytep data, png_size_t length) {
    if (std::fwrite(data, 1, length, static_cast<std::FILE*>(png_get_io_ptr(png))) != length)
        png_error(png, "short write");
}

void flushFile(png_structp png) {
    std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png)));
}

void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// The row pointers are made before libpng starts, so that a longjmp out of it skips no destructor.
bool writePng(const unsigned char* pixels, int width, int height, const PngLayout& layout,
              std::vector<png_bytep>& rows, void* io, png_rw_ptr write, png_flush_ptr flush) {
    rows.resize(std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const int stored = layout.bottomRowFirst ? height - 1 - y : y;
        rows[std::size_t(y)] = const_cast<png_bytep>(pixels + std::size_t(stored) * width * kChannels);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, io, write, flush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 layout.withoutAlpha ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.compressionLevel >= 0) {
        png_set_compression_level(png, layout.compressionLevel);
        // At the fast levels the filters' search costs more than it saves.
        if (layout.compressionLevel <= 3) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
    // The rows keep their fourth byte, which libpng leaves out.
    if (layout.withoutAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Image::Image() = default;
Image::~Image() = default;

bool Image::initWithImageFile(const std::string& path) {
    const Data data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) return false;
    return initWithImageData(data.getBytes(), data.getSize());
}

bool Image::initWithImageData(const unsigned char* data, std::size_t length) {
    if (!data || length == 0) return false;
    std::vector<unsigned char> pixels;
    std::vector<png_bytep> rows;
    int width = 0;
    int height = 0;
    if (!decodePng(data, length, pixels, rows, width, height)) return false;
    _pixels.swap(pixels);
    _width = width;
    _height = height;
    return true;
}

bool Image::initWithRawData(const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    _pixels.assign(rgba, rgba + std::size_t(width) * height * kChannels);
    _width = width;
    _height = height;
    return true;
}

void Image::getPixel(int x, int y, unsigned char rgba[4]) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        std::memset(rgba, 0, kChannels);
        return;
    }
    std::memcpy(rgba, _pixels.data() + (std::size_t(y) * _width + x) * kChannels, kChannels);
}

bool Image::saveToFile(const std::string& path) const {
    if (_pixels.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::vector<png_bytep> rows;
    const bool encoded =
        writePng(_pixels.data(), _width, _height, PngLayout{}, rows, file, writeToFile, flushFile);
    const bool closed = std::fclose(file) == 0;
    if (!(encoded && closed)) std::remove(path.c_str());
    return encoded && closed;
}

bool encodePng(const unsigned char* rgba, int width, int height, const PngLayout& layout,
               std::vector<unsigned char>& out) {
    if (!rgba || width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide)
        return false;
    std::vector<png_bytep> rows;
    const std::size_t start = out.size();
    if (writePng(rgba, width, height, layout, rows, &out, writeToMemory, flushNothing)) return true;
    out.resize(start);
    return false;
}

}  // namespace engine
