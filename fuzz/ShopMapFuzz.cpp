// Shop map texts come from the server catalogue: read any bytes as one, then ask the map and the
// route search what the floor figures ask.
#include <cstddef>
#include <cstdint>
#include <string>

#include "home/AStar.h"
#include "home/MapData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The catalogue hands the map a NUL-terminated text: an embedded NUL ends it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    MapData map(0);
    const int parsed = map.parseMapData(text.c_str());

    // A short map keeps its partial grid, so the queries run whatever the result.
    for (int row = -1; row <= map.getHeight(); ++row) {
        for (int column = -1; column <= map.getWidth(); ++column) {
            if (const _MAP_DATA_PARAM* tile = map.getTile(column, row)) {
                (void)map.calcShopTilePriority(tile->column, tile->row, tile->number);
                (void)map.convertDrawPosToTile(map.calcShopDrawPos(tile->column, tile->row));
            }
        }
    }
    (void)map.CalcMapArea();

    AStar* search = AStar::getInstance();
    search->init(&map);
    for (const engine::Vec2& chair : map.getEatPoints())
        search->setBlockLoc(chair);
    search->searchRoute(map.getDoorTilePos(), map.getBuyPoint());
    search->searchRoute(map.getBuyPoint(), map.getExitTilePos());
    search->cleanup();
    return parsed == 0 || parsed == 1 ? 0 : -1;
}
