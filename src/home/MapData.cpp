#include "home/MapData.h"

#include <cmath>
#include <limits>

namespace {

// Shorter texts cannot hold a header and one tile.
constexpr std::size_t MAP_TEXT_MIN_LENGTH = 12;
constexpr std::size_t TILE_CODE_LENGTH = 5;
// Long codes carry five leading characters the map does not read.
constexpr std::size_t LONG_TILE_CODE_LENGTH = 10;
constexpr char TOKEN_SEPARATOR = ',';

// "1.1" counts its header offsets in tiles, "1.2" in layout units; other versions have none.
constexpr std::string_view VERSION_TILE_OFFSETS = "1.1";
constexpr std::string_view VERSION_UNIT_OFFSETS = "1.2";
constexpr float TILE_WIDTH = MapData::TILE_HALF_WIDTH * 2.0f;
constexpr float TILE_HEIGHT = MapData::TILE_HALF_HEIGHT * 2.0f;
constexpr int PRIORITY_STEP = 5;
// Furniture and objects keep their facing in the tens of their number.
constexpr int FACING_DIVISOR = 10;

struct TileCode {
    char letter;
    int type;
    bool walkable;
};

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

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads like atoi: an optional sign and the leading digits, 0 when there are none; saturates.
int toInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<int>::max()) {
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        }
    }
    return static_cast<int>(negative ? -value : value);
}

// The leading digits only: a tile's number and sub value are never negative.
int toDigits(std::string_view text) {
    int value = 0;
    for (std::size_t i = 0; i < text.size() && isDigit(text[i]); ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Truncates like a cast, but a value past the int range (a wild header offset) saturates.
int truncateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

// Splits the map text at commas; a run of commas is one separator, so empty pieces never count.
class MapData::Tokens {
public:
    explicit Tokens(std::string_view text) : _text(text) {}

    bool next(std::string_view* token) {
        const std::size_t begin = _text.find_first_not_of(TOKEN_SEPARATOR, _position);
        if (begin == std::string_view::npos) {
            _position = _text.size();
            return false;
        }
        std::size_t end = _text.find(TOKEN_SEPARATOR, begin);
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

MapData::~MapData() = default;

int MapData::parseMapData(const char* text) {
    reset();
    if (!text) return 0;
    const std::string_view source(text);
    if (source.size() <= MAP_TEXT_MIN_LENGTH) return 0;

    Tokens tokens(source);
    std::string_view token;
    if (!parseHeader(tokens)) {
        reset();
        return 0;
    }
    // Column labels, then row labels.
    for (int i = 0; i < _width + _height; ++i) {
        if (!tokens.next(&token)) {
            reset();
            return 0;
        }
    }

    _tiles.assign(static_cast<std::size_t>(_width) * _height, _MAP_DATA_PARAM{});
    _chairCount = 0;
    for (int row = 0; row < _height; ++row) {
        for (int column = 0; column < _width; ++column) {
            // A short map keeps the tiles read so far; the rest stay blocked floor.
            if (!tokens.next(&token)) return 0;
            if (!parseTileData(&_tiles[column + row * _width], token, column, row)) {
                reset();
                return 0;
            }
        }
    }

    if (_version == VERSION_TILE_OFFSETS) {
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
    return _width > 0 && _height > 0 && _width <= MAP_SIDE_MAX && _height <= MAP_SIDE_MAX;
}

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
    tile->subValue = isDigit(code[4]) ? code[4] - '0' : 0;
    tile->column = column;
    tile->row = row;
    tile->walkable = kind->walkable ? 1 : 0;

    const engine::Vec2 point(static_cast<float>(column), static_cast<float>(row));
    switch (kind->type) {
        case TILE_BUY_POINT:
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

void MapData::reset() {
    _version.clear();
    _pictureVariant = 0;
    _width = 0;
    _height = 0;
    _headerOffsetX = 0.0f;
    _headerOffsetY = 0.0f;
    _drawOffset = engine::Vec2(0.0f, 0.0f);
    _mapCenter = engine::Vec2(0.0f, 0.0f);
    std::vector<_MAP_DATA_PARAM>().swap(_tiles);
    _avatarTile = _MAP_DATA_PARAM{};
    _chairCount = 0;
    _buyPoint = engine::Vec2(0.0f, 0.0f);
    _playerPoint = engine::Vec2(0.0f, 0.0f);
    _entrances.clear();
    _chairs.clear();
}

const _MAP_DATA_PARAM* MapData::getTile(int column, int row) const {
    if (_tiles.empty() || column < 0 || row < 0 || column >= _width || row >= _height) return nullptr;
    return &_tiles[column + row * _width];
}

engine::Vec2 MapData::getDoorTilePos() const {
    const engine::Vec2* door = nullptr;
    for (const engine::Vec2& tile : _entrances) {
        if (!door || tile.y < door->y) door = &tile;
    }
    return door ? *door : engine::Vec2(0.0f, 0.0f);
}

engine::Vec2 MapData::getExitTilePos() const {
    const engine::Vec2* exit = nullptr;
    for (const engine::Vec2& tile : _entrances) {
        if (!exit || tile.y > exit->y) exit = &tile;
    }
    return exit ? *exit : engine::Vec2(0.0f, 0.0f);
}

engine::Vec2 MapData::calcShopTilePos(float column, float row) const {
    return engine::Vec2((column - row) * TILE_HALF_WIDTH, (column + row) * TILE_HALF_HEIGHT);
}

engine::Vec2 MapData::calcShopDrawPos(float column, float row) const {
    const engine::Vec2 pos = calcShopTilePos(column, row);
    return engine::Vec2(pos.x + _drawOffset.x, DRAW_AREA_SIZE - (pos.y + _drawOffset.y));
}

engine::Vec2 MapData::convertPosToTile(const engine::Vec2& pos) const {
    return engine::Vec2(std::round(pos.x / TILE_WIDTH + pos.y / TILE_HEIGHT),
                        std::round(pos.y / TILE_HEIGHT - pos.x / TILE_WIDTH));
}

engine::Vec2 MapData::convertDrawPosToTile(const engine::Vec2& pos) const {
    return convertPosToTile(engine::Vec2(pos.x - _drawOffset.x, DRAW_AREA_SIZE - pos.y - _drawOffset.y));
}

int MapData::calcShopTilePriority(int column, int row, int add) const {
    return calcShopTilePriority(column, row, _width, _height, add);
}

int MapData::calcShopTilePriority(int column, int row, int /*width*/, int height, int add) const {
    if (_version == VERSION_TILE_OFFSETS) {
        const float order =
            (column + _headerOffsetX) * (height + _headerOffsetY) + (row + _headerOffsetY) + 1;
        return truncateToInt(order * PRIORITY_STEP + add);
    }
    return (column * height + row + 1) * PRIORITY_STEP + add;
}

engine::Rect MapData::CalcMapArea() const {
    const float x = calcShopTilePos(0, _height - 1).x;
    const float y = calcShopTilePos(0, 0).y;
    const float width = calcShopTilePos(_width - 1, 0).x - x;
    const float height = calcShopTilePos(_width - 1, _height - 1).y - y;
    return engine::Rect(x, y, width, height);
}
