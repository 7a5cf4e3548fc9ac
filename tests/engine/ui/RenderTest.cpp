// Pictures, sprites and the rasteriser: PNG decoding, sheets and quads, render textures, the one-pixel
// hit test and the screen capture.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/RasterState.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/ParticleSystemQuad.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/system/FileUtils.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Vec2;
using Pixel = std::array<int, 4>;

// Components run red, green, blue, alpha. kClear is zero in all four, so it differs from {255, 0,
// 0, 0}, a pixel that is fully transparent but still carries colour; several tests depend on
// telling these two apart.
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kClear{0, 0, 0, 0};

// The components are ints, not bytes, so to_string prints them as numbers in failure messages.
std::string show(const Pixel& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

// Pixel (x, y) of a render texture, counted from its lower-left corner.
Pixel pixelOf(engine::RenderTexture* rt, int x, int y) {
    // Reads the bytes directly with no bounds check, so x and y must lie inside the texture and
    // the renderer must already have drawn into it. Rows are stored bottom first with four bytes
    // per pixel: in a texture 4 wide, pixel (3, 1) starts at byte (1 × 4 + 3) × 4 = 28.
    const engine::Texture2D* texture = rt->getTexture();
    const std::uint8_t* p = texture->getPixels().data() + (std::size_t(y) * texture->getPixelsWide() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// One PNG chunk: its length (the true one unless `claimed` is given), type, data and CRC.
std::string pngChunk(const std::string& type, const std::string& data, std::uint32_t claimed = 0) {
    // Zero stands for "use the true size", so a false claim has to be a nonzero number.
    const std::uint32_t length = claimed ? claimed : std::uint32_t(data.size());
    // PNG stores integers with the most significant byte first: a claim of 0x7FFFFFFF becomes the
    // bytes 7F FF FF FF.
    std::string chunk = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    const std::string body = type + data;
    // The CRC covers the type and the data but not the length, so a chunk with a false length
    // still carries a CRC that matches the data it really brings.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    return chunk + body + std::string{char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
}

// The IHDR chunk takes 25 bytes: 4 of length, 4 of type, 13 of data and 4 of CRC. Other chunks can
// be spliced in from byte 33 on.
constexpr std::size_t kPngHeaderEnd = 8 + 25;  // the signature and the IHDR chunk

// The value is a high-water mark that never falls, in kilobytes on Linux. The difference of two
// readings therefore shows only growth beyond the earlier peak, and memory that was taken and
// given back in between still counts.
long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Adds to the UI fixture a way to draw one sprite by itself, so that a test can compare exact
// pixels without a scene or a frame loop.
class RenderTest : public qor::test::UiFixture {
protected:
    engine::Renderer* renderer() const { return engine::Director::getInstance()->getRenderer(); }

    // Draws the sprite alone into a fresh transparent render texture of w × h points, at once.
    engine::RenderTexture* drawAlone(engine::Sprite* sprite, int w, int h) {
        // The sprite is visited between begin and end so that its drawing goes to this texture,
        // and render() runs before the return so that pixelOf can read the result straight away.
        // The texture is not retained here; a caller that keeps it beyond the test body's
        // immediate use must retain it, as PixelProbe does with its own.
        engine::RenderTexture* rt = engine::RenderTexture::create(w, h);
        rt->beginWithClear(0, 0, 0, 0);
        sprite->visit();
        rt->end();
        renderer()->render();
        return rt;
    }
};

// Compares the first row of three differently stored pictures with RGBA values, then feeds the
// decoder input that it has to refuse. The last pixel of hit.png is the telling one:
// premultiplying by its alpha of 0 would turn {255, 0, 0, 0} into clear black.
TEST_F(RenderTest, ImagesDecodeToRgbaAndCorruptDataIsRefused) {
    struct Case {
        const char* file;
        std::vector<Pixel> firstRow;
    };
    const std::vector<Case> cases = {
        {"hit.png", {kRed, kRed, kClear, {255, 0, 0, 0}}},
        {"palette.png", {kRed, kBlue}},
        {"grey16.png", {{0, 0, 0, 255}, kWhite}},
    };
    for (const Case& c : cases) {
        engine::Image image;
        // An assertion rather than an expectation, so that no pixel is read from an image that
        // failed to decode.
        ASSERT_TRUE(image.initWithImageFile(c.file))
            << c.file << " should decode; found at \""
            << engine::FileUtils::getInstance()->fullPathForFilename(c.file) << "\" from " << fixturesDir();
        for (std::size_t x = 0; x < c.firstRow.size(); ++x) {
            std::uint8_t rgba[4];
            image.getPixel(int(x), 0, rgba);
            const Pixel got{rgba[0], rgba[1], rgba[2], rgba[3]};
            EXPECT_EQ(got, c.firstRow[x])
                << c.file << " pixel " << x << ": expected " << show(c.firstRow[x]) << ", got " << show(got)
                << " (data must stay unpremultiplied RGBA8)";
        }
    }
    engine::Image broken;
    EXPECT_FALSE(broken.initWithImageFile("broken.png")) << "a truncated PNG must be refused, not half-read";
    EXPECT_FALSE(broken.initWithImageFile("missing.png"));
    EXPECT_FALSE(broken.initWithImageFile("huge.png")) << "a side above 8192 pixels is refused";
    // sizeof counts the terminating zero too, so 11 bytes are passed. The length is not the point:
    // the leading bytes are not the PNG signature.
    const unsigned char notPng[] = "GIF89a....";
    EXPECT_FALSE(broken.initWithImageData(notPng, sizeof notPng)) << "only PNG is read";
    // The texture cache has to pass the decoder's refusal on as a null texture.
    EXPECT_EQ(engine::Director::getInstance()->getTextureCache()->addImage("broken.png"), nullptr);
}

// Works in two halves: pictures cut short inside a chunk with a huge claimed length must fail
// without much memory being used, and a complete picture carrying the same kinds of chunk must
// decode to the same pixels as the bare one.
TEST_F(RenderTest, AncillaryChunksAreSkippedWhateverLengthTheyClaim) {
    const engine::Data plain = engine::FileUtils::getInstance()->getDataFromFile("hit.png");
    ASSERT_FALSE(plain.isNull());
    const std::string hit(reinterpret_cast<const char*>(plain.getBytes()), plain.getSize());
    const std::string signature = hit.substr(0, 8);
    // The explicit length of 13 is needed because the data starts with a zero byte, where a plain
    // C string would end. The fields are width 2, height 2, 8 bits per channel and colour type 6,
    // which is RGBA.
    const std::string header2x2 = pngChunk("IHDR", std::string("\0\0\0\2\0\0\0\2\x08\x06\0\0\0", 13));

    // Taken after hit.png has been loaded, so that reading the file is not counted as growth.
    const long before = peakResidentKb();
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT"}) {
        // 57 bytes: a 2 × 2 header, then a chunk that says 2 GiB follow and brings 16.
        const std::string claim = pngChunk(type, std::string("k\0", 2) + std::string(14, 'A'), 0x7FFFFFFF);
        // Keeps the chunk's length, type and 16 data bytes and drops its CRC: 8 of signature + 25
        // of header + 24 of chunk = 57 bytes.
        const std::string hostile = signature + header2x2 + claim.substr(0, 8 + 16);
        ASSERT_EQ(hostile.size(), 57u);
        engine::Image image;
        EXPECT_FALSE(
            image.initWithImageData(reinterpret_cast<const unsigned char*>(hostile.data()), hostile.size()))
            << "a picture cut short inside its " << type << " chunk must be refused";
    }
    // Kilobytes to MiB. One reading after the loop covers all four attempts, since the peak keeps
    // the largest of them; the limit of 64 MiB leaves room for ordinary growth yet is far below
    // the 2 GiB claimed.
    const long grownMb = (peakResidentKb() - before) / 1024;
    EXPECT_LT(grownMb, 64) << "refusing four 57-byte pictures raised the peak memory by " << grownMb
                           << " MiB: a chunk's claimed length was allocated before it was read";

    // The same chunks in full, one of them larger than what the decoder may hold, change nothing.
    const std::string big(std::size_t(8) << 20, 'x');
    // Splices the extra chunks between the original IHDR, bytes 8 to 32, and everything that
    // followed it. The zTXt payload is deliberately not a zlib stream, so a decoder that tried to
    // inflate it instead of skipping it would fail here, and one that applied gAMA could change
    // the colours.
    const std::string decorated =
        signature + hit.substr(8, kPngHeaderEnd - 8) + pngChunk("tEXt", "Comment\0" + big) +
        pngChunk("zTXt", std::string("k\0\0", 3) + "not zlib") +
        pngChunk("iTXt", std::string("k\0\0\0\0\0", 6) + "text") +
        pngChunk("sPLT", std::string("s\0\x08", 3) + "rgbaff") +
        pngChunk("gAMA", std::string("\0\0\xB1\x8F", 4)) + hit.substr(kPngHeaderEnd);
    engine::Image expected, image;
    ASSERT_TRUE(expected.initWithImageData(plain.getBytes(), plain.getSize()));
    ASSERT_TRUE(
        image.initWithImageData(reinterpret_cast<const unsigned char*>(decorated.data()), decorated.size()))
        << "a valid picture with text, palette suggestions and gamma must still decode";
    // Compares the whole decoded buffers, not samples, against the undecorated picture.
    EXPECT_EQ(std::vector<unsigned char>(image.getData(), image.getData() + image.getDataLen()),
              std::vector<unsigned char>(expected.getData(), expected.getData() + expected.getDataLen()))
        << "the skipped chunks must not change the pixels";
}

// Encodes a tiny picture under several layouts and decodes it again with engine::Image, so the
// encoder is checked through the decoder and not against fixed bytes.
TEST_F(RenderTest, PicturesEncodeToPngInMemoryInEitherRowOrderWithOrWithoutAlpha) {
    // Two rows of two pixels, stored bottom row first as the rasteriser draws them.
    const std::vector<std::uint8_t> drawn = {0,   0, 255, 255, 255, 255, 255, 128,  // bottom: blue, white
                                             255, 0, 0,   255, 0,   255, 0,   64};  // top: red, green
    struct Case {
        const char* name;
        engine::PngLayout layout;
        Pixel topLeft, bottomRight;
    };
    // The first flag says that the data starts with the bottom row, the second drops alpha.
    // Unflipped, the stored first row ends up on top, so blue is top-left; flipped, red is.
    // Without alpha the white pixel's 128 reads back as 255.
    const Case cases[] = {
        {"as stored", {false, false, -1}, kBlue, {0, 255, 0, 64}},
        {"bottom row first, fast", {true, false, 1}, kRed, {255, 255, 255, 128}},
        {"bottom row first, opaque", {true, true, 1}, kRed, kWhite},
    };
    for (const Case& c : cases) {
        // The buffer starts with one foreign byte to prove that the encoder appends. Decoding must
        // then begin at png.data() + 1, since the signature has to come first.
        std::vector<unsigned char> png = {'x'};
        ASSERT_TRUE(engine::encodePng(drawn.data(), 2, 2, c.layout, png)) << c.name;
        EXPECT_EQ(png[0], 'x') << c.name << ": the PNG is appended to what the buffer held";
        engine::Image image;
        ASSERT_TRUE(image.initWithImageData(png.data() + 1, png.size() - 1)) << c.name << ": should decode";
        std::uint8_t rgba[4];
        image.getPixel(0, 0, rgba);
        EXPECT_EQ((Pixel{rgba[0], rgba[1], rgba[2], rgba[3]}), c.topLeft) << c.name << ": the top-left pixel";
        image.getPixel(1, 1, rgba);
        EXPECT_EQ((Pixel{rgba[0], rgba[1], rgba[2], rgba[3]}), c.bottomRight)
            << c.name << ": the bottom-right pixel";
    }
    // Bands of rows deflated on threads of their own read back as one picture, however many bands.
    srand48(20260101);
    // 9 × 7 pixels of 4 bytes, 252 bytes in all. The fixed seed makes the noise the same on every
    // run, so a failure can be repeated.
    std::vector<std::uint8_t> noise(9 * 7 * 4);
    // drand48 lies in [0, 1), so the cast gives 0 to 3 and the byte becomes 0, 85, 170 or 255.
    for (std::uint8_t& byte : noise)
        byte = std::uint8_t(drand48() * 4) * 85;
    // Measured against 7 rows, the counts give a single band, bands that cannot be equal, one row
    // for each thread, and more threads than there are rows.
    for (int threads : {1, 3, 7, 20}) {
        std::vector<unsigned char> png;
        ASSERT_TRUE(engine::encodePng(noise.data(), 9, 7, {false, false, 1, threads}, png)) << threads;
        engine::Image image;
        ASSERT_TRUE(image.initWithImageData(png.data(), png.size())) << threads << " threads: should decode";
        EXPECT_TRUE(std::equal(noise.begin(), noise.end(), image.getData()))
            << "deflated in " << threads << " bands, the picture should read back as it was";
    }

    // A zero width must fail and leave the output buffer as it was, here empty.
    std::vector<unsigned char> none;
    EXPECT_FALSE(engine::encodePng(drawn.data(), 0, 2, {}, none)) << "a picture without pixels has no PNG";
    EXPECT_TRUE(none.empty());
}

// Follows one trimmed and rotated frame from the sheet to the sprite's quad, then checks that a
// missing name changes nothing and that unloading one sheet leaves the other's frames in place.
TEST_F(RenderTest, SheetFramesIncludingRotatedOnesGiveTheDocumentedQuad) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("sheet.plist");
    frames->addSpriteFramesWithFile("sheet3.plist");
    ASSERT_TRUE(frames->isSpriteFramesWithFileLoaded("sheet.plist"));
    ASSERT_NE(frames->getSpriteFrameByName("sheet3/right.png"), nullptr) << "format 3 sheets should load";
    EXPECT_EQ(frames->getSpriteFrameByName("sheet/none.png"), nullptr);

    engine::Sprite* rotated = engine::Sprite::createWithSpriteFrameName("sheet/b.png");
    ASSERT_NE(rotated, nullptr);
    EXPECT_TRUE(rotated->isTextureRectRotated());
    EXPECT_EQ(rotated->getContentSize(), engine::Size(6, 2)) << "content size is the untrimmed size";
    // A reference to the sprite's own quad, so these checks come before the later setSpriteFrame
    // call.
    const engine::Quad& q = rotated->getQuad();
    // Rect (4, 0, 2, 4) stored rotated on an 8 × 4 texture: u 4/8..(4+4)/8, v 0..2/4.
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, 0.5f);
    // Because the frame is stored rotated, going up the sprite moves along u, from 0.5 at bl to
    // 1.0 at tl, while going right moves along v, from 0 at bl to 0.5 at br. An unrotated frame
    // would have u and v the other way round.
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 0.0f);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 1.0f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, 0.5f);
    // ox = (6 − 2)/2 + offset 1, oy = (2 − 4)/2.
    EXPECT_EQ(q.bl.vertex, Vec2(3, -1));
    // The lower-left corner (3, -1) plus the trimmed size of 2 × 4 gives (5, 3).
    EXPECT_EQ(q.tr.vertex, Vec2(5, 3));

    rotated->setSpriteFrame("sheet/none.png");
    EXPECT_TRUE(rotated->isTextureRectRotated()) << "a missing frame name must leave the sprite unchanged";

    frames->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(frames->getSpriteFrameByName("sheet/a.png"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("sheet3/right.png"), nullptr) << "only that sheet's frames go";
}

// Writes a sheet with one frame per case to a temporary file and loads it through the cache, so
// the numbers take the same way through the text parser as those of any other sheet.
TEST_F(RenderTest, SheetFramesWithNumbersBeyondAnyTextureAreRefused) {
    struct Case {
        const char* name;
        const char* frame;
        const char* offset;
        const char* sourceSize;
        bool kept;
    };
    // The limit of 8192 is inclusive and holds for negative numbers too, which is why a width of
    // -8192 is kept while 8192.5 is refused. 1e39 is a valid decimal but lies above the largest
    // float, about 3.4e38, so it cannot be held as a finite float.
    const std::vector<Case> cases = {
        {"plain", "{{0,0},{4,4}}", "{0,0}", "{4,4}", true},
        {"at the largest texture's edges", "{{8192,0},{-8192,4}}", "{-8192,8192}", "{8192,8192}", true},
        {"origin 1e30", "{{1e30,0},{4,4}}", "{0,0}", "{4,4}", false},
        {"width +inf", "{{0,0},{+inf,4}}", "{0,0}", "{4,4}", false},
        {"offset -nan", "{{0,0},{4,4}}", "{-nan,0}", "{4,4}", false},
        {"source size overflowing float", "{{0,0},{4,4}}", "{0,0}", "{1e39,4}", false},
        {"just past the largest texture", "{{0,8192.5},{4,4}}", "{0,0}", "{4,4}", false},
    };
    engine::ValueMap frames;
    for (const Case& c : cases) {
        frames[c.name] = engine::Value(engine::ValueMap{{"frame", engine::Value(c.frame)},
                                                        {"offset", engine::Value(c.offset)},
                                                        {"sourceSize", engine::Value(c.sourceSize)}});
    }
    const std::string sheet = tempDir() + "/odd.plist";
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(
        {{"frames", engine::Value(frames)},
         {"metadata", engine::Value(engine::ValueMap{{"format", engine::Value(2)}})}},
        sheet));
    auto* cache = engine::SpriteFrameCache::getInstance();
    // The metadata written above names no texture, so the picture is given explicitly.
    cache->addSpriteFramesWithFile(sheet, "quad.png");
    for (const Case& c : cases) {
        EXPECT_EQ(cache->getSpriteFrameByName(c.name) != nullptr, c.kept)
            << "frame \"" << c.name << "\" should be " << (c.kept ? "kept" : "refused when the sheet is read")
            << ": no texture is larger than 8192 pixels, and numbers past it reach the rasteriser";
    }
    // The cache is a shared instance, so the frames are taken out again once they have been
    // checked.
    cache->removeSpriteFramesFromFile(sheet);
}

// Converting a float outside the range of int to int is undefined in C++, so each case puts the
// sprite's box far outside that range or makes it non-finite, and counts the pixels that were
// touched.
TEST_F(RenderTest, QuadsBeyondTheRangeOfIntDrawNothingOrCoverTheTarget) {
    const float huge = 1e30f;
    struct Case {
        const char* name;
        Vec2 position;
        float scale;
        int drawn;  // of the 16 pixels
    };
    // A huge but finite scale about (2, 2) reaches past every edge of the target and so fills all
    // 16 pixels, while an infinite scale has no usable box and must draw nothing. NaN compares
    // false with everything, so range checks alone can let it through.
    const std::vector<Case> cases = {
        {"placed at 1e30", Vec2(huge, huge), 1, 0},
        {"placed at -1e30", Vec2(-huge, 2), 1, 0},
        {"placed at NaN", Vec2(std::nanf(""), 2), 1, 0},
        {"scaled by 1e30", Vec2(2, 2), huge, 16},
        {"scaled by infinity", Vec2(2, 2), std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases) {
        engine::Sprite* sprite = engine::Sprite::create("quad.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(c.position);
        sprite->setScale(c.scale);
        engine::RenderTexture* rt = drawAlone(sprite, 4, 4);
        int drawn = 0;
        // Each comparison adds 1 when the pixel differs from the cleared background in any
        // component, alpha included.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                drawn += pixelOf(rt, x, y) != kClear;
        EXPECT_EQ(drawn, c.drawn) << "a sprite " << c.name << " drew " << drawn
                                  << " pixels of a 4 × 4 target: its box must be clamped before it is "
                                     "converted to pixel indices";
    }
}

// Draws the same four-colour picture under each transformation and checks the corners. Unflipped
// it shows red and green above blue and white.
TEST_F(RenderTest, SpritesRasteriseWithFlipsGreyAndScale) {
    struct Case {
        const char* name;
        bool flipX, flipY, grey;
        float scale;
        // Lower-left, lower-right, upper-left, upper-right of a 2 × 2 target (scale 2: 4 × 4 corners).
        Pixel ll, lr, ul, ur;
    };
    // The usual luma weights applied to 255: 0.299 gives 76, 0.587 gives 150 and 0.114 gives 29.
    // They add up to 1, so white stays white.
    const Pixel greyRed{76, 76, 76, 255}, greyGreen{150, 150, 150, 255}, greyBlue{29, 29, 29, 255};
    const std::vector<Case> cases = {
        {"plain", false, false, false, 1, kBlue, kWhite, kRed, kGreen},
        {"flip x", true, false, false, 1, kWhite, kBlue, kGreen, kRed},
        {"flip y", false, true, false, 1, kRed, kGreen, kBlue, kWhite},
        {"grey program takes luma", false, false, true, 1, greyBlue, kWhite, greyRed, greyGreen},
        {"scaled twice", false, false, false, 2, kBlue, kWhite, kRed, kGreen},
    };
    for (const Case& c : cases) {
        engine::Sprite* sprite = engine::Sprite::create("quad.png");
        ASSERT_NE(sprite, nullptr);
        // Puts the sprite's lower-left corner on the target's origin, so that the picture fills
        // the target exactly at either scale.
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setScale(c.scale);
        if (c.grey) {
            sprite->setGLProgram(engine::GLProgramCache::getInstance()->getGLProgram(
                engine::GLProgram::SHADER_POSITION_GRAYSCALE));
        }
        // The target grows with the sprite: side 2 with corners at 0 and 1, or side 4 with corners
        // at 0 and 3.
        const int side = int(2 * c.scale);
        engine::RenderTexture* rt = drawAlone(sprite, side, side);
        const int far = side - 1;
        EXPECT_EQ(pixelOf(rt, 0, 0), c.ll) << c.name << ": lower-left " << show(pixelOf(rt, 0, 0));
        EXPECT_EQ(pixelOf(rt, far, 0), c.lr) << c.name << ": lower-right " << show(pixelOf(rt, far, 0));
        EXPECT_EQ(pixelOf(rt, 0, far), c.ul) << c.name << ": upper-left " << show(pixelOf(rt, 0, far));
        EXPECT_EQ(pixelOf(rt, far, far), c.ur) << c.name << ": upper-right " << show(pixelOf(rt, far, far));
    }
}

// The layer is 2 wide and placed at x = 2, so it covers columns 2 and 3 of the target. One pixel
// is read inside it and one outside, which catches both a layer that is not drawn and one that
// ignores its rectangle.
TEST_F(RenderTest, ColourLayersDrawIntoRenderTexturesThroughTheDirectorsRenderer) {
    engine::RenderTexture* rt = engine::RenderTexture::create(4, 4);
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 2, 4);
    layer->setPosition(Vec2(2, 0));
    rt->beginWithClear(0, 0, 0, 0);
    layer->visit();
    rt->end();
    renderer()->render();
    EXPECT_EQ(show(pixelOf(rt, 3, 1)), show(kBlue))
        << "a colour layer visited inside a render texture should fill its rectangle, but the pixel is not "
           "blue: colour layers are not reaching the rasteriser";
    EXPECT_EQ(show(pixelOf(rt, 0, 1)), show(kClear)) << "the layer should cover only its own two columns";
}

// A render texture stores its bottom row first, while a decoded picture has its top row first. A
// plain sprite takes the first row as the top, so the blue lower-left pixel lands at the upper
// left; the texture's own sprite makes up for this by flipping.
TEST_F(RenderTest, RenderTextureShowsUprightThroughItsSpriteAndUpsideDownThroughAPlainOne) {
    engine::Sprite* source = engine::Sprite::create("quad.png");
    source->setAnchorPoint(Vec2::ZERO);
    engine::RenderTexture* picture = drawAlone(source, 2, 2);
    ASSERT_EQ(pixelOf(picture, 0, 1), kRed) << "the picture's top-left should be red";

    engine::Sprite* own = picture->getSprite();
    own->setAnchorPoint(Vec2::ZERO);
    engine::RenderTexture* upright = drawAlone(own, 2, 2);
    EXPECT_EQ(pixelOf(upright, 0, 1), kRed) << "the render texture's own sprite flips Y and shows it upright";

    engine::Sprite* plain = engine::Sprite::createWithTexture(picture->getTexture());
    plain->setAnchorPoint(Vec2::ZERO);
    engine::RenderTexture* flipped = drawAlone(plain, 2, 2);
    EXPECT_EQ(pixelOf(flipped, 0, 1), kBlue)
        << "a plain sprite of the texture shows it upside down, as on a device";
}

// The game's one-pixel hit test: a 1 × 1 render texture whose pixel is window pixel (0, 0), the sprite
// moved so that the point falls on it, the pixel read by a custom command.
class PixelProbe {
public:
    // Moving the sprite by -point with its anchor at zero brings the wanted point onto window
    // pixel (0, 0), the one pixel of the target. For point (2, 3) at scale 1 the sprite sits at
    // (-2, -3), and its third column in the top row is read. Position and anchor are put back
    // before returning, so the caller sees the sprite unchanged.
    Pixel read(engine::Sprite* sprite, const Vec2& point) {
        // Created on first use and retained, because the same texture serves later calls too. Both
        // rectangles span the whole window, so window coordinates are not squeezed into the single
        // pixel.
        if (!_rt) {
            _rt = engine::RenderTexture::create(1, 1);
            _rt->retain();
            _rt->setKeepMatrix(true);
            const engine::Size win = engine::Director::getInstance()->getWinSize();
            _rt->setVirtualViewport(Vec2::ZERO, engine::Rect(Vec2::ZERO, win), engine::Rect(Vec2::ZERO, win));
        }
        _rt->beginWithClear(0, 0, 0, 0);
        const Vec2 position = sprite->getPosition();
        const Vec2 anchor = sprite->getAnchorPoint();
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(Vec2(-point.x, -point.y));
        sprite->visit();
        // The command is queued after the sprite's visit and before end(), so it runs when the
        // sprite has been drawn and this texture is still the target. It is queued by address and
        // its function captures this, so the probe must stay alive until render() has run.
        _read.init(0);
        _read.func = [this] { engine::raster::readPixels(0, 0, 1, 1, _pixel); };
        engine::Director::getInstance()->getRenderer()->addCommand(&_read);
        // Restoring before render() works only because visit() has already fixed where the sprite
        // is drawn; the queued drawing must not look at the position again.
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(position);
        _rt->end();
        // Until this call nothing has been read: _pixel still holds the result of the previous
        // probe.
        engine::Director::getInstance()->getRenderer()->render();
        return {_pixel[0], _pixel[1], _pixel[2], _pixel[3]};
    }
    // Gives back the reference taken in read(); a probe that was never used has none.
    ~PixelProbe() {
        if (_rt) _rt->release();
    }

private:
    engine::RenderTexture* _rt = nullptr;
    engine::CustomCommand _read;
    std::uint8_t _pixel[4] = {};
};

// Colour counts as well as alpha: {255, 0, 0, 0} is a hit although it is invisible, and only four
// zero bytes are a miss.
bool anyByte(const Pixel& p) {
    return p[0] || p[1] || p[2] || p[3];
}

TEST_F(RenderTest, OnePixelHitTestSeesTransparentAreasAtScaleOneAndScaled) {
    engine::Sprite* sprite = engine::Sprite::create("hit.png");
    ASSERT_NE(sprite, nullptr);
    // Held for the whole loop and released at the end, as the sprite has no parent to keep it.
    sprite->retain();
    PixelProbe probe;
    struct Case {
        const char* name;
        float scale;
        Vec2 point;
        bool hit;
    };
    // hit.png rows from the top: R R T C / R R T C / G G T T / G G B B (T clear, C red with alpha 0).
    const std::vector<Case> cases = {
        // Window pixel (0, 0) has its centre on node point (p + 0.5) / scale.
        {"opaque green, bottom-left", 1, {0, 0}, true},
        {"opaque red, top-left", 1, {1, 3}, true},
        {"transparent black is a miss", 1, {2, 3}, false},
        {"transparent with colour is a hit", 1, {3, 3}, true},
        {"transparent black lower down", 1, {3, 1}, false},
        {"scaled: opaque green", 2, {3, 3}, true},
        {"scaled: transparent black", 2, {5, 7}, false},
        {"scaled: transparent with colour", 2, {7, 7}, true},
    };
    // At scale 2, point (5, 7) falls on node point (5.5 / 2, 7.5 / 2) = (2.75, 3.75), the third
    // column of the top row, which is clear and so a miss. Point (7, 7) falls on (3.75, 3.75), the
    // coloured transparent pixel beside it, and is a hit.
    for (const Case& c : cases) {
        sprite->setScale(c.scale);
        const Pixel p = probe.read(sprite, c.point);
        EXPECT_EQ(anyByte(p), c.hit) << c.name << ": read " << show(p) << " at (" << c.point.x << ", "
                                     << c.point.y
                                     << "); a wrong answer lets a tap through a hole or misses the shape";
    }
    sprite->release();
}

// Checks the whole path of a capture: the request, the frame that fulfils it, the callback's
// arguments and the written file, which is decoded again and compared at chosen points.
TEST_F(RenderTest, CaptureWritesTheSceneAsPngAndReportsItsPath) {
    engine::FileUtils::getInstance()->setWritablePath(tempDir() + "/");
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* sprite = engine::Sprite::create("quad.png");
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(Vec2(10, 20));
    // The 2 × 2 picture becomes 10 × 10 and covers x 10 to 20 and y 20 to 30, with quarters of 5 ×
    // 5. The points read below lie well inside the quarters, away from their edges.
    sprite->setScale(5);
    scene->addChild(sprite);
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 255, 0, 128), 20, 10);
    layer->setPosition(Vec2(100, 200));
    scene->addChild(layer);
    runScene(scene);

    bool called = false, success = false;
    std::string path;
    // The callback captures locals by reference, which is fine here because it runs during
    // tickFrames, while they are still in scope.
    engine::captureScreen(
        [&](bool ok, const std::string& full) {
            called = true;
            success = ok;
            path = full;
        },
        "shot.png");
    EXPECT_FALSE(called) << "the capture is taken at the next frame, not inside the call";
    tickFrames(1);
    ASSERT_TRUE(called) << "the callback should run in the frame after the request";
    ASSERT_TRUE(success) << "the PNG should have been written to " << path;
    EXPECT_EQ(path, tempDir() + "/shot.png");

    engine::Image shot;
    ASSERT_TRUE(shot.initWithImageFile(path)) << "the capture should read back as a PNG";
    EXPECT_EQ(shot.getWidth(), 640);
    EXPECT_EQ(shot.getHeight(), 1136);
    // Image rows count from the top but scene positions from the bottom, so y is turned over: 0
    // becomes row 1135 of 1136.
    auto at = [&](int x, int yFromBottom) {
        std::uint8_t rgba[4];
        shot.getPixel(x, shot.getHeight() - 1 - yFromBottom, rgba);
        return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
    };
    EXPECT_EQ(at(0, 0), (Pixel{0, 0, 0, 255})) << "the background is opaque black";
    EXPECT_EQ(at(12, 22), kBlue) << "the sprite's lower-left quarter";
    EXPECT_EQ(at(12, 27), kRed) << "the sprite's upper-left quarter";
    EXPECT_EQ(at(17, 27), kGreen) << "the sprite's upper-right quarter";
    // Alpha blends with the same factors: 128 × 128/255 + 255 × (1 − 128/255) = 191.
    EXPECT_EQ(at(105, 205), (Pixel{0, 128, 0, 191})) << "a half-transparent green colour layer over black";
    EXPECT_EQ(at(125, 205), (Pixel{0, 0, 0, 255})) << "beside the layer";
}

}  // namespace

namespace {

class ParticleTest : public qor::test::UiFixture {};

// Runs two systems from the same file side by side, one that ends by itself and one set to run on,
// so that ending, removal and stopping are told apart.
TEST_F(ParticleTest, HeadlessSystemEndsAfterItsDurationAndRemovesItself) {
    EXPECT_EQ(engine::ParticleSystemQuad::create("none.plist"), nullptr) << "a missing file gives null";
    EXPECT_EQ(engine::ParticleSystemQuad::create("hit.png"), nullptr)
        << "a file that is not a dictionary gives null";
    engine::Scene* scene = engine::Scene::create();
    engine::ParticleSystemQuad* burst = engine::ParticleSystemQuad::create("burst.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->getDuration(), 0.1f);
    burst->setAutoRemoveOnFinish(true);
    // Without this reference the system could be destroyed on leaving its parent, and the check of
    // getParent() below would read freed memory.
    burst->retain();  // kept to be looked at after it removes itself
    scene->addChild(burst);
    engine::ParticleSystemQuad* forever = engine::ParticleSystemQuad::create("burst.plist");
    forever->setDuration(engine::ParticleSystemQuad::DURATION_INFINITY);
    scene->addChild(forever);
    runScene(scene);

    // The first step reaches half of the 0.1 s duration, the second completes it.
    tick(0.05);
    EXPECT_TRUE(burst->isActive());
    tick(0.05);
    EXPECT_EQ(burst->getParent(), nullptr)
        << "a 0.1 s system with auto-remove leaves its parent when it ends";
    EXPECT_TRUE(forever->isActive()) << "a duration of −1 runs until stopped";
    forever->stopSystem();
    tickFrames(1);
    EXPECT_FALSE(forever->isActive()) << "stopSystem takes effect at the next update";
    EXPECT_EQ(forever->getParent(), scene) << "without auto-remove it stays";
    burst->release();
}

}  // namespace

namespace {

// A sprite whose texture coordinates sit on the centres of the rectangle's outer texels, as map tiles
// drawn edge to edge need.
class InsetSprite : public engine::Sprite {
public:
    // A failed init releases the new object and returns null; otherwise the sprite is
    // autoreleased, so the caller must retain it or add it to a parent to keep it. Construction is
    // finished before init runs, which is why init reaches the override below.
    static InsetSprite* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
        auto* sprite = new InsetSprite();
        if (!sprite->initWithTexture(texture, rect, false)) {
            sprite->release();
            return nullptr;
        }
        sprite->autorelease();
        return sprite;
    }

protected:
    // Replaces the outer edges of the rectangle with points half a texel further in, so that
    // sampling does not reach neighbouring tiles. It treats the rectangle as unrotated, in line
    // with the false passed to initWithTexture, and does not look at the flip flags.
    void setTextureCoords(const engine::Rect& r) override {
        if (!_texture) return;
        const float w = float(_texture->getPixelsWide()), h = float(_texture->getPixelsHigh());
        // Same as (min + 0.5) / size and (max - 0.5) / size. For x from 0 to 64 on a texture 256
        // wide, left is 1/512 and right is 127/512.
        const float left = (2 * r.getMinX() + 1) / (2 * w), right = (2 * r.getMaxX() - 1) / (2 * w);
        const float top = (2 * r.getMinY() + 1) / (2 * h), bottom = (2 * r.getMaxY() - 1) / (2 * h);
        _quad.bl.texCoords = {left, bottom};
        _quad.br.texCoords = {right, bottom};
        _quad.tl.texCoords = {left, top};
        _quad.tr.texCoords = {right, top};
    }
};

class SubclassTest : public qor::test::UiFixture {};

TEST_F(SubclassTest, OverriddenTextureCoordsAreUsedFromCreation) {
    // Only the atlas's size matters to the coordinates, so it is made without pixel data.
    auto* atlas = new engine::Texture2D();
    ASSERT_TRUE(atlas->initWithData(nullptr, 256, 64));
    InsetSprite* tile = InsetSprite::createWithTexture(atlas, engine::Rect(0, 0, 64, 64));
    // Drops the test's own reference. The sprite has to hold one of its own, because the override
    // reads the texture's size again when the flip changes.
    atlas->release();
    ASSERT_NE(tile, nullptr);
    EXPECT_FLOAT_EQ(tile->getQuad().bl.texCoords.u, 1.0f / 512)
        << "the override runs inside the sprite's init";
    EXPECT_FLOAT_EQ(tile->getQuad().br.texCoords.u, 127.0f / 512);
    // Flipping makes the sprite compute its coordinates again. The value stays 1/512 because the
    // override writes the same corners whatever the flip.
    tile->setFlippedX(true);
    EXPECT_FLOAT_EQ(tile->getQuad().bl.texCoords.u, 1.0f / 512) << "and again on every rectangle change";
}

}  // namespace
