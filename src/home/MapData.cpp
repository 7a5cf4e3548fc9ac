/*
 * Turns a comma-separated map text into a grid of tiles, converts between tiles, positions and
 * drawing orders, and builds the shop's picture from the grid. parseMapData must come first, as it
 * fills the tiles and the drawing offset that the other methods read. setMap then draws the
 * background, the floor and counter, the wall and the single tiles onto a layout, cutting pieces
 * from textures cached under one key per category and texture set. The fluffs it places on dirty
 * floor are kept in _fluffs, where the fluff methods later show, animate and hide them.
 */
#include "home/MapData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/ShopDecoRelationData.h"
#include "data/ShopTemplateMasterData.h"
#include "data/UserShopRectData.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "ui/QORImage.h"
#include "ui/ShopSprite.h"

namespace {

// Shorter texts cannot hold a header and one tile.
constexpr std::size_t MAP_TEXT_MIN_LENGTH = 12;
// One letter for the kind, three digits for the number and one character for the sub value.
constexpr std::size_t TILE_CODE_LENGTH = 5;
// Long codes carry five leading characters the map does not read.
constexpr std::size_t LONG_TILE_CODE_LENGTH = 10;
constexpr char TOKEN_SEPARATOR = ',';

// "1.1" counts its header offsets in tiles, "1.2" in layout units; other versions have none.
constexpr std::string_view VERSION_TILE_OFFSETS = "1.1";
constexpr std::string_view VERSION_UNIT_OFFSETS = "1.2";
constexpr float TILE_WIDTH = MapData::TILE_HALF_WIDTH * 2.0f;
constexpr float TILE_HEIGHT = MapData::TILE_HALF_HEIGHT * 2.0f;
// The gap between neighbouring tiles leaves room for a piece just behind and one just in front: a
// tile at order 5 uses 4 and 6, and the next one at 10 uses 9 and 11.
constexpr int PRIORITY_STEP = 5;
// Furniture and objects keep their facing in the tens of their number.
constexpr int FACING_DIVISOR = 10;

struct TileCode {
    char letter;
    int type;
    bool walkable;
};

// A letter missing from this table makes parseTileData fail, and with it the whole map.
constexpr TileCode TILE_CODES[] = {
    {'F', MapData::TILE_FLOOR, true},     {'Z', MapData::TILE_PLAYER, false},
    {'S', MapData::TILE_WALKABLE, true},  {'T', MapData::TILE_ENTRANCE, true},
    {'B', MapData::TILE_BUY_POINT, true}, {'D', MapData::TILE_FURNITURE, false},
    {'C', MapData::TILE_CHAIR, true},     {'O', MapData::TILE_OBJECT, false},
    {'J', MapData::TILE_BLOCKED, false},  {'X', MapData::TILE_DIRTY_FLOOR, true},
};

const TileCode* findTileCode(char letter) {
    for (const TileCode& code : TILE_CODES) {
        if (code.letter == letter) return &code;
    }
    return nullptr;
}

// Compares characters directly, so it does not depend on the locale and is defined for negative
// char values.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads like atoi: an optional sign and the leading digits, 0 when there are none; saturates.
int toInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    // A sign counts only as the first character: "-12" gives -12, "12-" gives 12 and a lone "+"
    // gives 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value stays far inside long long however long the text is.
        // "2147483648" becomes the int maximum, and with a minus sign the int minimum, which is
        // then exact.
        if (value > std::numeric_limits<int>::max()) {
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        }
    }
    return static_cast<int>(negative ? -value : value);
}

// The leading digits only: a tile's number and sub value are never negative.
int toDigits(std::string_view text) {
    // Has no overflow check: its caller passes three characters, which keeps the value at 999 or
    // below.
    int value = 0;
    for (std::size_t i = 0; i < text.size() && isDigit(text[i]); ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Texture-cache key names by decoration category.
constexpr const char* DECO_TEXTURE_KEYS[MapData::SHOP_VALUE_COUNT] = {
    nullptr,
    "KEY_TEXTURE_WALL",
    "KEY_TEXTURE_FLOOR",
    "KEY_TEXTURE_CHAIR",
    "KEY_TEXTURE_COUNTER",
    "KEY_TEXTURE_OBJECT",
};
constexpr const char* DECO_PICTURE_PREFIX = "deko_";
constexpr const char* BACKGROUND_PICTURE_FORMAT = "Main_bg%03d";
// Decoration groups whose pictures come in two variants; the map's variant flag picks the second,
// which sits VARIANT_ID_STEP above the first within each thousand.
constexpr int VARIANT_DECO_GROUPS[] = {4003, 4503};
constexpr int VARIANT_FLAG_ON = 1;
constexpr int DECO_ID_SERIES = 1000;
constexpr int VARIANT_ID_STEP = 500;

// Pieces are drawn above the wall, which takes this drawing order itself.
constexpr int PIECE_PRIORITY_BASE = 10;
constexpr int WALL_PRIORITY = 10;
// The counter is cut one pixel larger above and below and moved down one unit, so that no seam shows
// between it and the floor.
constexpr float COUNTER_CUT_MARGIN = 1.0f;
constexpr float COUNTER_DROP = 1.0f;

constexpr const char* FLUFF_FILE = "clean_fluff_animation.csb";
constexpr int FLUFF_PRIORITY_STEP = 20;

// Null for a size without an animation, which changeFluffsSize takes as the sign to hide the
// fluffs.
const char* fluffAnimation(FLUFF_SIZE_TYPE size) {
    switch (size) {
        case FLUFF_SMALL:
            return "fluff_s_animation";
        case FLUFF_MEDIUM:
            return "fluff_m_animation";
        case FLUFF_LARGE:
            return "fluff_l_animation";
        default:
            return nullptr;
    }
}

// Guards the index into DECO_TEXTURE_KEYS. setMapImage derives its category from a row's TEX_ID,
// so the value is not bound to the range beforehand.
bool isDecoCategory(int category) {
    return category >= MapData::DECO_WALL && category <= MapData::DECO_OBJECT;
}

// Drawing orders come partly from server data: sums saturate instead of overflowing.
int addPriority(int priority, long long add) {
    // Added in long long: the int maximum plus 10 would overflow an int, but here it is clamped
    // back to the maximum.
    const long long sum = static_cast<long long>(priority) + add;
    return static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

engine::TextureCache* textureCache() {
    return engine::Director::getInstance()->getTextureCache();
}

// Truncates like a cast, but a value past the int range (a wild header offset) saturates.
int truncateToInt(float value) {
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(value)) return 0;
    // As a float the int maximum rounds up to 2147483648, which no longer fits an int, so the
    // comparison must include equality.
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

// Splits the map text at commas; a run of commas is one separator, so empty pieces never count.
class MapData::Tokens {
public:
    // Keeps only a view: the text must outlive this object and the tokens it hands out.
    explicit Tokens(std::string_view text) : _text(text) {}

    bool next(std::string_view* token) {
        // Skips the separator left from the last token together with any that follow, so "a,,b"
        // gives "a" and then "b".
        const std::size_t begin = _text.find_first_not_of(TOKEN_SEPARATOR, _position);
        if (begin == std::string_view::npos) {
            // Parks the position at the end, so later calls fail as well.
            _position = _text.size();
            return false;
        }
        std::size_t end = _text.find(TOKEN_SEPARATOR, begin);
        // The last token has no comma behind it and runs to the end of the text.
        if (end == std::string_view::npos) end = _text.size();
        *token = _text.substr(begin, end - begin);
        _position = end;
        return true;
    }

private:
    std::string_view _text;
    std::size_t _position = 0;
};

MapData::MapData(int textureSet) : _textureSet(textureSet) {}

MapData::~MapData() {
    clearDecoTexture();
}

// Returns 1 only when every tile was read. The result 0 covers an empty map after a bad text as
// well as a short text whose tiles were kept; getTile tells the two apart, as it gives null for an
// empty map.
int MapData::parseMapData(const char* text) {
    // Comes before the null check, so a null text also clears the previous map, and the entrances
    // and chairs gathered below start from empty lists.
    reset();
    if (!text) return 0;
    const std::string_view source(text);
    // The limit itself is refused too: 12 characters end here, 13 go on.
    if (source.size() <= MAP_TEXT_MIN_LENGTH) return 0;

    Tokens tokens(source);
    std::string_view token;
    if (!parseHeader(tokens)) {
        reset();
        return 0;
    }
    // Column labels, then row labels.
    for (int i = 0; i < _width + _height; ++i) {
        // The labels are only counted past: a map 4 wide and 3 high drops 7 tokens, and a text
        // that ends among them leaves no map.
        if (!tokens.next(&token)) {
            reset();
            return 0;
        }
    }

    _tiles.assign(static_cast<std::size_t>(_width) * _height, _MAP_DATA_PARAM{});
    _walkable.assign(_tiles.size(), 0);
    _chairCount = 0;
    for (int row = 0; row < _height; ++row) {
        for (int column = 0; column < _width; ++column) {
            // A short map keeps the tiles read so far; the rest stay blocked floor.
            if (!tokens.next(&token)) return 0;
            // Tiles lie row by row: in a map 4 wide, column 2 of row 1 has index 6. A bad code
            // clears everything, including the points that earlier tiles have already stored.
            if (!parseTileData(&_tiles[column + row * _width], token, column, row)) {
                reset();
                return 0;
            }
            // A separate byte grid beside the tiles, so that getWalkableRow can hand out a whole
            // row as one run of flags.
            _walkable[column + row * _width] = _tiles[column + row * _width].walkable;
        }
    }

    // Reached only by a complete map; one that ended early keeps the zero offset and centre from
    // reset.
    if (_version == VERSION_TILE_OFFSETS) {
        // One header unit is half a tile: an offset of 2 moves the map by one full tile width.
        _drawOffset = engine::Vec2(_headerOffsetX * TILE_WIDTH * 0.5f, _headerOffsetY * TILE_HEIGHT * 0.5f);
    } else if (_version == VERSION_UNIT_OFFSETS) {
        _drawOffset = engine::Vec2(_headerOffsetX, _headerOffsetY);
    } else {
        _drawOffset = engine::Vec2(0.0f, 0.0f);
    }
    const engine::Vec2 first = calcShopDrawPos(0, 0);
    const engine::Vec2 last = calcShopDrawPos(_width - 1, _height - 1);
    _mapCenter = engine::Vec2((first.x + last.x) * 0.5f, (first.y + last.y) * 0.5f);
    return 1;
}

// Reads the version, the variant, one unused value, the two offsets for the versions that have
// them, and then width and height. "1.2,1,0,4,6,20,15" gives variant 1, offsets 4 and 6 and sides
// 20 and 15; under another version number the same text would give sides 4 and 6.
bool MapData::parseHeader(Tokens& tokens) {
    std::string_view token;
    if (!tokens.next(&token)) return false;
    _version.assign(token);
    if (!tokens.next(&token)) return false;
    _pictureVariant = toInt(token);
    if (!tokens.next(&token)) return false;  // not used by the client
    if (_version == VERSION_TILE_OFFSETS || _version == VERSION_UNIT_OFFSETS) {
        if (!tokens.next(&token)) return false;
        _headerOffsetX = static_cast<float>(toInt(token));
        if (!tokens.next(&token)) return false;
        _headerOffsetY = static_cast<float>(toInt(token));
    }
    if (!tokens.next(&token)) return false;
    _width = toInt(token);
    if (!tokens.next(&token)) return false;
    _height = toInt(token);
    // Zero, negative and oversized sides end here, before they drive the label loop or size the
    // tile arrays. A side that is no number reads as 0 and ends here as well.
    return _width > 0 && _height > 0 && _width <= MAP_SIDE_MAX && _height <= MAP_SIDE_MAX;
}

// "D0231" gives number 23 and first sub value 1, which the furniture case then replaces with the
// facing 23 / 10 = 2. The long form "00000D0231" gives the same tile.
bool MapData::parseTileData(_MAP_DATA_PARAM* tile, std::string_view code, int column, int row) {
    if (code.size() == LONG_TILE_CODE_LENGTH) {
        code.remove_prefix(LONG_TILE_CODE_LENGTH - TILE_CODE_LENGTH);
    } else if (code.size() != TILE_CODE_LENGTH) {
        return false;
    }
    const TileCode* kind = findTileCode(code[0]);
    if (!kind) return false;

    tile->type = kind->type;
    tile->number = toDigits(code.substr(1, 3));
    // A last character that is no digit counts as 0 and does not fail the tile.
    tile->subValue = isDigit(code[4]) ? code[4] - '0' : 0;
    tile->column = column;
    tile->row = row;
    tile->walkable = kind->walkable ? 1 : 0;

    const engine::Vec2 point(static_cast<float>(column), static_cast<float>(row));
    switch (kind->type) {
        case TILE_BUY_POINT:
            // A further tile of this kind replaces the point, so the last one in reading order
            // counts; the same holds for the player point, while entrances and chairs are
            // collected in lists.
            _buyPoint = point;
            break;
        case TILE_PLAYER:
            _playerPoint = point;
            break;
        case TILE_ENTRANCE:
            _entrances.push_back(point);
            break;
        case TILE_CHAIR:
            tile->subValue = tile->number / FACING_DIVISOR;
            ++_chairCount;
            _chairs.push_back(point);
            break;
        case TILE_FURNITURE:
        case TILE_OBJECT:
            tile->subValue = tile->number / FACING_DIVISOR;
            break;
        default:
            break;
    }
    return true;
}

// Empties the parsed map only. The texture set, the cached textures and the fluffs stay, so a new
// parse does not touch what is already drawn.
void MapData::reset() {
    _version.clear();
    _pictureVariant = 0;
    _width = 0;
    _height = 0;
    _headerOffsetX = 0.0f;
    _headerOffsetY = 0.0f;
    _drawOffset = engine::Vec2(0.0f, 0.0f);
    _mapCenter = engine::Vec2(0.0f, 0.0f);
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
    // Pointers from getTile and getWalkableRow are invalid from here on.
    std::vector<_MAP_DATA_PARAM>().swap(_tiles);
    std::vector<unsigned char>().swap(_walkable);
    _avatarTile = _MAP_DATA_PARAM{};
    _chairCount = 0;
    _buyPoint = engine::Vec2(0.0f, 0.0f);
    _playerPoint = engine::Vec2(0.0f, 0.0f);
    _entrances.clear();
    _chairs.clear();
}

// The row holds _width flags and points into _walkable, so it may be used only until the next
// parse.
const unsigned char* MapData::getWalkableRow(int row) const {
    if (_walkable.empty() || row < 0 || row >= _height) return nullptr;
    return &_walkable[static_cast<std::size_t>(row) * _width];
}

const _MAP_DATA_PARAM* MapData::getTile(int column, int row) const {
    if (_tiles.empty() || column < 0 || row < 0 || column >= _width || row >= _height) return nullptr;
    return &_tiles[column + row * _width];
}

// The entrance with the smallest row, and the first one read among equals. With entrances at (3,
// 0) and (0, 5) the door is (3, 0) and the exit (0, 5). Without entrances the result is (0, 0),
// which looks the same as a real entrance there.
engine::Vec2 MapData::getDoorTilePos() const {
    const engine::Vec2* door = nullptr;
    for (const engine::Vec2& tile : _entrances) {
        if (!door || tile.y < door->y) door = &tile;
    }
    return door ? *door : engine::Vec2(0.0f, 0.0f);
}

// The counterpart with the largest row; a map with a single entrance uses it as door and exit
// alike.
engine::Vec2 MapData::getExitTilePos() const {
    const engine::Vec2* exit = nullptr;
    for (const engine::Vec2& tile : _entrances) {
        if (!exit || tile.y > exit->y) exit = &tile;
    }
    return exit ? *exit : engine::Vec2(0.0f, 0.0f);
}

// The isometric projection, with y growing downwards: a step in column goes right and down, a step
// in row left and down. Tile (2, 1) lies one half width to the right and three half heights down.
engine::Vec2 MapData::calcShopTilePos(float column, float row) const {
    return engine::Vec2((column - row) * TILE_HALF_WIDTH, (column + row) * TILE_HALF_HEIGHT);
}

engine::Vec2 MapData::calcShopDrawPos(float column, float row) const {
    const engine::Vec2 pos = calcShopTilePos(column, row);
    // Flips y after adding the offset, because the layout's y grows upwards.
    return engine::Vec2(pos.x + _drawOffset.x, DRAW_AREA_SIZE - (pos.y + _drawOffset.y));
}

engine::Vec2 MapData::convertPosToTile(const engine::Vec2& pos) const {
    // The inverse of calcShopTilePos: for tile (2, 1) the quotients are 0.5 and 1.5, whose sum is
    // 2 and whose difference is 1. Rounding picks the nearest tile, and nothing limits it to the
    // map, so the result can lie outside it.
    return engine::Vec2(std::round(pos.x / TILE_WIDTH + pos.y / TILE_HEIGHT),
                        std::round(pos.y / TILE_HEIGHT - pos.x / TILE_WIDTH));
}

engine::Vec2 MapData::convertDrawPosToTile(const engine::Vec2& pos) const {
    // Undoes the flip and the offset of calcShopDrawPos before the inverse projection; the two
    // must change together.
    return convertPosToTile(engine::Vec2(pos.x - _drawOffset.x, DRAW_AREA_SIZE - pos.y - _drawOffset.y));
}

int MapData::calcShopTilePriority(int column, int row, int add) const {
    return calcShopTilePriority(column, row, _width, _height, add);
}

// Numbers the tiles column by column, so every row of one column comes before the next column.
// With height 10 and add 0, tile (2, 3) gets (2 * 10 + 3 + 1) * 5 = 120. In version "1.1" the
// header offsets shift the tile and stretch the height: offsets 1 and 2 give (3 * 12 + 5 + 1) * 5
// = 210.
int MapData::calcShopTilePriority(int column, int row, int /*width*/, int height, int add) const {
    if (_version == VERSION_TILE_OFFSETS) {
        const float order =
            (column + _headerOffsetX) * (height + _headerOffsetY) + (row + _headerOffsetY) + 1;
        return truncateToInt(order * PRIORITY_STEP + add);
    }
    return (column * height + row + 1) * PRIORITY_STEP + add;
}

// Spans the corner tiles: (0, height - 1) is the leftmost, (0, 0) the topmost. A map 4 wide and 3
// high starts two half widths left of the origin and measures 5 half widths by 5 half heights. It
// measures between tile points and leaves out the drawing offset, so a single tile gives an empty
// size.
engine::Rect MapData::CalcMapArea() const {
    const float x = calcShopTilePos(0, _height - 1).x;
    const float y = calcShopTilePos(0, 0).y;
    const float width = calcShopTilePos(_width - 1, 0).x - x;
    const float height = calcShopTilePos(_width - 1, _height - 1).y - y;
    return engine::Rect(x, y, width, height);
}

// For example "KEY_TEXTURE_FLOOR_2" in texture set 2. An unknown category gives an empty key,
// which the loading methods take as nothing to load.
std::string MapData::decoTextureKey(int category) const {
    if (!isDecoCategory(category)) return std::string();
    return std::string(DECO_TEXTURE_KEYS[category]) + "_" + std::to_string(_textureSet);
}

bool MapData::getDecoTextureName(int category, int decoId, std::string& name) const {
    if (!isDecoCategory(category)) return false;
    const _SHOP_DECO_RELATION_DATA_PARAM* relation =
        ShopDecoRelationData::hasInstance()
            ? ShopDecoRelationData::getInstance()->getDataFromCategoryID(category)
            : nullptr;
    // Wide enough for the variant step above the largest id.
    long long id = decoId;
    // No decoration chosen: the category's default stands in, without the variant step. With no
    // default the method fails and leaves name as it was.
    if (decoId <= 0) {
        if (!relation || relation->DEFAULT_DECO_ID <= 0) return false;
        id = relation->DEFAULT_DECO_ID;
    } else if (relation && _pictureVariant == VARIANT_FLAG_ON && decoId % DECO_ID_SERIES < VARIANT_ID_STEP &&
               std::find(std::begin(VARIANT_DECO_GROUPS), std::end(VARIANT_DECO_GROUPS),
                         relation->DECO_GROUP_ID) != std::end(VARIANT_DECO_GROUPS)) {
        // In a listed group, id 4003012 becomes 4003512 with the variant flag on; an id already at
        // 4003512 has 512 within its thousand and is not moved again.
        id += VARIANT_ID_STEP;
    }
    name = DECO_PICTURE_PREFIX + std::to_string(id);
    return true;
}

engine::Texture2D* MapData::loadDecoTexture(int category, int decoId) {
    const std::string key = decoTextureKey(category);
    if (key.empty()) return nullptr;
    std::string name;
    engine::Image* image =
        getDecoTextureName(category, decoId, name) ? QORImage::createWithImageFile(name.c_str()) : nullptr;
    // A stale picture under the key would show another decoration.
    engine::TextureCache* cache = textureCache();
    // Done even when no image was found, so a failed load leaves the key empty and the next
    // findOrLoadDecoTexture tries again.
    cache->removeTextureForKey(key);
    return image ? cache->addImage(image, key) : nullptr;
}

engine::Texture2D* MapData::findOrLoadDecoTexture(int category, int decoId) {
    const std::string key = decoTextureKey(category);
    if (key.empty()) return nullptr;
    // A cached texture wins whatever decoId says, so a changed decoration shows up only after
    // loadDecoTexture or clearDecoTexture has replaced or dropped the entry.
    if (engine::Texture2D* texture = textureCache()->getTextureForKey(key)) return texture;
    return loadDecoTexture(category, decoId);
}

// The keys carry no mark of this map, so another MapData with the same texture set shares these
// entries and has to load them again.
void MapData::clearDecoTexture() {
    engine::TextureCache* cache = textureCache();
    for (int category = DECO_WALL; category <= DECO_OBJECT; ++category)
        cache->removeTextureForKey(decoTextureKey(category));
}

void MapData::setMapImage(engine::Node* layout, int decoId, const _USER_SHOP_RECT_DATA_PARAM* rect, float x,
                          float y, const engine::Vec2& drawOffset, const engine::Size& layoutSize,
                          int priority) {
    if (!layout || !rect) return;
    // A row's TEX_ID is one less than its decoration category, hence the added 1.
    engine::Texture2D* texture = findOrLoadDecoTexture(rect->TEX_ID + 1, decoId);
    if (!texture) return;

    engine::Rect cut(float(rect->CUT_X), float(rect->CUT_Y), float(rect->WIDTH), float(rect->HEIGHT));
    float drop = 0.0f;
    if (rect->TEX_ID == TEX_COUNTER) {
        // A cut at y 100 and 50 high becomes y 99 and 52 high. Lowering the piece by the same one
        // unit makes it reach one past its old edge above and below, so margin and drop belong
        // together.
        cut.origin.y -= COUNTER_CUT_MARGIN;
        cut.size.height += 2 * COUNTER_CUT_MARGIN;
        drop = COUNTER_DROP;
    }
    ShopSprite* piece = ShopSprite::createWithTexture(texture, cut, false);
    if (!piece) return;
    piece->setAnchorPoint(engine::Vec2::ZERO);
    // x and y are a tile point with y growing downwards. The half tiles move the piece's lower
    // left corner to that of the tile's bounding box, and the layout height flips y.
    piece->setPosition(engine::Vec2(x + drawOffset.x - TILE_HALF_WIDTH,
                                    layoutSize.height - (y + drawOffset.y + TILE_HALF_HEIGHT) - drop));
    layout->addChild(piece, addPriority(priority, PIECE_PRIORITY_BASE));
}

// Joins the wall pieces into one picture. The sprite comes back without a parent and positioned
// with y growing downwards, which setMap converts before adding it.
engine::Sprite* MapData::createWallSprite(const UserShopRectData* rects, int width, int height,
                                          int wallDecoId) {
    if (!rects || width <= 0 || height <= 0) return nullptr;
    engine::Texture2D* texture = findOrLoadDecoTexture(DECO_WALL, wallDecoId);
    if (!texture) return nullptr;

    // The corners (0, 0), (0, height - 1) and (width - 1, 0); the wall runs along the back two edges.
    const engine::Vec2 back = calcShopTilePos(0, 0);
    const engine::Vec2 left = calcShopTilePos(0, float(height - 1));
    const engine::Vec2 right = calcShopTilePos(float(width - 1), 0);
    // With y growing downwards, the larger value is the lower of the two wall ends.
    const float front = std::max(left.y, right.y);
    long long targetWidth = static_cast<long long>(right.x - left.x);
    long long targetHeight = static_cast<long long>(front - back.y);
    float origin = 0.0f;
    if (const _USER_SHOP_RECT_DATA_PARAM* first = rects->getData(0)) {
        targetWidth += first->WIDTH;
        targetHeight += first->HEIGHT;
        // The x of tile (0, 0) inside the picture, to which the pieces' SET_X is relative. The
        // halving is done in integers: a width of 101 adds 50.
        origin = back.x - left.x + float(first->WIDTH / 2);
    }
    // Nothing larger than a picture may be.
    if (targetWidth <= 0 || targetHeight <= 0 || targetWidth > engine::Image::kMaxSide ||
        targetHeight > engine::Image::kMaxSide)
        return nullptr;
    engine::RenderTexture* target = engine::RenderTexture::create(int(targetWidth), int(targetHeight));
    engine::Node* pieces = engine::Node::create();
    if (!target || !pieces) return nullptr;

    for (int i = 0; i < rects->size(); ++i) {
        const _USER_SHOP_RECT_DATA_PARAM* rect = rects->getData(i);
        if (rect->TEX_ID != TEX_WALL) continue;
        ShopSprite* piece = ShopSprite::createWithTexture(
            texture,
            engine::Rect(float(rect->CUT_X), float(rect->CUT_Y), float(rect->WIDTH), float(rect->HEIGHT)),
            false);
        if (!piece) continue;
        piece->setAnchorPoint(engine::Vec2::ZERO);
        piece->setPosition(engine::Vec2(float(rect->SET_X) + origin - TILE_HALF_WIDTH,
                                        float(rect->SET_Y) + TILE_HALF_HEIGHT));
        // The render texture keeps its rows bottom first and the wall shows them top first.
        piece->setFlippedY(true);
        // Each row's own PRIORITY sorts the pieces inside the picture; on the layout the wall then
        // has a single order.
        pieces->addChild(piece, rect->PRIORITY);
    }
    target->beginWithClear(1, 1, 1, 0);
    pieces->visit();
    target->end();
    // Drawn now, so that the picture is complete whenever the wall is shown and the target may go.
    engine::Director::getInstance()->getRenderer()->render();

    engine::Sprite* wall = engine::Sprite::createWithTexture(target->getTexture());
    if (!wall) return nullptr;
    // The picture is not premultiplied: blended as if it were, its clear white would cover what lies below.
    wall->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // Puts the sprite's anchor on the column of tile (0, 0): an origin of 150 in a picture 400
    // wide gives 0.375, so that back.x can serve as the position.
    wall->setAnchorPoint(engine::Vec2(origin / float(targetWidth), 0.0f));
    wall->setPosition(engine::Vec2(back.x, front));
    return wall;
}

// Indexes values by decoration category and draws nothing, not even the background, before a map
// has been parsed. Earlier pieces are not removed, so the layout has to come without them.
void MapData::setMap(engine::Node* layout, int layoutId, const int* values, bool background) {
    if (!layout || _tiles.empty() || !values) return;
    if (background) addBackground(layout, layoutId);

    const UserShopRectData* rects =
        UserShopRectData::hasInstance() ? UserShopRectData::getInstance() : nullptr;
    if (rects) {
        for (int i = 0; i < rects->size(); ++i) {
            const _USER_SHOP_RECT_DATA_PARAM* rect = rects->getData(i);
            if (rect->TEX_ID != TEX_FLOOR && rect->TEX_ID != TEX_COUNTER) continue;
            setMapImage(layout, values[rect->TEX_ID + 1], rect, float(rect->SET_X), float(rect->SET_Y),
                        _drawOffset, _drawAreaSize, rect->PRIORITY);
        }
    }

    if (engine::Sprite* wall = createWallSprite(rects, _width, _height, values[DECO_WALL])) {
        const engine::Vec2 at = wall->getPosition();
        // Adds the drawing offset and flips y, as setMapImage does for the other pieces, so that
        // wall and floor meet.
        wall->setPosition(engine::Vec2(at.x + _drawOffset.x, _drawAreaSize.height - (at.y + _drawOffset.y)));
        layout->addChild(wall, WALL_PRIORITY);
    }

    for (const _MAP_DATA_PARAM& tile : _tiles)
        drawTile(layout, rects, values, tile);
}

void MapData::addBackground(engine::Node* layout, int layoutId) {
    const _SHOP_TEMPLATE_MASTER_DATA_PARAM* shop =
        ShopTemplateMasterData::hasInstance() ? ShopTemplateMasterData::getInstance()->getDataFromID(layoutId)
                                              : nullptr;
    if (!shop) return;
    char name[32];
    // BG_ID 7 gives "Main_bg007"; the buffer also holds the longest int.
    std::snprintf(name, sizeof(name), BACKGROUND_PICTURE_FORMAT, shop->BG_ID);
    engine::Sprite* picture = QORImage::createSprite(name);
    if (!picture) return;
    const engine::Size size = picture->getContentSize();
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    layout->addChild(picture);
    // The layout takes the picture's size, but the pieces are placed by _drawAreaSize and do not
    // move with it.
    layout->setContentSize(size);
}

void MapData::drawTile(engine::Node* layout, const UserShopRectData* rects, const int* values,
                       const _MAP_DATA_PARAM& tile) {
    const int priority = calcShopTilePriority(tile.column, tile.row, _width, _height, 0);
    const engine::Vec2 at = calcShopTilePos(float(tile.column), float(tile.row));
    // Draws one piece at this tile; setMapImage skips a null row, so a number without a row draws
    // nothing.
    const auto piece = [&](int tex, int sub, int order) {
        if (rects)
            setMapImage(layout, values[tex + 1], rects->getDataFromID(tex, sub), at.x, at.y, _drawOffset,
                        _drawAreaSize, order);
    };
    switch (tile.type) {
        case TILE_PLAYER:
            // Nothing is drawn for the player's tile; it is only remembered.
            _avatarTile = tile;
            break;
        case TILE_CHAIR:
        case TILE_FURNITURE:
            // A chair set piece may have a second half drawn in front of the figure sitting on it.
            piece(TEX_CHAIR, tile.number, addPriority(priority, -1));
            // Number 20 on a tile of order 120 draws piece 20 at 119 and piece 21 at 121, which
            // leaves 120 itself for the figure between them.
            piece(TEX_CHAIR, tile.number + 1, addPriority(priority, 1));
            break;
        case TILE_OBJECT:
            piece(TEX_OBJECT, tile.number, priority);
            break;
        case TILE_DIRTY_FLOOR:
            addFluff(layout, tile.column, tile.row);
            break;
        default:
            break;
    }
}

void MapData::addFluff(engine::Node* layout, int column, int row) {
    engine::Node* fluff = engine::studio::LayoutLoader::createNode(FLUFF_FILE);
    if (!fluff) return;
    // Stays hidden until changeFluffsSize gives the fluffs an animation or setFluffsVisible shows
    // them.
    fluff->setVisible(false);
    fluff->setPosition(calcShopDrawPos(float(column), float(row)));
    // Follows the diagonal, not calcShopTilePriority: tile (2, 3) gets 5 * 20 + 20 = 120, and
    // tiles the same distance from the back share an order.
    layout->addChild(fluff, (column + row) * FLUFF_PRIORITY_STEP + FLUFF_PRIORITY_STEP);
    _fluffs.pushBack(fluff);
}

void MapData::setFluffsVisible(bool visible) {
    if (visible == _fluffsVisible) return;
    _fluffsVisible = visible;
    for (engine::Node* fluff : _fluffs)
        fluff->setVisible(visible);
}

// An unchanged size returns at once, so running animations are not restarted. A size without an
// animation stops all the fluffs and hides them.
void MapData::changeFluffsSize(FLUFF_SIZE_TYPE size) {
    if (size == _fluffSize) return;
    _fluffSize = size;
    const char* animation = fluffAnimation(size);
    for (engine::Node* fluff : _fluffs) {
        // Ends the timeline of the former size, which would otherwise run on beside the new one.
        fluff->stopAllActions();
        if (!animation) continue;
        // Each fluff needs a timeline of its own, as an action runs on one node at a time.
        engine::studio::ActionTimeline* timeline = engine::studio::LayoutLoader::createTimeline(FLUFF_FILE);
        if (!timeline) continue;
        timeline->setTag(FLUFF_TIMELINE_TAG);
        fluff->runAction(timeline);
        timeline->play(animation, true);
    }
    setFluffsVisible(animation != nullptr);
}

void MapData::resetFluffs() {
    // Needed on its own: when the size is already FLUFF_NONE, the next call returns before it
    // reaches the hiding.
    setFluffsVisible(false);
    // Forgets the size, so a later change back to the former one starts the animations again.
    changeFluffsSize(FLUFF_NONE);
}
