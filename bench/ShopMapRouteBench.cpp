// Route search as the floor figures run it (init, block the other chairs, search, copy the route,
// cleanup), pair by pair, on the dev world's largest shop template and on the largest map the map
// parser accepts laid out as a serpentine corridor, the worst case for the search: every route there
// walks most of the map. Rounds visit every pair of both maps in turn; each pair's time is its median
// over the rounds, and each map reports the median pair and the slowest one against the goal.
//
//   bench_shop_map_route [--rounds=N] [--sample-ms=X]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Paired.h"
#include "home/AStar.h"
#include "home/MapData.h"

namespace {

constexpr double GOAL_NS = 20e3;
constexpr int RANDOM_PAIRS = 30;

// The dev world's largest template.
std::string devWorldLargestTemplate() {
    std::ifstream in(std::string(QOR_SOURCE_DIR) + "/assets/devworld/catalogues/1260.json");
    std::stringstream buffer;
    buffer << in.rdbuf();
    rapidjson::Document document;
    document.Parse(buffer.str().c_str());
    if (!document.IsObject() || !document.HasMember("records") || !document["records"].IsArray()) return "";
    std::string largest;
    int largestTiles = 0;
    for (const auto& record : document["records"].GetArray()) {
        if (!record.IsObject() || !record.HasMember("LAYOUT_DATA") || !record["LAYOUT_DATA"].IsString())
            continue;
        MapData map(0);
        if (map.parseMapData(record["LAYOUT_DATA"].GetString()) != 1) continue;
        if (map.getWidth() * map.getHeight() > largestTiles) {
            largestTiles = map.getWidth() * map.getHeight();
            largest = record["LAYOUT_DATA"].GetString();
        }
    }
    return largest;
}

// A side x side map whose even rows are corridors and whose odd rows are walls with one gap, at the
// right end and the left end by turns: one corridor that snakes through the whole map. Entrances at
// both of its ends; the last row is wall when the side is even.
std::string serpentineMap(int side) {
    std::string text = "1.0,0,0," + std::to_string(side) + "," + std::to_string(side);
    for (int i = 0; i < 2 * side; ++i)
        text += ",l";
    const int lastCorridor = (side - 1) / 2 * 2;
    const int endColumn = (lastCorridor / 2) % 2 == 0 ? side - 1 : 0;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const char* code;
            if (row % 2 == 0) {
                const bool end = (row == 0 && column == 0) || (row == lastCorridor && column == endColumn);
                code = end ? ",T0000" : ",F0000";
            } else {
                const int gap = row % 4 == 1 ? side - 1 : 0;
                code = column == gap && row < lastCorridor ? ",F0000" : ",J0000";
            }
            text += code;
        }
    }
    return text;
}

struct Route {
    engine::Vec2 from;
    engine::Vec2 to;
};

// The roads of every customer: door to register, register to each chair, each chair to the exit.
std::vector<Route> customerRoutes(const MapData& map) {
    std::vector<Route> routes;
    for (const engine::Vec2& chair : map.getEatPoints()) {
        routes.push_back({map.getDoorTilePos(), map.getBuyPoint()});
        routes.push_back({map.getBuyPoint(), chair});
        routes.push_back({chair, map.getExitTilePos()});
    }
    return routes;
}

// The corridor's ends both ways, then random pairs of walkable tiles.
std::vector<Route> corridorRoutes(const MapData& map) {
    std::vector<engine::Vec2> walkable;
    for (int row = 0; row < map.getHeight(); ++row) {
        for (int column = 0; column < map.getWidth(); ++column) {
            if (map.getTile(column, row)->walkable)
                walkable.emplace_back(static_cast<float>(column), static_cast<float>(row));
        }
    }
    std::vector<Route> routes = {{map.getDoorTilePos(), map.getExitTilePos()},
                                 {map.getExitTilePos(), map.getDoorTilePos()}};
    srand48(3141);
    while (static_cast<int>(routes.size()) < RANDOM_PAIRS + 2)
        routes.push_back({walkable[lrand48() % walkable.size()], walkable[lrand48() % walkable.size()]});
    return routes;
}

struct Case {
    const char* name;
    MapData map{0};
    std::vector<Route> routes;
    bool blockChairs = false;
    std::vector<std::vector<double>> times;  // per route, one time per round
};

// One route as a figure asks for it; true when a route was found.
bool runRoute(const Case& c, const Route& route) {
    AStar* search = AStar::getInstance();
    search->init(&c.map);
    if (c.blockChairs) {
        for (const engine::Vec2& chair : c.map.getEatPoints()) {
            if (chair != route.to) search->setBlockLoc(chair);
        }
    }
    const bool found = search->searchRoute(route.from, route.to) == AStar::ROUTE_FOUND;
    std::vector<engine::Vec2> copy = search->getCurrentRoute();
    benchmark::DoNotOptimize(copy.data());
    search->cleanup();
    return found;
}

std::string tile(const engine::Vec2& v) {
    return "(" + std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y)) + ")";
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Options options(argc, argv);
    // A sample is far shorter here than for whole passes: one route takes microseconds.
    const double sampleNs = options.sampleNs / 100;

    Case cases[2];
    cases[0].name = "dev world's largest template";
    cases[1].name = "largest map, serpentine corridor";
    const std::string texts[2] = {devWorldLargestTemplate(), serpentineMap(MapData::MAP_SIDE_MAX)};
    for (int i = 0; i < 2; ++i) {
        if (texts[i].empty() || cases[i].map.parseMapData(texts[i].c_str()) != 1) {
            std::fprintf(stderr, "the map of the %s was refused\n", cases[i].name);
            return 1;
        }
    }
    cases[0].routes = customerRoutes(cases[0].map);
    cases[0].blockChairs = true;
    cases[1].routes = corridorRoutes(cases[1].map);
    std::vector<std::vector<long>> calls(2);
    for (Case& c : cases) {
        c.times.resize(c.routes.size());
        for (const Route& route : c.routes) {
            if (!runRoute(c, route)) {
                std::fprintf(stderr, "no route %s to %s on the %s\n", tile(route.from).c_str(),
                             tile(route.to).c_str(), c.name);
                return 1;
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        for (const Route& route : cases[i].routes) {
            auto one = [&] { runRoute(cases[i], route); };
            calls[i].push_back(bench::callsFor(one, sampleNs));
        }
    }
    // Round by round every pair of both maps, the maps' order alternating.
    for (int round = 0; round < options.rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int i = round % 2 == 0 ? k : 1 - k;
            Case& c = cases[i];
            for (std::size_t r = 0; r < c.routes.size(); ++r) {
                auto one = [&] { runRoute(c, c.routes[r]); };
                c.times[r].push_back(bench::timePerCall(one, calls[i][r]));
            }
        }
    }

    std::printf(
        "Per route: init, block the other chairs, search, copy the route, cleanup. A pair's time is\n");
    std::printf("its median over %d rounds; ratio = time / goal (%.0f us a route).\n\n", options.rounds,
                GOAL_NS / 1e3);
    std::printf("%-34s %7s %6s %11s %11s %-24s %s\n", "map", "tiles", "pairs", "median us", "slowest us",
                "slowest pair", "ratio (slowest, median)");
    for (const Case& c : cases) {
        std::vector<double> medians;
        std::size_t slowest = 0;
        for (std::size_t r = 0; r < c.routes.size(); ++r) {
            medians.push_back(bench::spread(c.times[r]).median);
            if (medians[r] > medians[slowest]) slowest = r;
        }
        const double median = bench::spread(medians).median;
        const std::string pair = tile(c.routes[slowest].from) + " to " + tile(c.routes[slowest].to);
        std::printf("%-34s %3dx%-3d %6zu %11.2f %11.2f %-24s %.2f, %.2f  %s\n", c.name, c.map.getWidth(),
                    c.map.getHeight(), c.routes.size(), median / 1e3, medians[slowest] / 1e3, pair.c_str(),
                    medians[slowest] / GOAL_NS, median / GOAL_NS,
                    bench::verdict(medians[slowest] / GOAL_NS, 1.0));
    }
    AStar::purge();
    return 0;
}
