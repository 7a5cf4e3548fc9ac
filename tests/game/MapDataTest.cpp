// The shop map read from its text: tiles, points, positions, drawing orders and malformed texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "home/MapData.h"

namespace {

// Five columns, four rows, one of each kind of tile; (2, 1) uses the long code form.
//        col 0   col 1   col 2        col 3   col 4
// row 0  T0000   F0000   F0000        Z0000   J0000
// row 1  F0000   D0120   00000C0101   F0000   O0050
// row 2  S0000   X0000   F0000        B0000   F0000
// row 3  T0000   F0000   C0230        F0000   F0003
const char* const SMALL_MAP =
    "1.0,0,0,5,4,A,B,C,D,E,0,1,2,3,"
    "T0000,F0000,F0000,Z0000,J0000,"
    "F0000,D0120,00000C0101,F0000,O0050,"
    "S0000,X0000,F0000,B0000,F0000,"
    "T0000,F0000,C0230,F0000,F0003";

// Only for failure messages; std::to_string prints six decimals, so a point reads as (3.000000,
// 2.000000).
std::string vec(const engine::Vec2& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

// A map text of the given header and rows of codes (one string of space-separated codes a row).
// A row of `width` floor tiles, as mapText takes it.
std::string floorRow(int width) {
    std::string row;
    // The space goes before each code but the first, because mapText splits at spaces and a
    // leading one would give an empty code.
    for (int c = 0; c < width; ++c)
        row += c ? " F0000" : "F0000";
    return row;
}

// Builds the text in the order the parser reads it: header, width, height, column labels, row
// labels, codes. \"1.0,0,0\" with the row \"T0000 C0000\" gives 1.0,0,0,2,1,c0,c1,r0,T0000,C0000.
// Offsets, where a version has them, belong at the end of the header.
std::string mapText(const std::string& header, const std::vector<std::string>& rows) {
    const std::size_t height = rows.size();
    std::vector<std::vector<std::string>> codes;
    for (const std::string& row : rows) {
        codes.emplace_back();
        std::size_t at = 0;
        while (at < row.size()) {
            // Without a further space the rest of the row is the last code, and moving to the
            // row's end stops the loop.
            const std::size_t end = row.find(' ', at);
            codes.back().push_back(row.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? row.size() : end + 1;
        }
    }
    // The first row sets the width for all. A row of another length is not noticed here and would
    // shift every code after it.
    const std::size_t width = codes.empty() ? 0 : codes[0].size();
    std::string text = header + "," + std::to_string(width) + "," + std::to_string(height);
    // The labels carry no data, but the parser expects one for each column and then one for each
    // row before the first code, so their number must match the sizes.
    for (std::size_t c = 0; c < width; ++c)
        text += ",c" + std::to_string(c);
    for (std::size_t r = 0; r < height; ++r)
        text += ",r" + std::to_string(r);
    for (const auto& row : codes) {
        for (const std::string& code : row)
            text += "," + code;
    }
    return text;
}

class MapDataTest : public ::testing::Test {
protected:
    void SetUp() override { srand48(3141); }
};

// Reads one tile of each kind and checks what each code turns into, then the edges of the grid.
TEST_F(MapDataTest, SmallMapReadsEveryTile) {
    MapData map(0);
    ASSERT_EQ(map.parseMapData(SMALL_MAP), 1) << "the hand-written map should be read";
    EXPECT_EQ(map.getWidth(), 5);
    EXPECT_EQ(map.getHeight(), 4);

    struct Expected {
        int column, row, type, number, subValue, walkable;
    };
    // Furniture, chairs and objects take their sub value from the number, the others from the last
    // digit. D0120 is number 12 and faces 12 / 10 = 1, although its last digit is 0; F0003 is
    // number 0 with sub value 3. The long 00000C0101 reads like C0101.
    const Expected tiles[] = {
        {0, 0, MapData::TILE_ENTRANCE, 0, 0, 1},  {3, 0, MapData::TILE_PLAYER, 0, 0, 0},
        {4, 0, MapData::TILE_BLOCKED, 0, 0, 0},   {1, 1, MapData::TILE_FURNITURE, 12, 1, 0},
        {2, 1, MapData::TILE_CHAIR, 10, 1, 1},    {4, 1, MapData::TILE_OBJECT, 5, 0, 0},
        {0, 2, MapData::TILE_WALKABLE, 0, 0, 1},  {1, 2, MapData::TILE_DIRTY_FLOOR, 0, 0, 1},
        {3, 2, MapData::TILE_BUY_POINT, 0, 0, 1}, {0, 3, MapData::TILE_ENTRANCE, 0, 0, 1},
        {2, 3, MapData::TILE_CHAIR, 23, 2, 1},    {4, 3, MapData::TILE_FLOOR, 0, 3, 1},
    };
    for (const Expected& e : tiles) {
        const _MAP_DATA_PARAM* tile = map.getTile(e.column, e.row);
        // Stops the test before the null pointer would be used in the checks below.
        ASSERT_NE(tile, nullptr) << "tile (" << e.column << ", " << e.row << ") should exist";
        const std::string where = "tile (" + std::to_string(e.column) + ", " + std::to_string(e.row) + ")";
        EXPECT_EQ(tile->type, e.type) << where << " has the wrong type";
        EXPECT_EQ(tile->number, e.number) << where << " has the wrong number";
        EXPECT_EQ(tile->subValue, e.subValue) << where << " has the wrong sub value (facing)";
        EXPECT_EQ(tile->walkable, e.walkable) << where << " has the wrong walkable flag";
        EXPECT_EQ(tile->column, e.column) << where << " does not know its column";
        EXPECT_EQ(tile->row, e.row) << where << " does not know its row";
    }
    // 5 and 0 to 4 are counted from zero, so the sizes themselves are the first indexes outside.
    EXPECT_EQ(map.getTile(5, 0), nullptr) << "a column past the edge is outside the grid";
    EXPECT_EQ(map.getTile(0, 4), nullptr) << "a row past the edge is outside the grid";
    EXPECT_EQ(map.getTile(-1, 0), nullptr) << "a negative column is outside the grid";
}

TEST_F(MapDataTest, SmallMapPoints) {
    MapData map(0);
    ASSERT_EQ(map.parseMapData(SMALL_MAP), 1);
    EXPECT_EQ(map.getBuyPoint(), engine::Vec2(3, 2)) << "buy point was " << vec(map.getBuyPoint());
    EXPECT_EQ(map.getPlayerPos(), engine::Vec2(3, 0)) << "mascot point was " << vec(map.getPlayerPos());
    EXPECT_EQ(map.getDoorTilePos(), engine::Vec2(0, 0)) << "the door is the entrance of the least row";
    EXPECT_EQ(map.getExitTilePos(), engine::Vec2(0, 3)) << "the exit is the entrance of the greatest row";
    EXPECT_EQ(map.getEatPointNumber(), 2) << "both chair codes count, the long one included";
    // Parsing goes row by row, so the chair in row 1 comes before the one in row 3.
    const std::vector<engine::Vec2> chairs = {engine::Vec2(2, 1), engine::Vec2(2, 3)};
    EXPECT_EQ(map.getEatPoints(), chairs) << "chairs should be listed in parsing order";
}

TEST_F(MapDataTest, SmallMapPositionsAndArea) {
    MapData map(0);
    ASSERT_EQ(map.parseMapData(SMALL_MAP), 1);
    EXPECT_EQ(map.getDrawOffset(), engine::Vec2(0, 0)) << "version 1.0 has no offsets";

    struct Position {
        int column, row;
        engine::Vec2 tile, draw;
    };
    // A step in column adds (40, 20) and a step in row adds (-40, 20). Tile (2, 1) therefore lies
    // at (80 - 40, 40 + 20) = (40, 60). The layout position turns y around within 1024: 1024 - 60
    // = 964.
    const Position positions[] = {
        {0, 0, {0, 0}, {0, 1024}},
        {2, 1, {40, 60}, {40, 964}},
        {0, 3, {-120, 60}, {-120, 964}},
        {4, 3, {40, 140}, {40, 884}},
    };
    for (const Position& p : positions) {
        EXPECT_EQ(map.calcShopTilePos(p.column, p.row), p.tile)
            << "map position of (" << p.column << ", " << p.row << ") was "
            << vec(map.calcShopTilePos(p.column, p.row));
        EXPECT_EQ(map.calcShopDrawPos(p.column, p.row), p.draw)
            << "layout position of (" << p.column << ", " << p.row << ") was "
            << vec(map.calcShopDrawPos(p.column, p.row));
    }
    // In layout units: the first tile is at (0, 1024) and the last, (4, 3), at (40, 884), so the
    // middle is (20, 954).
    EXPECT_EQ(map.getMapCenterPos(), engine::Vec2(20, 954))
        << "the centre lies midway between the first and the last tile, was " << vec(map.getMapCenterPos());

    // In map units, not layout units. The left corner is tile (0, 3) at x -120 and the right one
    // tile (4, 0) at x 160, which makes 280. The height runs from y 0 at (0, 0) to y 140 at (4,
    // 3). No tile size is added at the edges.
    const engine::Rect area = map.CalcMapArea();
    EXPECT_EQ(area.origin, engine::Vec2(-120, 0)) << "area origin was " << vec(area.origin);
    EXPECT_FLOAT_EQ(area.size.width, 280) << "the area spans from the left to the right corner tile";
    EXPECT_FLOAT_EQ(area.size.height, 140) << "the area spans from the top to the bottom corner tile";
}

TEST_F(MapDataTest, PositionsConvertBackToTiles) {
    MapData map(0);
    // The header ends with offsets of 3 and 2 tiles, followed by the sizes. The draw offset is
    // thus (120, 40), and tile (0, 0) is laid out at (120, 984), so the way back must undo both
    // the offset and the flip.
    ASSERT_EQ(map.parseMapData(mapText("1.1,0,0,3,2", {"F0000 F0000 T0000", "F0000 F0000 F0000"}).c_str()),
              1);
    for (int row = 0; row < map.getHeight(); ++row) {
        for (int column = 0; column < map.getWidth(); ++column) {
            const engine::Vec2 tile(column, row);
            EXPECT_EQ(map.convertPosToTile(map.calcShopTilePos(column, row)), tile)
                << "map position of " << vec(tile) << " should lead back to it";
            EXPECT_EQ(map.convertDrawPosToTile(map.calcShopDrawPos(column, row)), tile)
                << "layout position of " << vec(tile) << " should lead back to it through the draw offset";
        }
    }
    // Halves go away from zero on both sides of the origin.
    EXPECT_EQ(map.convertPosToTile(engine::Vec2(20, 10)), engine::Vec2(1, 0));
    // The column is (-20 / 40 + -10 / 20) / 2 = -0.5, which rounds to -1. Adding a half and
    // rounding down would give 0, so a change of rounding shows here and not in the positive case.
    EXPECT_EQ(map.convertPosToTile(engine::Vec2(-20, -10)), engine::Vec2(-1, 0));
    EXPECT_EQ(map.convertPosToTile(engine::Vec2(-20, 10)), engine::Vec2(0, 1));
}

TEST_F(MapDataTest, VersionsDecideOffsetsAndDrawingOrder) {
    // Three columns and four rows. As the sides differ, an order computed with the width in place
    // of the height would come out wrong.
    const std::vector<std::string> rows = {"T0000 F0000 F0000", "F0000 C0100 F0000", "F0000 F0000 T0000",
                                           "F0000 B0000 F0000"};
    struct Case {
        const char* name;
        std::string header;
        engine::Vec2 drawOffset;
        int priority21;  // tile (2, 1), add 3
        int priority00;  // tile (0, 0), add 0
    };
    // The last two headers carry the same numbers 2 and 1. Version 1.1 turns them into 2 x 40 and
    // 1 x 20, while 1.2 takes them as they are and leaves the drawing order alone.
    const Case cases[] = {
        // (2 x 4 + 1 + 1) x 5 + 3 and (0 + 0 + 1) x 5
        {"1.0 has neither offsets nor shifted orders", "1.0,0,0", {0, 0}, 53, 5},
        // Offsets in tiles: (2 + 2) x (4 + 1) + (1 + 1) + 1 = 23 -> 115 + 3; (2 x 5 + 1 + 1) x 5 = 60.
        {"1.1 counts its offsets in tiles", "1.1,0,0,2,1", {80, 20}, 118, 60},
        {"1.2 gives its offsets in layout units", "1.2,0,0,2,1", {2, 1}, 53, 5},
    };
    for (const Case& c : cases) {
        MapData map(0);
        ASSERT_EQ(map.parseMapData(mapText(c.header, rows).c_str()), 1) << c.name;
        EXPECT_EQ(map.getDrawOffset(), c.drawOffset)
            << c.name << ": draw offset was " << vec(map.getDrawOffset());
        EXPECT_EQ(map.calcShopTilePriority(2, 1, 3), c.priority21) << c.name;
        EXPECT_EQ(map.calcShopTilePriority(0, 0, 0), c.priority00) << c.name;
        // The offset is added before the flip, so a positive y offset lowers the result: 1024 - 20
        // = 1004 for version 1.1.
        EXPECT_EQ(map.calcShopDrawPos(0, 0), engine::Vec2(c.drawOffset.x, 1024 - c.drawOffset.y))
            << c.name << ": the first tile should sit at the draw offset, flipped";
    }
}

TEST_F(MapDataTest, WildOffsetsSaturateTheDrawingOrder) {
    MapData map(0);
    // The offset alone is already past the int range of 2147483647. The order works out as
    // (4000000001 x 2 + 1 + 1) x 5 = 40000000020, so it has to be computed in a wider type and
    // limited before it becomes an int.
    ASSERT_EQ(map.parseMapData(mapText("1.1,0,0,4000000000,1", {"T0000 F0000"}).c_str()), 1);
    EXPECT_EQ(map.calcShopTilePriority(1, 0, 0), std::numeric_limits<int>::max())
        << "an order past the int range should stop at its end, not wrap or trap";
}

TEST_F(MapDataTest, DrawingOrderFollowsColumnsThenRows) {
    MapData map(0);
    ASSERT_EQ(map.parseMapData(SMALL_MAP), 1);
    // Every tile has its own order, a column behind the next, rows in between.
    int previous = 0;
    // Columns are the outer loop because the order counts a whole column before the next one
    // starts: (0, 3) has 20, (1, 0) has (4 + 0 + 1) x 5 = 25, and the last tile, (4, 3), has 100.
    for (int column = 0; column < map.getWidth(); ++column) {
        for (int row = 0; row < map.getHeight(); ++row) {
            const int priority = map.calcShopTilePriority(column, row, 0);
            // The gap of 5 leaves room to add 1 to 4 for several things on one tile without
            // reaching the order of the next.
            EXPECT_EQ(priority, previous + 5)
                << "tile (" << column << ", " << row << ") should be drawn 5 after "
                << "the one before it";
            previous = priority;
        }
    }
    // Gives 13 x 5 - 1 = 64; the map's own height of 4 would give 34. The 7 has no part in the
    // result.
    EXPECT_EQ(map.calcShopTilePriority(1, 2, 7, 10, -1), (1 * 10 + 2 + 1) * 5 - 1)
        << "the long form should use its own height, not the map's";
}

TEST_F(MapDataTest, EveryTileCode) {
    struct Case {
        const char* code;
        int type, number, subValue, walkable;
    };
    // After the letter, three digits form the number and the fourth is the sub value, so F1234 is
    // number 123 with 4. Chairs, furniture and objects drop the last digit and use number / 10:
    // O0129 is 12 and faces 1, not 9. In the long form the five leading characters are passed
    // over, whether digits or letters.
    const Case cases[] = {
        {"F1234", MapData::TILE_FLOOR, 123, 4, 1},     {"Z0012", MapData::TILE_PLAYER, 1, 2, 0},
        {"S0005", MapData::TILE_WALKABLE, 0, 5, 1},    {"T0101", MapData::TILE_ENTRANCE, 10, 1, 1},
        {"B0000", MapData::TILE_BUY_POINT, 0, 0, 1},   {"D0349", MapData::TILE_FURNITURE, 34, 3, 0},
        {"C0301", MapData::TILE_CHAIR, 30, 3, 1},      {"O0129", MapData::TILE_OBJECT, 12, 1, 0},
        {"J9999", MapData::TILE_BLOCKED, 999, 9, 0},   {"X0007", MapData::TILE_DIRTY_FLOOR, 0, 7, 1},
        {"12345C0101", MapData::TILE_CHAIR, 10, 1, 1}, {"abcdeO0200", MapData::TILE_OBJECT, 20, 2, 0},
    };
    for (const Case& c : cases) {
        MapData map(0);
        // The smallest map: one column and one row, so a single label each, then the code under
        // test.
        const std::string text = std::string("1.0,0,0,1,1,A,0,") + c.code;
        ASSERT_EQ(map.parseMapData(text.c_str()), 1) << c.code << " should be a valid code";
        const _MAP_DATA_PARAM* tile = map.getTile(0, 0);
        ASSERT_NE(tile, nullptr) << c.code;
        EXPECT_EQ(tile->type, c.type) << c.code;
        EXPECT_EQ(tile->number, c.number) << c.code;
        EXPECT_EQ(tile->subValue, c.subValue) << c.code << ": chairs, furniture and objects face number / 10";
        EXPECT_EQ(tile->walkable, c.walkable) << c.code;
    }
}

TEST_F(MapDataTest, EntrancesPickDoorAndExitByRow) {
    // Both entrance rows lie inside the map, so neither answer can come from simply taking its
    // first or last row.
    std::vector<std::string> rows(9, "F0000 F0000 F0000");
    rows[3] = "F0000 T0000 T0000";  // two in row 3: the first listed is the door
    rows[7] = "T0000 F0000 T0000";  // two in row 7: the first listed is the exit
    rows[5] = "B0000 C0000 F0000";
    MapData map(0);
    ASSERT_EQ(map.parseMapData(mapText("1.0,0,0", rows).c_str()), 1);
    // In a tie the first tile in parsing order stays, for the door and the exit alike. The exit
    // search must therefore replace its tile only for a greater row; accepting an equal row as
    // well would give (2, 7).
    EXPECT_EQ(map.getDoorTilePos(), engine::Vec2(1, 3)) << "door was " << vec(map.getDoorTilePos());
    EXPECT_EQ(map.getExitTilePos(), engine::Vec2(0, 7)) << "exit was " << vec(map.getExitTilePos());
}

TEST_F(MapDataTest, MapWithoutEntranceIsRead) {
    MapData map(0);
    ASSERT_EQ(map.parseMapData(mapText("1.0,0,0", {"B0000 F0000", "C0100 F0000"}).c_str()), 1)
        << "a map without an entrance is still a map";
    // The same answer as for a real entrance in the corner, so a caller cannot tell the two apart.
    // Here (0, 0) is in fact the buy point.
    EXPECT_EQ(map.getDoorTilePos(), engine::Vec2(0, 0)) << "no entrance gives the door (0, 0)";
    EXPECT_EQ(map.getExitTilePos(), engine::Vec2(0, 0)) << "no entrance gives the exit (0, 0)";
}

// Each text has one defect. A refusal has to leave the map empty, with no grid and no chairs, even
// when valid tiles came before the defect.
TEST_F(MapDataTest, MalformedTextsAreRefused) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The zero and negative sizes are written by hand because mapText takes the sizes from the
    // rows and cannot state false ones. A code must have five or ten characters, so both
    // neighbours of five are tried. The text with nine rows announced brings only three row
    // labels.
    const Case cases[] = {
        {"empty text", ""},
        {"text of only a header", "1.0,0,0,2,2,A"},
        {"missing row labels", "1.0,0,0,2,9,A,B,0,1,2"},
        {"unknown letter", mapText("1.0,0,0", {"T0000 Q0000", "F0000 F0000"})},
        {"lower-case letter", mapText("1.0,0,0", {"T0000 f0000", "F0000 F0000"})},
        {"four-character code", mapText("1.0,0,0", {"T0000 F000", "F0000 F0000"})},
        {"six-character code", mapText("1.0,0,0", {"T0000 F00000", "F0000 F0000"})},
        {"long code with an unknown letter", mapText("1.0,0,0", {"T0000 00000Y0000", "F0000 F0000"})},
        {"zero width", "1.0,0,0,0,2,0,1,F0000,F0000"},
        {"negative height", "1.0,0,0,2,-2,A,B,F0000,F0000"},
        {"width past the limit", mapText("1.0,0,0", {floorRow(MapData::MAP_SIDE_MAX + 1)})},
        {"height past the limit",
         mapText("1.0,0,0", std::vector<std::string>(MapData::MAP_SIDE_MAX + 1, floorRow(1)))},
        {"offsets missing from a 1.1 header", "1.1,0,ignored,1"},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that an empty grid is the work of this parse.
        MapData map(0);
        EXPECT_EQ(map.parseMapData(c.text.c_str()), 0) << c.name << " should be refused";
        EXPECT_EQ(map.getTile(0, 0), nullptr) << c.name << ": a refused map should keep no grid";
        EXPECT_EQ(map.getEatPointNumber(), 0) << c.name;
    }
    MapData map(0);
    EXPECT_EQ(map.parseMapData(nullptr), 0) << "no text should be refused";
    // The largest side is itself allowed, for width and height together; the two cases above go
    // one past it.
    const std::string largest =
        mapText("1.0,0,0", std::vector<std::string>(MapData::MAP_SIDE_MAX, floorRow(MapData::MAP_SIDE_MAX)));
    EXPECT_EQ(map.parseMapData(largest.c_str()), 1) << "a map of the largest size should be read";
    EXPECT_NE(map.getTile(MapData::MAP_SIDE_MAX - 1, MapData::MAP_SIDE_MAX - 1), nullptr);
}

TEST_F(MapDataTest, ShortMapKeepsTheTilesRead) {
    // Running out of tiles is treated differently from a bad tile: both return 0, but here the
    // grid and what was read so far remain. A caller that goes by the result alone cannot tell
    // which of the two happened.
    MapData map(0);
    // Four tiles announced, three given.
    EXPECT_EQ(map.parseMapData("1.2,0,0,5,5,2,2,A,B,0,1,T0000,C0100,F0000"), 0)
        << "a map short of tiles is not read";
    ASSERT_NE(map.getTile(1, 1), nullptr) << "the grid of a short map stays";
    EXPECT_EQ(map.getTile(0, 0)->type, MapData::TILE_ENTRANCE) << "tiles read before the end stay";
    EXPECT_EQ(map.getTile(1, 0)->type, MapData::TILE_CHAIR);
    // The grid is made in full and zeroed before the codes are read, so the fourth tile exists
    // without a type.
    EXPECT_EQ(map.getTile(1, 1)->type, 0) << "a missing tile is zero";
    EXPECT_EQ(map.getTile(1, 1)->walkable, 0) << "a missing tile cannot be walked";
    EXPECT_EQ(map.getEatPointNumber(), 1);
    // The header gives offsets of 5 and 5, which version 1.2 would take unchanged. They stay (0,
    // 0) because offset and centre are worked out only once every tile has been read.
    EXPECT_EQ(map.getDrawOffset(), engine::Vec2(0, 0)) << "the offset of a short map is not computed";
    EXPECT_EQ(map.getMapCenterPos(), engine::Vec2(0, 0)) << "the centre of a short map is not computed";
}

TEST_F(MapDataTest, RunsOfCommasCountAsOne) {
    MapData map(0);
    // Reads the same as 1.0,0,0,2,1,A,B,0,T0000,B0000, and the comma at the end adds nothing. An
    // empty field thus cannot hold a place: leaving out a value moves all later ones forward.
    ASSERT_EQ(map.parseMapData("1.0,,0,0,,2,1,A,B,,0,T0000,,,B0000,"), 1)
        << "empty pieces between commas should be skipped";
    EXPECT_EQ(map.getBuyPoint(), engine::Vec2(1, 0));
}

// One object reads two maps, and the second is smaller in every respect, so that anything kept
// from the first shows.
TEST_F(MapDataTest, ParsingAgainReplacesTheMap) {
    MapData map(0);
    ASSERT_EQ(map.parseMapData(SMALL_MAP), 1);
    ASSERT_EQ(map.parseMapData(mapText("1.0,0,0", {"T0000 C0000"}).c_str()), 1);
    EXPECT_EQ(map.getWidth(), 2);
    EXPECT_EQ(map.getHeight(), 1);
    // Chairs that were added to the old list instead of replacing it would make three.
    EXPECT_EQ(map.getEatPointNumber(), 1) << "chairs of the first map should be gone";
    EXPECT_EQ(map.getEatPoints().size(), 1u) << "chairs of the first map should be gone";
    // The first map's exit lies in row 3, below the only row of the new map, so it would win the
    // search for the greatest row if it were not cleared.
    EXPECT_EQ(map.getExitTilePos(), engine::Vec2(0, 0)) << "entrances of the first map should be gone";
}

}  // namespace
