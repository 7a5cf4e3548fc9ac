// The shop floor's isometric tile map: read from a shop template's map text, it answers where the
// door, register, chairs and mascot are and how tiles map to positions and drawing orders, draws the
// shop into a layout node and animates its dirt. It owns its tile grid, a reference to each dirt node
// and its texture set's decoration textures in the texture cache.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vector.h"

namespace engine {
class Node;
class Sprite;
class Texture2D;
}  // namespace engine

class UserShopRectData;
struct _USER_SHOP_RECT_DATA_PARAM;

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
    // The largest map read, in tiles a side; larger ones are refused. A shop is drawn into a drawing
    // area of 1024 units, and a map of w x h tiles spans (w + h) x 80 by (w + h) x 40 units: the largest
    // shops have some 16 x 18 tiles and already overflow it, 32 x 32 spans it two and a half times.
    // On that size the slowest route (a corridor snaking through the whole map) stays within microseconds.
    static constexpr int MAP_SIDE_MAX = 32;

    // Decoration categories; a shop's values hold the layout id, then one decoration id for each.
    static constexpr int DECO_WALL = 1;
    static constexpr int DECO_FLOOR = 2;
    static constexpr int DECO_CHAIR = 3;
    static constexpr int DECO_COUNTER = 4;
    static constexpr int DECO_OBJECT = 5;
    static constexpr int SHOP_VALUE_COUNT = 6;
    // The picture a shop rectangle is cut from: category TEX_ID + 1.
    static constexpr int TEX_WALL = DECO_WALL - 1;
    static constexpr int TEX_FLOOR = DECO_FLOOR - 1;
    static constexpr int TEX_CHAIR = DECO_CHAIR - 1;
    static constexpr int TEX_COUNTER = DECO_COUNTER - 1;
    static constexpr int TEX_OBJECT = DECO_OBJECT - 1;
    // Texture sets of the screens that draw maps.
    static constexpr int TEXTURE_SET_HOME = 0;
    static constexpr int TEXTURE_SET_DECO_PREVIEW = 100;
    static constexpr int TEXTURE_SET_STATUS = 101;
    static constexpr int TEXTURE_SET_FRIEND_CARD = 1002;
    // The tag of the timeline a dirt node runs.
    static constexpr int FLUFF_TIMELINE_TAG = 700;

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
    // The walkable flags of the row's tiles, one byte each from column 0; null outside the grid. For
    // the route search, which reads every tile for every route.
    const unsigned char* getWalkableRow(int row) const;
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

    // "deko_<id>" of a category 1-5; a decoration id <= 0 stands for the category's default. False
    // when there is no such picture name.
    bool getDecoTextureName(int category, int decoId, std::string& name) const;
    // Loads the decoration's picture under this texture set's key of the category; null when it is
    // missing.
    engine::Texture2D* loadDecoTexture(int category, int decoId);
    // Drops this texture set's decoration textures from the cache.
    void clearDecoTexture();
    // Adds the piece `rect` cuts from its category's picture at map position (x, y); nothing when the
    // rectangle or the picture is missing.
    void setMapImage(engine::Node* layout, int decoId, const _USER_SHOP_RECT_DATA_PARAM* rect, float x,
                     float y, const engine::Vec2& drawOffset, const engine::Size& layoutSize, int priority);
    // The wall pieces flattened into one sprite (autoreleased), positioned in map coordinates; null when
    // the table, the size or the wall picture is missing.
    engine::Sprite* createWallSprite(const UserShopRectData* rects, int width, int height, int wallDecoId);
    // Draws the parsed map into the layout; values: the layout id, then the decoration ids of
    // categories 1-5 (SHOP_VALUE_COUNT words). Nothing without layout, grid or values.
    void setMap(engine::Node* layout, int layoutId, const int* values, bool background);

    // Each acts only on a change.
    void setFluffsVisible(bool visible);
    void changeFluffsSize(FLUFF_SIZE_TYPE size);
    FLUFF_SIZE_TYPE getFluffsSize() const { return _fluffSize; }
    void resetFluffs();

private:
    class Tokens;

    bool parseHeader(Tokens& tokens);
    bool parseTileData(_MAP_DATA_PARAM* tile, std::string_view code, int column, int row);
    void reset();
    // "<category key>_<texture set>"; empty outside categories 1-5.
    std::string decoTextureKey(int category) const;
    engine::Texture2D* findOrLoadDecoTexture(int category, int decoId);
    void addBackground(engine::Node* layout, int layoutId);
    void drawTile(engine::Node* layout, const UserShopRectData* rects, const int* values,
                  const _MAP_DATA_PARAM& tile);
    void addFluff(engine::Node* layout, int column, int row);

    // Keeps this map's decoration textures apart from other maps' in the texture cache.
    int _textureSet;
    std::string _version;
    int _pictureVariant = 0;
    int _width = 0;
    int _height = 0;
    float _headerOffsetX = 0.0f;
    float _headerOffsetY = 0.0f;
    engine::Vec2 _drawOffset;
    engine::Vec2 _mapCenter;
    std::vector<_MAP_DATA_PARAM> _tiles;
    std::vector<unsigned char> _walkable;  // the tiles' walkable flags, side by side
    _MAP_DATA_PARAM _avatarTile{};
    int _chairCount = 0;
    engine::Vec2 _buyPoint;
    engine::Vec2 _playerPoint;
    std::vector<engine::Vec2> _entrances;
    std::vector<engine::Vec2> _chairs;
    engine::Size _drawAreaSize{DRAW_AREA_SIZE, DRAW_AREA_SIZE};
    // In drawing order.
    engine::Vector<engine::Node*> _fluffs;
    bool _fluffsVisible = false;
    FLUFF_SIZE_TYPE _fluffSize = FLUFF_NONE;
};
