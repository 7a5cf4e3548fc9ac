// Route search on a shop map: hand-traced scenarios, and random maps against a literal scan search.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "home/AStar.h"
#include "home/MapData.h"

namespace {

using engine::Vec2;

// Seven columns, five rows: a table (D) of 3 x 2 tiles, and a pocket at (0, 4) walled by J and O.
//        0 1 2 3 4 5 6
// row 0  F F F F F F F
// row 1  F F D D D F F
// row 2  F F D D D F F
// row 3  J F F F F F F
// row 4  F O F F F F F
const char* const ROUTE_MAP =
    "1.0,0,0,7,5,a,b,c,d,e,f,g,0,1,2,3,4,"
    "F0000,F0000,F0000,F0000,F0000,F0000,F0000,"
    "F0000,F0000,D0000,D0000,D0000,F0000,F0000,"
    "F0000,F0000,D0000,D0000,D0000,F0000,F0000,"
    "J0000,F0000,F0000,F0000,F0000,F0000,F0000,"
    "F0000,O0000,F0000,F0000,F0000,F0000,F0000";

// Coordinates are cut to whole tiles, so a step reads as "(4,0)". An empty route reads "nothing",
// which keeps a failure message from ending in a blank.
std::string describe(const std::vector<Vec2>& route) {
    std::string text;
    for (const Vec2& tile : route) {
        text += "(" + std::to_string(static_cast<int>(tile.x)) + "," +
                std::to_string(static_cast<int>(tile.y)) + ")";
    }
    return text.empty() ? "nothing" : text;
}

// The search written out the slow, literal way: every step scans the whole grid for the open tile
// nearest the goal, the later one on a tie.
int referenceSearch(const MapData& map, const std::vector<Vec2>& blocks, Vec2 start, Vec2 goal,
                    std::vector<Vec2>* route) {
    const int width = map.getWidth();
    const int height = map.getHeight();
    // Right, down, left, up. Opposite directions sit two apart, and the back pointers below depend
    // on that. The order itself does not affect the route, since the neighbours of one tile are
    // four different tiles.
    const int dx[] = {1, 0, -1, 0};
    const int dy[] = {0, 1, 0, -1};
    // In state, 0 is a tile not met yet, 1 an open one and 2 a closed one. back holds the
    // direction from a tile to the one it was reached from, and is only meaningful for tiles
    // opened by a neighbour.
    std::vector<int> state(width * height, 0), back(width * height, 0), blocked(width * height, 0);
    // Tiles are numbered row by row: with seven columns, index 9 is column 2, row 1, which is a
    // table tile on the route map.
    for (int i = 0; i < width * height; ++i)
        blocked[i] = !map.getTile(i % width, i / width)->walkable;
    // Blocks are written without a range check, so callers must pass tiles inside the grid. The
    // random test draws them that way.
    for (const Vec2& b : blocks)
        blocked[static_cast<int>(b.x) + static_cast<int>(b.y) * width] = 1;
    const int startIndex = static_cast<int>(start.x) + static_cast<int>(start.y) * width;
    const int goalIndex = static_cast<int>(goal.x) + static_cast<int>(goal.y) * width;
    // The start is opened without looking at blocked, so a search may set out from a table or a
    // blocked tile. A blocked goal elsewhere is never opened and ends in -1.
    state[startIndex] = 1;
    route->clear();
    for (;;) {
        int best = -1;
        int bestDistance = 0;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const int i = column + row * width;
                if (state[i] != 1) continue;
                const int distance =
                    std::abs(column - static_cast<int>(goal.x)) + std::abs(row - static_cast<int>(goal.y));
                // The test for best < 0 takes the first open tile whatever its distance. After
                // that, "<=" lets a later tile win a tie: from (3, 0) to (3, 3), the tiles (2, 0)
                // and (4, 0) are both 4 away, and (4, 0) comes later in the row.
                if (best < 0 || distance <= bestDistance) {
                    best = i;
                    bestDistance = distance;
                }
            }
        }
        // Nothing is left to open, so the goal cannot be reached. The route was cleared before the
        // loop and stays empty.
        if (best < 0) return -1;
        state[best] = 2;
        for (int d = 0; d < 4; ++d) {
            const int column = best % width + dx[d];
            const int row = best / width + dy[d];
            if (column < 0 || column >= width || row < 0 || row >= height) continue;
            const int i = column + row * width;
            // A tile keeps the back pointer of the first tile that reached it, even if a shorter
            // way turns up later. The route is therefore the one this greedy order finds, not
            // necessarily the shortest.
            if (blocked[i] || state[i] != 0) continue;
            state[i] = 1;
            // The pointer is the reverse of the step just taken: a step right (0) stores left (2),
            // and a step up (3) stores down (1).
            back[i] = (d + 2) % 4;
        }
        // When start equals goal the first pass ends here, the walk back below takes no step, and
        // the result is 1 with an empty route.
        if (best == goalIndex) break;
    }
    // Walks from the goal to the start and inserts each tile at the front, so the route reads in
    // walking order. It contains the goal but not the start.
    for (int i = goalIndex; i != startIndex;) {
        route->insert(route->begin(), Vec2(static_cast<float>(i % width), static_cast<float>(i / width)));
        // Both halves read the old i, because the assignment happens last. With seven columns,
        // index 4 pointing left gives (4 - 1) + 0 * 7 = 3.
        i = (i % width + dx[back[i]]) + (i / width + dy[back[i]]) * width;
    }
    return 1;
}

// The search is one shared instance, so TearDown purges it after each test. NoGridNoRoute relies
// on this: it expects to begin with a search that has no grid.
class AStarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes lrand48 repeat its sequence, so a failing random round comes back on
        // the next run.
        srand48(3141);
        // A fatal failure in SetUp keeps the test body from running, so no scenario is judged on a
        // half-read map.
        ASSERT_EQ(_map.parseMapData(ROUTE_MAP), 1) << "the route map should be read";
    }
    void TearDown() override { AStar::purge(); }

    MapData _map{0};
};

TEST_F(AStarTest, Scenarios) {
    struct Scenario {
        const char* name;
        std::vector<Vec2> blocks;
        Vec2 start, goal;
        int result;
        std::vector<Vec2> route;
    };
    // Each expected route leaves out the start and ends with the goal. The pocket at (0, 4) has
    // only two neighbours in the grid, (0, 3) and (1, 4), and both are unwalkable, hence the -1
    // without any extra block.
    const Scenario scenarios[] = {
        {"straight along the top row", {}, {0, 0}, {4, 0}, 1, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        // Both ways round are as near; the tile met later in the scan (the right one) wins.
        {"around the table, right on a tie",
         {},
         {3, 0},
         {3, 3},
         1,
         {{4, 0}, {5, 0}, {5, 1}, {5, 2}, {5, 3}, {4, 3}, {3, 3}}},
        {"a blocked step sends the route round the table",
         {{2, 0}},
         {0, 0},
         {4, 0},
         1,
         {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {5, 2}, {5, 1}, {5, 0}, {4, 0}}},
        {"a walled-in goal has no route", {}, {3, 0}, {0, 4}, -1, {}},
        {"a blocked goal has no route", {{6, 4}}, {0, 0}, {6, 4}, -1, {}},
        {"start equals goal", {}, {3, 3}, {3, 3}, 1, {}},
        {"a start on the table still sets out", {}, {3, 1}, {3, 0}, 1, {{3, 0}}},
        {"a start off the grid has no route", {}, {-1, 0}, {0, 0}, -1, {}},
        {"a goal off the grid has no route", {}, {0, 0}, {7, 0}, -1, {}},
    };
    for (const Scenario& s : scenarios) {
        AStar* search = AStar::getInstance();
        // init has to come before setBlockLoc, which is ignored while there is no grid. Running it
        // for each scenario also keeps one scenario's blocks out of the next.
        search->init(&_map);
        for (const Vec2& tile : s.blocks)
            search->setBlockLoc(tile);
        EXPECT_EQ(search->searchRoute(s.start, s.goal), s.result) << s.name;
        EXPECT_EQ(search->getCurrentRoute(), s.route) << s.name << ": expected " << describe(s.route)
                                                      << ", got " << describe(search->getCurrentRoute());
        // Cleanup comes after the route has been compared, since it empties that route.
        search->cleanup();
        EXPECT_TRUE(search->getCurrentRoute().empty()) << s.name << ": cleanup should empty the route";
    }
}

TEST_F(AStarTest, MatchesTheFullScanOnRandomMaps) {
    // F is listed three times, so one tile in four is plain floor on average. The list is built
    // from single characters and has no terminating zero, so sizeof gives exactly its 12 entries.
    const char codes[] = {'F', 'F', 'F', 'S', 'X', 'C', 'T', 'B', 'J', 'D', 'O', 'Z'};
    for (int round = 0; round < 200; ++round) {
        // Now and then up to the largest map read.
        const bool large = round % 10 == 0;
        // Adding 1 to the remainder gives 1 to 16 columns, or 1 to MAP_SIDE_MAX in every tenth
        // round, so maps of a single row or column can come up too.
        const int width = 1 + static_cast<int>(lrand48() % (large ? MapData::MAP_SIDE_MAX : 16));
        const int height = 1 + static_cast<int>(lrand48() % (large ? MapData::MAP_SIDE_MAX : 18));
        std::string text = "1.0,0,0," + std::to_string(width) + "," + std::to_string(height);
        // The header is followed by one label per column and one per row before the tiles begin:
        // ROUTE_MAP has 7 + 5 = 12 of them.
        for (int i = 0; i < width + height; ++i)
            text += ",l";
        for (int i = 0; i < width * height; ++i) {
            text += ",";
            text += codes[lrand48() % sizeof(codes)];
            text += "0000";
        }
        MapData map(0);
        ASSERT_EQ(map.parseMapData(text.c_str()), 1) << text;

        std::vector<Vec2> blocks;
        // Draws none to three blocks. They may repeat or land on the start or the goal, and both
        // searches have to agree on those cases as well.
        for (int i = static_cast<int>(lrand48() % 4); i > 0; --i) {
            blocks.emplace_back(static_cast<float>(lrand48() % width),
                                static_cast<float>(lrand48() % height));
        }
        // Neither end is checked for being walkable, and the two may coincide, so the odd cases
        // among the scenarios are also met here by chance.
        const Vec2 start(static_cast<float>(lrand48() % width), static_cast<float>(lrand48() % height));
        const Vec2 goal(static_cast<float>(lrand48() % width), static_cast<float>(lrand48() % height));

        std::vector<Vec2> expected;
        const int expectedResult = referenceSearch(map, blocks, start, goal, &expected);
        AStar* search = AStar::getInstance();
        search->init(&map);
        for (const Vec2& tile : blocks)
            search->setBlockLoc(tile);
        ASSERT_EQ(search->searchRoute(start, goal), expectedResult) << "round " << round << " on " << text;
        // The comparison is tile by tile, so a different choice on a tie fails even when both
        // routes have the same length. The message carries the whole map text, enough to replay
        // the round.
        ASSERT_EQ(search->getCurrentRoute(), expected)
            << "round " << round << ": the full scan takes " << describe(expected) << ", the search took "
            << describe(search->getCurrentRoute()) << " on " << text;
        search->cleanup();
    }
}

// With a single row there is no way round a tile. A route from column 0 to column 4 therefore
// proves that columns 1 to 4 can all be walked, and only column 5 can cut off the floor in column
// 6.
TEST_F(AStarTest, GridFollowsTheMapTiles) {
    // Walkable: floor, walkable floor, dirty floor, entrance, register and chairs; not the mascot.
    MapData map(0);
    ASSERT_EQ(map.parseMapData("1.0,0,0,7,1,a,b,c,d,e,f,g,0,T0000,S0000,X0000,C0100,B0000,Z0000,F0000"), 1);
    AStar* search = AStar::getInstance();
    search->init(&map);
    EXPECT_EQ(search->searchRoute(Vec2(0, 0), Vec2(4, 0)), 1)
        << "every tile up to the register can be walked";
    EXPECT_EQ(search->searchRoute(Vec2(0, 0), Vec2(6, 0)), -1) << "the mascot's tile blocks the way";
    // There is no init between these searches, so the marks left by the failed one must not leak
    // into this one.
    EXPECT_EQ(search->searchRoute(Vec2(0, 0), Vec2(4, 0)), 1)
        << "a second search on the same grid should start afresh";
    // Columns 1 to 4, without the start. A larger number would mean that tiles of the first search
    // were still in the route.
    EXPECT_EQ(search->getCurrentRoute().size(), 4u);
}

TEST_F(AStarTest, NoGridNoRoute) {
    AStar* search = AStar::getInstance();
    search->setBlockLoc(Vec2(0, 0));  // ignored without a grid
    // With a grid, start equal to goal gives 1. Here the lack of a grid has to be noticed first.
    EXPECT_EQ(search->searchRoute(Vec2(0, 0), Vec2(0, 0)), -1) << "without a grid there is no route";
    search->init(nullptr);
    EXPECT_EQ(search->searchRoute(Vec2(0, 0), Vec2(1, 0)), -1) << "without a map there is no grid";
    MapData refused(0);
    EXPECT_EQ(refused.parseMapData("not a map at all"), 0);
    // A map object whose text was refused is not null, so this takes a different way to "no grid"
    // than the nullptr above.
    search->init(&refused);
    EXPECT_EQ(search->searchRoute(Vec2(0, 0), Vec2(1, 0)), -1) << "a refused map has no grid";

    search->init(&_map);
    search->setBlockLoc(Vec2(-1, 0));  // outside: ignored
    // Column 7 is one past the last. Turned into an index unchecked, (7, 4) would be 7 + 4 * 7 =
    // 35, just behind the 35 tiles, and (-1, 0) would be just before them.
    search->setBlockLoc(Vec2(7, 4));
    EXPECT_EQ(search->searchRoute(Vec2(0, 0), Vec2(6, 4)), 1) << "blocks outside the grid change nothing";
}

// The roads every customer walks, on each shop template the dev world serves: door to register,
// register to each chair (the other chairs taken), chair to exit.
TEST_F(AStarTest, DevWorldTemplatesHaveEveryCustomerRoad) {
    std::ifstream in(std::string(QOR_SOURCE_DIR) + "/assets/devworld/catalogues/1260.json");
    // The skip also leaves the test, so nothing below runs on an empty stream.
    if (!in) GTEST_SKIP() << "the dev world has no shop templates";
    std::stringstream json;
    json << in.rdbuf();
    rapidjson::Document document;
    document.Parse(json.str().c_str());
    ASSERT_TRUE(document.IsObject() && document.HasMember("records") && document["records"].IsArray())
        << "the template catalogue should be a list of records";

    AStar* search = AStar::getInstance();
    for (const auto& record : document["records"].GetArray()) {
        ASSERT_TRUE(record.HasMember("LAYOUT_DATA") && record["LAYOUT_DATA"].IsString());
        const std::string layout = "layout " + std::to_string(record["LAYOUT_ID"].GetInt());
        MapData map(0);
        ASSERT_EQ(map.parseMapData(record["LAYOUT_DATA"].GetString()), 1)
            << layout << " should have a readable map";
        // Without this check a layout with no chairs would pass unnoticed, because the loop below
        // would have nothing to do.
        ASSERT_GT(map.getEatPointNumber(), 0) << layout << " should have a chair";
        for (const Vec2& chair : map.getEatPoints()) {
            const struct {
                const char* name;
                Vec2 from, to;
            } roads[] = {{"door to register", map.getDoorTilePos(), map.getBuyPoint()},
                         {"register to chair", map.getBuyPoint(), chair},
                         {"chair to exit", chair, map.getExitTilePos()}};
            for (const auto& road : roads) {
                // The grid is built anew for each road, so chairs blocked for the previous road
                // are gone before this road's are set.
                search->init(&map);
                for (const Vec2& other : map.getEatPoints()) {
                    // The chair under test stays open, because it is the goal of one road and the
                    // start of another.
                    if (other != chair) search->setBlockLoc(other);
                }
                EXPECT_EQ(search->searchRoute(road.from, road.to), 1)
                    << layout << ": no road " << road.name << " " << describe({road.from}) << " to "
                    << describe({road.to}) << ", so customers would stand still";
                search->cleanup();
            }
        }
    }
}

TEST_F(AStarTest, DistanceTruncatesEachDifference) {
    struct Case {
        Vec2 a, b;
        int distance;
    };
    // The difference is taken first, then cut towards zero, then made positive. 0.5 and -0.6
    // differ by 1.1 and give 1, where cutting the coordinates first would give 0. The pair (-2.5,
    // -1.5) gives 2 + 1 = 3, where cutting the sum would give 4.
    const Case cases[] = {
        {{0, 0}, {3, 4}, 7},        {{3, 4}, {0, 0}, 7},         {{1.7f, 2}, {0, 0}, 3},
        {{0.5f, 0}, {-0.6f, 0}, 1}, {{-2.5f, -1.5f}, {0, 0}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AStar::getDistance(c.a, c.b), c.distance)
            << "distance of (" << c.a.x << ", " << c.a.y << ") and (" << c.b.x << ", " << c.b.y << ")";
    }
}

}  // namespace
