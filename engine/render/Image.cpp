#include "engine/render/Image.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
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

void putBigEndian(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void putChunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* data,
              std::size_t size) {
    putBigEndian(out, std::uint32_t(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putBigEndian(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Rows of a picture as a piece of one deflate stream: each row its filter byte (none) and its pixels.
// Pieces are made apart and put end to end: all but the last end on a byte boundary without ending the
// stream, and none refers back into another, so together they read as one.
struct Strip {
    int firstRow = 0;
    int rows = 0;
    bool last = false;
    std::vector<unsigned char> deflated;
    uLong adler = 0;
    uLong length = 0;
    bool ok = false;
};

void deflateStrip(const unsigned char* pixels, int width, int height, const PngLayout& layout, Strip& strip) {
    const int channels = layout.withoutAlpha ? 3 : kChannels;
    const std::size_t rowBytes = 1 + std::size_t(width) * channels;
    std::vector<unsigned char> scanlines(rowBytes * strip.rows);
    unsigned char* out = scanlines.data();
    for (int y = strip.firstRow; y < strip.firstRow + strip.rows; ++y) {
        const int stored = layout.bottomRowFirst ? height - 1 - y : y;
        const unsigned char* in = pixels + std::size_t(stored) * width * kChannels;
        *out++ = 0;
        if (channels == kChannels) {
            out = std::copy_n(in, std::size_t(width) * kChannels, out);
            continue;
        }
        for (int x = 0; x < width; ++x, in += kChannels)
            out = std::copy_n(in, 3, out);
    }
    strip.length = uLong(scanlines.size());
    strip.adler = adler32(adler32(0, nullptr, 0), scanlines.data(), uInt(scanlines.size()));

    z_stream stream{};
    const int level = layout.compressionLevel < 0 ? Z_DEFAULT_COMPRESSION : layout.compressionLevel;
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    // Room for what deflate may add to incompressible data, and the flush's empty block.
    strip.deflated.resize(deflateBound(&stream, strip.length) + 16);
    stream.next_in = scanlines.data();
    stream.avail_in = uInt(scanlines.size());
    stream.next_out = strip.deflated.data();
    stream.avail_out = uInt(strip.deflated.size());
    const int result = deflate(&stream, strip.last ? Z_FINISH : Z_SYNC_FLUSH);
    strip.ok = (strip.last ? result == Z_STREAM_END : result == Z_OK) && stream.avail_in == 0;
    strip.deflated.resize(strip.deflated.size() - stream.avail_out);
    deflateEnd(&stream);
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
    std::vector<unsigned char> png;
    if (!encodePng(_pixels.data(), _width, _height, PngLayout{}, png)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const bool closed = std::fclose(file) == 0;
    if (!(written && closed)) std::remove(path.c_str());
    return written && closed;
}

bool encodePng(const unsigned char* rgba, int width, int height, const PngLayout& layout,
               std::vector<unsigned char>& out) {
    if (!rgba || width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide)
        return false;
    // Bands of rows deflated side by side; the first on this thread.
    const int count = std::clamp(layout.threads, 1, height);
    std::vector<Strip> strips(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        strips[k].firstRow = int(std::int64_t(height) * k / count);
        strips[k].rows = int(std::int64_t(height) * (k + 1) / count) - strips[k].firstRow;
        strips[k].last = k == count - 1;
    }
    std::vector<std::future<void>> helpers;
    for (int k = 1; k < count; ++k)
        helpers.push_back(std::async(std::launch::async, deflateStrip, rgba, width, height, std::cref(layout),
                                     std::ref(strips[k])));
    deflateStrip(rgba, width, height, layout, strips[0]);
    for (std::future<void>& helper : helpers)
        helper.get();

    std::vector<unsigned char> idat;
    // The zlib header: deflate with a 32 KiB window; the check bits make it a multiple of 31.
    const unsigned char method = 0x78;
    const unsigned char flags = static_cast<unsigned char>(31 - (method * 256) % 31);
    idat.push_back(method);
    idat.push_back(flags);
    uLong adler = strips[0].adler;
    for (const Strip& strip : strips) {
        if (!strip.ok) return false;
        idat.insert(idat.end(), strip.deflated.begin(), strip.deflated.end());
        if (&strip != &strips[0]) adler = adler32_combine(adler, strip.adler, z_off_t(strip.length));
    }
    putBigEndian(idat, std::uint32_t(adler));

    static const unsigned char kSignature[kPngSignatureSize] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    putBigEndian(header, std::uint32_t(width));
    putBigEndian(header, std::uint32_t(height));
    // 8 bits a channel, RGB or RGBA, deflate, per-row filters, not interlaced.
    header.insert(header.end(), {8, static_cast<unsigned char>(layout.withoutAlpha ? 2 : 6), 0, 0, 0});
    out.insert(out.end(), kSignature, kSignature + kPngSignatureSize);
    putChunk(out, "IHDR", header.data(), header.size());
    putChunk(out, "IDAT", idat.data(), idat.size());
    putChunk(out, "IEND", nullptr, 0);
    return true;
}

}  // namespace engine
