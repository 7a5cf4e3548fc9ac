/*
 * Draws laid-out text by rasterising it with FreeType into RGBA pixels and putting those on a
 * box-sized quad. Queuing a text only stores its style in a shared picture and adds a pooled
 * command. The pixels are made when the command runs, because only then is the target's scale
 * known. The command remakes them if the scale or the font generation differs, draws the outline
 * and then the glyphs, and returns itself to the pool. Commands hold the picture by shared
 * pointer, so a style change while one is pending starts a new picture.
 */
#include "engine/label/TextDrawing.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/render/CommandPool.h"
#include "engine/render/RasterState.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr int kChannels = 4;
// Text pictures are made at a quarter-pixel step of scale, within these bounds.
constexpr float kScaleStep = 4.0f;
constexpr float kMinScale = 0.25f;
constexpr float kMaxScale = 8.0f;
// Bounds the memory of one picture: 4096 × 4096 pixels of 4 bytes are 64 MiB for each of the two
// buffers.
constexpr int kMaxPictureSide = 4096;
constexpr double kFixed = 64.0;  // 26.6 fixed point
// 1.0 in the 16.16 fixed point of FreeType's matrices, unlike the 26.6 of its metrics.
constexpr FT_Fixed kFixedOne = 0x10000;

// Owns the FreeType library and at most one open face. The library is started by the first use()
// and kept when the face is dropped, so a later font needs no new start.
class Font {
public:
    ~Font() {
        // The face belongs to the library, so it has to be closed first.
        drop();
        if (_library) FT_Done_FreeType(_library);
    }
    bool use(const std::string& path) {
        if (!_library && FT_Init_FreeType(&_library) != 0) {
            _library = nullptr;
            return false;
        }
        FT_Face face = nullptr;
        // The new face is opened before the old one is dropped, so a path that fails leaves the
        // previous face in use.
        if (FT_New_Face(_library, path.c_str(), 0, &face) != 0) return false;
        drop();
        _face = face;
        return true;
    }
    void drop() {
        if (_face) FT_Done_Face(_face);
        _face = nullptr;
    }
    FT_Face face() const { return _face; }

private:
    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
};

Font& font() {
    static Font f;
    return f;
}

// Pictures made with another font are made again.
unsigned fontGeneration = 0;

}  // namespace

namespace text {

bool useFont(const std::string& path) {
    // Counted even if loading fails; the cost is only that pictures are rasterised once more.
    ++fontGeneration;
    return font().use(path);
}
void dropFont() {
    ++fontGeneration;
    font().drop();
}
bool hasFont() {
    return font().face() != nullptr;
}
const char* defaultFontFile() {
    return QOR_TEXT_FONT;
}

}  // namespace text

// Decides whether a picture can be kept, so a new field of the style must be compared here too or
// a change to it would go on showing the old picture. The outline colour counts although the
// pixels are white, because the command reads it from the stored style. The text colour is absent
// since each command carries its own.
bool TextStyle::operator==(const TextStyle& other) const {
    return text == other.text && fontSize == other.fontSize && wrapWidth == other.wrapWidth &&
           box.width == other.box.width && box.height == other.box.height && hAlignment == other.hAlignment &&
           vAlignment == other.vAlignment && outlineSize == other.outlineSize &&
           outlineColor.r == other.outlineColor.r && outlineColor.g == other.outlineColor.g &&
           outlineColor.b == other.outlineColor.b && outlineColor.a == other.outlineColor.a;
}

// Pixels of one style at one scale. Both buffers hold width × height × 4 bytes, except that the
// outline is empty when the style has none.
struct TextDrawing::Picture {
    TextStyle style;
    float scale = 0.0f;  // pixels per point of the pixels below; 0 until made
    unsigned generation = 0;
    int width = 0, height = 0;
    // RGBA rows top first: white with the glyphs' coverage as alpha; the outline likewise.
    std::vector<std::uint8_t> glyphs;
    std::vector<std::uint8_t> outline;

    void make(float pixelsPerPoint);
    RasterSource source(const std::vector<std::uint8_t>& pixels) const {
        return RasterSource{pixels.data(), width, height};
    }

private:
    void blit(const FT_Bitmap& bitmap, int left, int top);
    void dilateIntoOutline(int radius);
};

// Lays the text out in points with the shared metrics, then multiplies by the scale to get pixels.
// The FreeType face supplies only glyph shapes and the baseline, so line breaks and pen positions
// match what was measured.
void TextDrawing::Picture::make(float pixelsPerPoint) {
    // Recorded before the early returns, so a picture that comes out blank is not tried again on
    // every draw, only when the scale or the font changes.
    scale = pixelsPerPoint;
    generation = fontGeneration;
    width = std::min(kMaxPictureSide, int(std::ceil(style.box.width * scale)));
    height = std::min(kMaxPictureSide, int(std::ceil(style.box.height * scale)));
    glyphs.assign(std::size_t(std::max(0, width)) * std::size_t(std::max(0, height)) * kChannels, 0);
    outline.clear();
    FT_Face face = font().face();
    if (!face || width <= 0 || height <= 0 || style.fontSize <= 0) return;
    // Only the colour channels become white; alpha stays 0 until a glyph covers the pixel.
    for (std::size_t i = 0; i < glyphs.size(); i += kChannels)
        glyphs[i] = glyphs[i + 1] = glyphs[i + 2] = 255;

    // Whole pixels, at least 1: font size 20 at scale 1.5 gives 30.
    const auto em = static_cast<FT_UInt>(std::max(1L, std::lround(style.fontSize * scale)));
    if (FT_Set_Pixel_Sizes(face, 0, em) != 0) return;
    const double ascender = double(face->size->metrics.ascender) / kFixed;
    // FreeType gives the descender as negative below the baseline; negated, it adds to the
    // ascender to give the em box height.
    const double descender = -double(face->size->metrics.descender) / kFixed;
    const float lineHeight = kLineHeight * style.fontSize;
    const std::vector<TextLine> lines = layoutText(style.text, style.fontSize, style.wrapWidth);
    const float total = float(lines.size()) * lineHeight;
    float top = 0.0f;
    // Two lines of font size 20 are 50 points high, so a box of 100 gives top 25 when centred and
    // 50 at the bottom. Text taller than its box gets a negative top here, and blit() clips what
    // sticks out.
    if (style.vAlignment == TextVAlignment::CENTER) top = (style.box.height - total) / 2;
    if (style.vAlignment == TextVAlignment::BOTTOM) top = style.box.height - total;

    for (std::size_t row = 0; row < lines.size(); ++row) {
        const TextLine& line = lines[row];
        float left = 0.0f;
        if (style.hAlignment == TextHAlignment::CENTER) left = (style.box.width - line.width) / 2;
        if (style.hAlignment == TextHAlignment::RIGHT) left = style.box.width - line.width;
        // The font's em box sits in the middle of the taller metric line.
        const double lineTop = (top + float(row) * lineHeight) * scale;
        // With font size 20, scale 1, ascender 16 and descender 4, the line is 25 high: (25 - 20)
        // / 2 + 16 puts the baseline 18.5 pixels below the line's top.
        const double baseline = lineTop + (lineHeight * scale - (ascender + descender)) / 2 + ascender;
        for (const PlacedCodePoint& glyph : line.glyphs) {
            // Control characters draw nothing but still take up the advance the layout gave them.
            if (glyph.value < 0x20) continue;
            const FT_UInt index = FT_Get_Char_Index(face, glyph.value);
            if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
            const double cell = glyph.advance * scale;
            const double advance = double(face->glyph->advance.x) / kFixed;
            // A glyph wider than the metrics allow is narrowed to its cell.
            const bool narrowed = advance > cell + 0.5;
            if (narrowed) {
                // Shrinks x only. A cell of 10 pixels and an advance of 12.5 give a factor of 0.8.
                FT_Matrix squeeze{FT_Fixed(double(kFixedOne) * cell / advance), 0, 0, kFixedOne};
                FT_Set_Transform(face, &squeeze, nullptr);
                // FreeType applies the transform while loading, so the glyph must be loaded again.
                const FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_DEFAULT);
                // The transform stays set on the face, so it is cleared before the error check;
                // otherwise every later glyph would be squeezed too.
                FT_Set_Transform(face, nullptr, nullptr);
                if (error != 0) continue;
            }
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
            const double shown = narrowed ? cell : advance;
            // A glyph narrower than its cell is centred: a cell of 20 and an advance of 16 shift
            // it by 2 pixels. A narrowed one fills its cell and is not shifted.
            const double pen = (left + glyph.x) * scale + (cell - shown) / 2;
            // bitmap_top counts upwards from the baseline while picture rows run downwards, hence
            // the subtraction.
            blit(face->glyph->bitmap, int(std::lround(pen)) + face->glyph->bitmap_left,
                 int(std::lround(baseline)) - face->glyph->bitmap_top);
        }
    }
    // Runs after all glyphs are in place, since it grows their combined coverage. The radius is at
    // least 1, so a thin outline survives a small scale.
    if (style.outlineSize > 0) dilateIntoOutline(std::max(1, int(std::lround(style.outlineSize * scale))));
}

// Merges one glyph's 8-bit coverage into the alpha channel; pixels outside the picture are
// skipped.
void TextDrawing::Picture::blit(const FT_Bitmap& bitmap, int left, int top) {
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    const int pitch = std::abs(bitmap.pitch);
    for (int y = 0; y < int(bitmap.rows); ++y) {
        const int ty = top + y;
        if (ty < 0 || ty >= height) continue;
        for (int x = 0; x < int(bitmap.width); ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= width) continue;
            std::uint8_t& alpha = glyphs[(std::size_t(ty) * width + tx) * kChannels + 3];
            // The larger coverage wins, so neighbouring glyphs that overlap do not erase each
            // other: 200 meeting 120 stays 200.
            alpha = std::max(alpha, bitmap.buffer[std::size_t(y) * pitch + x]);
        }
    }
}

// Gives each pixel the highest glyph alpha found within a disc around it. Reading from glyphs and
// writing to outline keeps already grown pixels from growing again. The outline ends at the
// picture's edges.
void TextDrawing::Picture::dilateIntoOutline(int radius) {
    outline = glyphs;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t most = 0;
            // Coverage cannot exceed 255, so the remaining rows of the disc are skipped once it is
            // reached.
            for (int dy = -radius; dy <= radius && most < 255; ++dy) {
                const int sy = y + dy;
                if (sy < 0 || sy >= height) continue;
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int sx = x + dx;
                    // Keeps the disc round: at radius 2, offset (1, 1) counts as 2 ≤ 4, while (2,
                    // 1) gives 5 and is left out.
                    if (sx < 0 || sx >= width || dx * dx + dy * dy > radius * radius) continue;
                    most = std::max(most, glyphs[(std::size_t(sy) * width + sx) * kChannels + 3]);
                }
            }
            outline[(std::size_t(y) * width + x) * kChannels + 3] = most;
        }
    }
}

namespace {

class TextCommand : public RenderCommand {
public:
    TextCommand() : RenderCommand(Type::CUSTOM) {}
    void init(float globalZOrder, const AffineTransform& transform,
              std::shared_ptr<TextDrawing::Picture> picture, const Color3B& color, std::uint8_t opacity);
    void execute(Renderer& renderer) override;

private:
    void draw(const std::vector<std::uint8_t>& pixels, const Color3B& color, std::uint8_t opacity) const;

    AffineTransform _transform;
    std::shared_ptr<TextDrawing::Picture> _picture;
    Color3B _color;
    std::uint8_t _opacity = 255;
};

CommandPool<TextCommand>& textPool() {
    static CommandPool<TextCommand> pool;
    return pool;
}

void TextCommand::init(float globalZOrder, const AffineTransform& transform,
                       std::shared_ptr<TextDrawing::Picture> picture, const Color3B& color,
                       std::uint8_t opacity) {
    _globalZOrder = globalZOrder;
    _transform = transform;
    _picture = std::move(picture);
    _color = color;
    _opacity = opacity;
}

// Whether or not anything is drawn, the command ends by letting go of its picture and returning to
// the pool.
void TextCommand::execute(Renderer&) {
    const raster::BoundTarget* bound = raster::currentTarget();
    if (bound && text::hasFont()) {
        const AffineTransform toPixels = AffineTransform::concat(_transform, bound->worldToPixels);
        // The root of the determinant is the mean scale of both axes, unaffected by rotation: 2
        // across and 0.5 down give 1.
        const float exact = std::sqrt(std::fabs(toPixels.a * toPixels.d - toPixels.b * toPixels.c));
        // Rounded up to the next quarter, so 1.3 becomes 1.5. Small scale changes thus reuse the
        // same pixels.
        const float scale = std::clamp(std::ceil(exact * kScaleStep) / kScaleStep, kMinScale, kMaxScale);
        if (_picture->scale != scale || _picture->generation != fontGeneration) _picture->make(scale);
        const TextStyle& style = _picture->style;
        if (!_picture->outline.empty()) {
            const Color4B& c = style.outlineColor;
            // _opacity already includes the text colour's alpha, so a faded text fades its outline
            // too: 200 × 128 / 255 gives 100.
            draw(_picture->outline, Color3B(c.r, c.g, c.b), std::uint8_t(c.a * _opacity / 255));
        }
        draw(_picture->glyphs, _color, _opacity);
    }
    // Must come before giveBack(): a pooled command still holding the picture would keep its use
    // count above 1 and make queue() allocate a new one at the next change.
    _picture.reset();
    textPool().giveBack(this);
}

void TextCommand::draw(const std::vector<std::uint8_t>& pixels, const Color3B& color,
                       std::uint8_t opacity) const {
    if (pixels.empty()) return;
    // The quad is measured in the node's points, not in picture pixels, so the scale changes
    // sharpness but not size.
    const Size& box = _picture->style.box;
    RasterQuad quad;
    // The picture's rows start at the top, so the bottom corners take v = 1 and the top corners v
    // = 0.
    quad.quad.bl = {Vec2(0, 0), {0, 1}};
    quad.quad.br = {Vec2(box.width, 0), {1, 1}};
    quad.quad.tl = {Vec2(0, box.height), {0, 0}};
    quad.quad.tr = {Vec2(box.width, box.height), {1, 0}};
    quad.texture = _picture->source(pixels);
    quad.color = color;
    quad.opacity = opacity;
    quad.blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    raster::drawQuad(quad, _transform);
}

}  // namespace

TextDrawing::TextDrawing() : _picture(std::make_shared<Picture>()) {}

void TextDrawing::queue(Renderer* renderer, const AffineTransform& transform, TextStyle style,
                        const Color4B& textColor, const Color3B& displayedColor,
                        std::uint8_t displayedOpacity, float globalZOrder) {
    // Without a font or anything to show, no command is queued and the stored picture is left
    // alone.
    if (!renderer || !text::hasFont() || style.text.empty() || style.box.width <= 0 || style.box.height <= 0)
        return;
    if (_picture->style != style) {
        // Commands still queued keep the old picture.
        if (_picture.use_count() > 1) _picture = std::make_shared<Picture>();
        _picture->style = std::move(style);
        // The smallest scale a command asks for is kMinScale, so 0 always forces a remake.
        _picture->scale = 0.0f;
    }
    TextCommand* command = textPool().obtain();
    // Multiplies two channels as fractions of 255: 255 leaves the other unchanged, and 128 with
    // 128 gives 64.
    const auto tint = [](std::uint8_t a, std::uint8_t b) { return std::uint8_t(a * b / 255); };
    command->init(globalZOrder, transform, _picture,
                  Color3B(tint(textColor.r, displayedColor.r), tint(textColor.g, displayedColor.g),
                          tint(textColor.b, displayedColor.b)),
                  tint(textColor.a, displayedOpacity));
    renderer->addCommand(command);
}

}  // namespace engine
