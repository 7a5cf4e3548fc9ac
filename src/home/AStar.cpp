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
    _shift = 0;
    while ((1 << _shift) < _width + 2)
        ++_shift;
    const std::size_t size = static_cast<std::size_t>(_height + 2) << _shift;
    if (_nodes.size() < size) _nodes.resize(size);
    // Only the map's tiles and the ring around them are ever read: each written once. (Locals, as
    // the byte stores could otherwise change the members for all the compiler knows.)
    Node* const nodes = _nodes.data();
    const int width = _width;
    const int height = _height;
    std::fill_n(nodes, width + 2, BLOCKED);
    for (int row = 0; row < height; ++row) {
        const unsigned char* walkable = map->getWalkableRow(row);
        Node* const line = nodes + nodeIndex(-1, row);
        line[0] = BLOCKED;
        for (int column = 0; column < width; ++column)
            line[column + 1] = walkable[column] ? 0 : BLOCKED;
        line[width + 1] = BLOCKED;
    }
    std::fill_n(nodes + nodeIndex(-1, height), width + 2, BLOCKED);
}

void AStar::setBlockLoc(const engine::Vec2& tile) {
    int index = 0;
    if (tileIndex(tile, &index)) _nodes[static_cast<std::size_t>(index)] |= BLOCKED;
}

int AStar::searchRoute(const engine::Vec2& start, const engine::Vec2& goal) {
    _route.clear();
    _start = start;
    _goal = goal;
    int startIndex = 0;
    int goalIndex = 0;
    // A goal off the grid can never be reached; a start off it has no node to begin from.
    if (!tileIndex(start, &startIndex) || !tileIndex(goal, &goalIndex)) return ROUTE_NONE;

    Node* const nodes = _nodes.data();
    // Every search starts from a clean grid, also when a caller searches twice after one init.
    if (_searched) {
        const int width = _width;
        const int height = _height;
        for (int row = -1; row <= height; ++row) {
            Node* const line = nodes + nodeIndex(-1, row);
            for (int column = 0; column < width + 2; ++column)
                line[column] &= BLOCKED;
        }
    }
    _searched = true;

    const int shift = _shift;
    const int mask = (1 << shift) - 1;
    const int goalColumn = goalIndex & mask;
    const int goalRow = goalIndex >> shift;
    const auto distanceToGoal = [=](int index) {
        return std::abs((index & mask) - goalColumn) + std::abs((index >> shift) - goalRow);
    };
    int steps[DIRECTION_COUNT];
    for (int direction = 0; direction < DIRECTION_COUNT; ++direction)
        steps[direction] = stepOf(direction);

    // Keys never change once a tile is open, so a heap picks exactly the tile a full scan would.
    std::vector<std::uint64_t>& open = _open;
    open.clear();
    nodes[startIndex] |= STATE_OPEN;
    open.push_back(openKey(distanceToGoal(startIndex), startIndex));
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), std::greater<>());
        const int current = keyIndex(open.back());
        open.pop_back();
        nodes[current] = static_cast<Node>((nodes[current] & ~STATE_OPEN) | STATE_CLOSED);

        for (int direction = 0; direction < DIRECTION_COUNT; ++direction) {
            const int next = current + steps[direction];
            Node& node = nodes[next];
            if (node & (BLOCKED | STATE_OPEN | STATE_CLOSED)) continue;
            node = static_cast<Node>(STATE_OPEN | oppositeDirection(direction));
            open.push_back(openKey(distanceToGoal(next), next));
            std::push_heap(open.begin(), open.end(), std::greater<>());
        }

        if (current == goalIndex) {
            traceRoute(startIndex, goalIndex);
            return ROUTE_FOUND;
        }
    }
    return ROUTE_NONE;
}

void AStar::cleanup() {
    _route.clear();
    _open.clear();
    _width = 0;
    _height = 0;
    _searched = false;
}

int AStar::getDistance(const engine::Vec2& a, const engine::Vec2& b) {
    return std::abs(static_cast<int>(a.x - b.x)) + std::abs(static_cast<int>(a.y - b.y));
}

int AStar::stepOf(int direction) const {
    return DIRECTIONS[direction].dx + DIRECTIONS[direction].dy * (1 << _shift);
}

bool AStar::tileIndex(const engine::Vec2& tile, int* index) const {
    // Written so that a NaN coordinate counts as off the grid.
    if (!(tile.x >= 0 && tile.x < _width && tile.y >= 0 && tile.y < _height)) return false;
    *index = nodeIndex(static_cast<int>(tile.x), static_cast<int>(tile.y));
    return true;
}

void AStar::traceRoute(int startIndex, int goalIndex) {
    const Node* const nodes = _nodes.data();
    const int stride = 1 << _shift;
    for (int index = goalIndex; index != startIndex;) {
        _route.emplace_back(static_cast<float>(nodeColumn(index)), static_cast<float>(nodeRow(index)));
        // Back along (1, 0), (0, 1), (-1, 0), (0, -1): worked out rather than looked up, since each
        // step waits for the last.
        const int direction = nodes[index] & BACK_DIRECTION;
        const int step = (direction & 1) ? stride : 1;
        index += (direction & 2) ? -step : step;
    }
    std::reverse(_route.begin(), _route.end());
}
