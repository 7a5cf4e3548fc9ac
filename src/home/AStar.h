// The floor figures' route search over the walkable tiles of a shop map. It owns one node grid for
// the span of a single search (init, block, search, read the route, cleanup) and the route it found;
// the grid's memory stays for the next init.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Singleton.h"
#include "engine/base/Vec2.h"

class MapData;

class AStar : public Singleton<AStar> {
public:
    static constexpr int ROUTE_FOUND = 1;
    static constexpr int ROUTE_NONE = -1;

    AStar();
    ~AStar() override;

    // Builds a fresh grid from the map's walkable tiles; no map or no tiles leaves no grid.
    void init(const MapData* map);
    void setBlockLoc(const engine::Vec2& tile);
    // ROUTE_FOUND or ROUTE_NONE; the route then holds the steps after the start up to the goal.
    int searchRoute(const engine::Vec2& start, const engine::Vec2& goal);
    const std::vector<engine::Vec2>& getCurrentRoute() const { return _route; }
    void cleanup();

    static int getDistance(const engine::Vec2& a, const engine::Vec2& b);

private:
    static constexpr int DIRECTION_COUNT = 4;

    // A node in one byte: the direction back to the tile it was reached from (two bits), whether it
    // is open or closed, and whether it is blocked. Its cost would stay 0: the search orders tiles by
    // their distance to the goal alone.
    using Node = std::uint8_t;
    static constexpr Node BACK_DIRECTION = 0x03;
    static constexpr Node STATE_OPEN = 0x04;
    static constexpr Node STATE_CLOSED = 0x08;
    static constexpr Node BLOCKED = 0x10;

    // The grid has a ring of blocked nodes around the map, so that no step needs a bounds check, and
    // rows of a power-of-two stride, so that a node's column and row are a mask and a shift away. The
    // node of tile (column, row) is (column + 1) + (row + 1) * stride: still in the map's scan order.
    int nodeIndex(int column, int row) const { return (column + 1) + ((row + 1) << _shift); }
    int nodeColumn(int index) const { return (index & ((1 << _shift) - 1)) - 1; }
    int nodeRow(int index) const { return (index >> _shift) - 1; }
    // The index step to the neighbour in that direction.
    int stepOf(int direction) const;
    bool tileIndex(const engine::Vec2& tile, int* index) const;
    void traceRoute(int startIndex, int goalIndex);

    // The grid while init's map holds; no grid when the width is 0. Its memory stays for the next init.
    std::vector<Node> _nodes;
    int _width = 0;
    int _height = 0;
    int _shift = 0;
    // A search since the last init: the next one first resets the states.
    bool _searched = false;
    engine::Vec2 _start;
    engine::Vec2 _goal;
    std::vector<engine::Vec2> _route;
    // Open tiles keyed by (distance to the goal, later scan position first); reused between searches.
    std::vector<std::uint64_t> _open;
};
