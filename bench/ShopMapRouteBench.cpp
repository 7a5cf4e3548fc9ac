// Route search as the floor figures run it (init, block the other chairs, search, copy, cleanup) on
// the largest shop template and on a large synthetic map; also the parse of the template text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "LargeShop.h"
#include "home/AStar.h"
#include "home/MapData.h"

namespace {

// The dev world's largest template, when the dev world has one.
std::string devWorldLargestTemplate() {
    std::ifstream in(std::string(QOR_SOURCE_DIR) + "/assets/devworld/catalogues/1260.json");
    if (!in) return std::string();
    std::stringstream buffer;
    buffer << in.rdbuf();
    rapidjson::Document document;
    document.Parse(buffer.str().c_str());
    if (!document.IsObject() || !document.HasMember("records") || !document["records"].IsArray()) {
        return std::string();
    }
    std::string largest;
    for (const auto& record : document["records"].GetArray()) {
        if (!record.IsObject() || !record.HasMember("LAYOUT_DATA") || !record["LAYOUT_DATA"].IsString())
            continue;
        std::string text = record["LAYOUT_DATA"].GetString();
        MapData map(0);
        if (map.parseMapData(text.c_str()) != 1) continue;
        MapData best(0);
        if (largest.empty() || best.parseMapData(largest.c_str()) != 1 ||
            map.getWidth() * map.getHeight() > best.getWidth() * best.getHeight()) {
            largest = text;
        }
    }
    return largest;
}

// A square of `side` tiles with a fifth of them blocked, the door and exit in opposite corners.
std::string syntheticMap(int side) {
    srand48(141);
    std::string text = "1.0,0,0," + std::to_string(side) + "," + std::to_string(side);
    for (int i = 0; i < 2 * side; ++i)
        text += ",l";
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const bool corner = (r == 0 && c == 0) || (r == side - 1 && c == side - 1);
            text += corner ? ",T0000" : lrand48() % 5 == 0 ? ",J0000" : ",F0000";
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

// Corner to corner, then random pairs of walkable tiles.
std::vector<Route> walkableRoutes(const MapData& map) {
    constexpr int ROUTE_COUNT = 16;
    std::vector<engine::Vec2> walkable;
    for (int r = 0; r < map.getHeight(); ++r) {
        for (int c = 0; c < map.getWidth(); ++c) {
            if (map.getTile(c, r)->walkable)
                walkable.emplace_back(static_cast<float>(c), static_cast<float>(r));
        }
    }
    std::vector<Route> routes = {{map.getDoorTilePos(), map.getExitTilePos()}};
    srand48(3141);
    while (static_cast<int>(routes.size()) < ROUTE_COUNT) {
        routes.push_back({walkable[lrand48() % walkable.size()], walkable[lrand48() % walkable.size()]});
    }
    return routes;
}

void runRoutes(benchmark::State& state, const std::string& text, bool blockChairs) {
    MapData map(0);
    if (map.parseMapData(text.c_str()) != 1) {
        state.SkipWithError("the map text was refused");
        return;
    }
    std::vector<Route> routes = blockChairs ? customerRoutes(map) : walkableRoutes(map);
    AStar* search = AStar::getInstance();
    std::vector<engine::Vec2> route;
    std::size_t found = 0;
    for (auto _ : state) {
        for (const Route& r : routes) {
            search->init(&map);
            if (blockChairs) {
                for (const engine::Vec2& chair : map.getEatPoints()) {
                    if (chair != r.to) search->setBlockLoc(chair);
                }
            }
            if (search->searchRoute(r.from, r.to) == AStar::ROUTE_FOUND) ++found;
            route = search->getCurrentRoute();
            search->cleanup();
            benchmark::DoNotOptimize(route.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * routes.size()));
    state.counters["tiles"] = map.getWidth() * map.getHeight();
    state.counters["routes"] = static_cast<double>(routes.size());
    state.counters["found"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * routes.size());
    AStar::purge();
}

void BM_RouteLargeTemplate(benchmark::State& state) {
    runRoutes(state, bench::largeShopTemplate(), true);
}
BENCHMARK(BM_RouteLargeTemplate)->Unit(benchmark::kMicrosecond);

void BM_RouteDevWorldTemplate(benchmark::State& state) {
    const std::string text = devWorldLargestTemplate();
    if (text.empty()) {
        state.SkipWithError("the dev world has no shop template yet");
        return;
    }
    runRoutes(state, text, true);
}
BENCHMARK(BM_RouteDevWorldTemplate)->Unit(benchmark::kMicrosecond);

void BM_RouteSyntheticMap(benchmark::State& state) {
    runRoutes(state, syntheticMap(static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_RouteSyntheticMap)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_ParseLargeTemplate(benchmark::State& state) {
    const std::string text = bench::largeShopTemplate();
    for (auto _ : state) {
        MapData map(0);
        benchmark::DoNotOptimize(map.parseMapData(text.c_str()));
    }
    state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseLargeTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
