// The floor figures' route search over the walkable tiles of a shop map. It owns one node grid for
// the span of a single search (init, block, search, read the route, cleanup) and the route it found.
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
    enum NodeState { STATE_UNSEEN = 0, STATE_OPEN = 1, STATE_CLOSED = 2 };
    static constexpr int DIRECTION_COUNT = 4;

    struct Node {
        int cost;  // kept at 0: the search orders tiles by their distance to the goal alone
        int state;
        int backDirection;
        int blocked;
    };

    bool tileIndex(const engine::Vec2& tile, int* index) const;
    void traceRoute(int startIndex, int goalIndex);

    std::vector<Node> _nodes;
    int _width = 0;
    int _height = 0;
    engine::Vec2 _start;
    engine::Vec2 _goal;
    std::vector<engine::Vec2> _route;
    // Open tiles keyed by (distance to the goal, later scan position first); reused between searches.
    std::vector<std::uint64_t> _open;
};
