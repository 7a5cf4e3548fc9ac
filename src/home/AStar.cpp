#include "home/AStar.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "home/MapData.h"

namespace {

struct Direction {
    int dx;
    int dy;
};

// The order decides which neighbour is opened first and so which way a tile is reached.
constexpr Direction DIRECTIONS[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

constexpr int oppositeDirection(int direction) {
    return (direction + 2) % 4;
}

// Smaller keys come first: the least distance, then the tile met later in a row-major scan.
std::uint64_t openKey(int distance, int index) {
    return (static_cast<std::uint64_t>(distance) << 32) | (0xffffffffu - static_cast<std::uint32_t>(index));
}

int keyIndex(std::uint64_t key) {
    return static_cast<int>(0xffffffffu - static_cast<std::uint32_t>(key));
}

}  // namespace

AStar::AStar() {
    setInstance(this);
}

AStar::~AStar() = default;

void AStar::init(const MapData* map) {
    cleanup();
    if (!map || map->getWidth() <= 0 || map->getHeight() <= 0 || !map->getTile(0, 0)) return;
    _width = map->getWidth();
    _height = map->getHeight();
    _nodes.resize(static_cast<std::size_t>(_width) * _height);
    for (int row = 0; row < _height; ++row) {
        for (int column = 0; column < _width; ++column) {
            Node& node = _nodes[column + row * _width];
            node.cost = 0;
            node.state = STATE_UNSEEN;
            node.backDirection = 0;
            node.blocked = map->getTile(column, row)->walkable ? 0 : 1;
        }
    }
}

void AStar::setBlockLoc(const engine::Vec2& tile) {
    int index = 0;
    if (tileIndex(tile, &index)) _nodes[index].blocked = 1;
}

int AStar::searchRoute(const engine::Vec2& start, const engine::Vec2& goal) {
    _route.clear();
    _start = start;
    _goal = goal;
    int startIndex = 0;
    int goalIndex = 0;
    // A goal off the grid can never be reached; a start off it has no node to begin from.
    if (!tileIndex(start, &startIndex) || !tileIndex(goal, &goalIndex)) return ROUTE_NONE;

    // Every search starts from a clean grid, also when a caller searches twice after one init.
    for (Node& node : _nodes)
        node.state = STATE_UNSEEN;

    const int goalColumn = goalIndex % _width;
    const int goalRow = goalIndex / _width;
    auto distanceToGoal = [&](int index) {
        return std::abs(index % _width - goalColumn) + std::abs(index / _width - goalRow);
    };

    // Keys never change once a tile is open, so a heap picks exactly the tile a full scan would.
    _open.clear();
    _nodes[startIndex].state = STATE_OPEN;
    _open.push_back(openKey(distanceToGoal(startIndex), startIndex));
    while (!_open.empty()) {
        std::pop_heap(_open.begin(), _open.end(), std::greater<>());
        const int current = keyIndex(_open.back());
        _open.pop_back();
        _nodes[current].state = STATE_CLOSED;

        const int column = current % _width;
        const int row = current / _width;
        for (int direction = 0; direction < DIRECTION_COUNT; ++direction) {
            const int nextColumn = column + DIRECTIONS[direction].dx;
            const int nextRow = row + DIRECTIONS[direction].dy;
            if (nextColumn < 0 || nextColumn >= _width || nextRow < 0 || nextRow >= _height) continue;
            const int next = nextColumn + nextRow * _width;
            Node& node = _nodes[next];
            if (node.blocked || node.state != STATE_UNSEEN) continue;
            node.state = STATE_OPEN;
            node.backDirection = oppositeDirection(direction);
            _open.push_back(openKey(distanceToGoal(next), next));
            std::push_heap(_open.begin(), _open.end(), std::greater<>());
        }

        if (current == goalIndex) {
            traceRoute(startIndex, goalIndex);
            return ROUTE_FOUND;
        }
    }
    return ROUTE_NONE;
}

void AStar::cleanup() {
    std::vector<Node>().swap(_nodes);
    _route.clear();
    _open.clear();
    _width = 0;
    _height = 0;
}

int AStar::getDistance(const engine::Vec2& a, const engine::Vec2& b) {
    return std::abs(static_cast<int>(a.x - b.x)) + std::abs(static_cast<int>(a.y - b.y));
}

bool AStar::tileIndex(const engine::Vec2& tile, int* index) const {
    // Written so that a NaN coordinate counts as off the grid.
    if (!(tile.x >= 0 && tile.x < _width && tile.y >= 0 && tile.y < _height)) return false;
    *index = static_cast<int>(tile.x) + static_cast<int>(tile.y) * _width;
    return true;
}

void AStar::traceRoute(int startIndex, int goalIndex) {
    for (int index = goalIndex; index != startIndex;) {
        const int column = index % _width;
        const int row = index / _width;
        _route.emplace_back(static_cast<float>(column), static_cast<float>(row));
        const Direction& back = DIRECTIONS[_nodes[index].backDirection];
        index = (column + back.dx) + (row + back.dy) * _width;
    }
    std::reverse(_route.begin(), _route.end());
}
