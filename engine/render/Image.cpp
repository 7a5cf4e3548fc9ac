#include "engine/render/Image.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/system/FileUtils.h"

namespace engine {

namespace {

constexpr std::size_t kPngSignatureSize = 8;
constexpr int kChannels = 4;
// What libpng itself may hold at once: its structures, zlib's window and a few rows of the widest
// picture come to well under 1 MiB; the pixels are ours.
constexpr std::size_t kDecoderBudget = std::size_t(4) << 20;

// libpng's allocations, counted against the budget (the bytes in use, libpng's memory pointer). Each
// block carries its size in front of it.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

png_voidp budgetedMalloc(png_structp png, png_alloc_size_t size) {
    auto* used = static_cast<std::size_t*>(png_get_mem_ptr(png));
    if (size > kDecoderBudget - *used) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(kBlockHeader + size));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    *used += size;
    return block + kBlockHeader;
}

void budgetedFree(png_structp png, png_voidp pointer) {
    if (!pointer) return;
    auto* block = static_cast<unsigned char*>(pointer) - kBlockHeader;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    *static_cast<std::size_t*>(png_get_mem_ptr(png)) -= size;
    std::free(block);
}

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
    std::size_t allocated = 0;
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning,
                                               &allocated, budgetedMalloc, budgetedFree);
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
    // Only the critical chunks and tRNS shape the pixels; text, palettes of suggestions, colour profiles
    // and the rest are skipped unread, whatever length they claim.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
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

bool encodePng(std::FILE* file, const unsigned char* pixels, int width, int height,
               std::vector<png_bytep>& rows) {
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
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    rows.resize(std::size_t(height));
    for (int y = 0; y < height; ++y) {
        rows[std::size_t(y)] = const_cast<png_bytep>(pixels + std::size_t(y) * width * kChannels);
    }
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
    const bool encoded = encodePng(file, _pixels.data(), _width, _height, rows);
    const bool closed = std::fclose(file) == 0;
    if (!(encoded && closed)) std::remove(path.c_str());
    return encoded && closed;
}

}  // namespace engine
