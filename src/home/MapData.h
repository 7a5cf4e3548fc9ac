// The shop floor's isometric tile map: read from a shop template's map text, it answers where the
// door, register, chairs and mascot are and how tiles map to positions and drawing orders. It owns
// its tile grid.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

// One tile of the map.
struct _MAP_DATA_PARAM {
    int type;
    int number;
    int column;
    int row;
    int subValue;
    unsigned char walkable;
};

enum FLUFF_SIZE_TYPE {
    FLUFF_NONE = 0,
    FLUFF_SMALL = 1,
    FLUFF_MEDIUM = 2,
    FLUFF_LARGE = 3,
};

class MapData {
public:
    // Tile types, by the letter of their code.
    static constexpr int TILE_FLOOR = 0;         // F
    static constexpr int TILE_PLAYER = 1;        // Z
    static constexpr int TILE_WALKABLE = 2;      // S
    static constexpr int TILE_ENTRANCE = 3;      // T
    static constexpr int TILE_BUY_POINT = 4;     // B
    static constexpr int TILE_FURNITURE = 7;     // D
    static constexpr int TILE_CHAIR = 8;         // C
    static constexpr int TILE_OBJECT = 9;        // O
    static constexpr int TILE_BLOCKED = 10;      // J
    static constexpr int TILE_DIRTY_FLOOR = 12;  // X

    // Half the width and half the height of a tile's diamond, in layout units.
    static constexpr float TILE_HALF_WIDTH = 40.0f;
    static constexpr float TILE_HALF_HEIGHT = 20.0f;
    static constexpr float DRAW_AREA_SIZE = 1024.0f;
    // Larger maps are refused: real shops are tens of tiles a side.
    static constexpr int MAP_SIDE_MAX = 256;

    explicit MapData(int textureSet);
    ~MapData();
    MapData(const MapData&) = delete;
    MapData& operator=(const MapData&) = delete;

    // 1 when the text was read, 0 otherwise.
    int parseMapData(const char* text);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    engine::Vec2 getDrawOffset() const { return _drawOffset; }
    // Null when there is no grid or the tile lies outside it.
    const _MAP_DATA_PARAM* getTile(int column, int row) const;
    int getEatPointNumber() const { return _chairCount; }
    const std::vector<engine::Vec2>& getEatPoints() const { return _chairs; }
    engine::Vec2 getMapCenterPos() const { return _mapCenter; }
    engine::Vec2 getPlayerPos() const { return _playerPoint; }
    engine::Vec2 getBuyPoint() const { return _buyPoint; }
    // The entrance tiles of the least and of the greatest row; (0, 0) without an entrance.
    engine::Vec2 getDoorTilePos() const;
    engine::Vec2 getExitTilePos() const;
    const _MAP_DATA_PARAM* getAvatarMapParam() const { return &_avatarTile; }

    // Map coordinates: y grows towards the viewer.
    engine::Vec2 calcShopTilePos(float column, float row) const;
    // Layout coordinates inside the drawing area.
    engine::Vec2 calcShopDrawPos(float column, float row) const;
    engine::Vec2 convertPosToTile(const engine::Vec2& pos) const;
    engine::Vec2 convertDrawPosToTile(const engine::Vec2& pos) const;
    int calcShopTilePriority(int column, int row, int add) const;
    int calcShopTilePriority(int column, int row, int width, int height, int add) const;
    // The map's extent in map coordinates.
    engine::Rect CalcMapArea() const;

private:
    class Tokens;

    bool parseHeader(Tokens& tokens);
    bool parseTileData(_MAP_DATA_PARAM* tile, std::string_view code, int column, int row);
    void reset();

    // Keeps this map's decoration textures apart from other maps' in the texture cache.
    [[maybe_unused]] int _textureSet;
    std::string _version;
    int _pictureVariant = 0;
    int _width = 0;
    int _height = 0;
    float _headerOffsetX = 0.0f;
    float _headerOffsetY = 0.0f;
    engine::Vec2 _drawOffset;
    engine::Vec2 _mapCenter;
    std::vector<_MAP_DATA_PARAM> _tiles;
    _MAP_DATA_PARAM _avatarTile{};
    int _chairCount = 0;
    engine::Vec2 _buyPoint;
    engine::Vec2 _playerPoint;
    std::vector<engine::Vec2> _entrances;
    std::vector<engine::Vec2> _chairs;
};
