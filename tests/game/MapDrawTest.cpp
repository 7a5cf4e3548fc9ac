// The shop map drawn into a layout: background, wall, floor, counter, seats, objects and dirt from the
// decoration pictures in tests/game/fixtures/mapdraw, their drawing orders and texture sets, the dirt
// animations on the virtual clock, and maps whose pictures are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/ShopDecoRelationData.h"
#include "data/ShopTemplateMasterData.h"
#include "data/UserShopRectData.h"
#include "engine/base/Vector.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/Layout.h"
#include "home/MapData.h"
#include "tests/support/EngineFixture.h"
#include "ui/ShopSprite.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

// Three by three tiles, version "1.1" with offsets (4, 2): draw offset (160, 40).
//        col 0   col 1   col 2
// row 0  T0000   Z0031   O0050
// row 1  C0100   D0200   X0000
// row 2  F0000   B0000   X0000
const char* const DRAW_MAP =
    "1.1,0,0,4,2,3,3,a,b,c,a,b,c,"
    "T0000,Z0031,O0050,"
    "C0100,D0200,X0000,"
    "F0000,B0000,X0000";
// The template, relation and rectangle rows share this id, so setMap(layout, LAYOUT_ID, ...) finds
// its data in all three tables. No template row exists for LAYOUT_ID + 1, which one test uses to
// draw without a background.
constexpr int LAYOUT_ID = 1;
// Stored in the template row alone. The background is found through that row, not through the shop
// values.
constexpr int BG_ID = 1;
// Layout id, then wall, floor, chair, counter and object; each has a picture "deko_<id>.png".
constexpr int SHOP_VALUES[MapData::SHOP_VALUE_COUNT] = {LAYOUT_ID, 1101, 1201, 1301, 1401, 1501};
// A second floor of another colour.
constexpr int OTHER_FLOOR = 1202;

// Wall picture 32 x 16: the left half red over blue, the right half green. Chair set 32 x 8: red, green,
// blue, white cells. Counter 8 x 12: cyan with a magenta row above and below. Floors yellow and orange,
// object black, background 960 x 1024 grey.
const _USER_SHOP_RECT_DATA_PARAM SHOP_RECTS[] = {
    // LAYOUT_ID, TEX_ID, SUB_ID, PRIORITY, SET_X, SET_Y, CUT_X, CUT_Y, WIDTH, HEIGHT, ANGLE
    {LAYOUT_ID, MapData::TEX_WALL, 0, 1, 0, 0, 0, 0, 16, 16, 0},       // red over blue, drawn last
    {LAYOUT_ID, MapData::TEX_WALL, 1, 0, 8, 0, 16, 0, 16, 16, 0},      // green, under the first
    {LAYOUT_ID, MapData::TEX_FLOOR, 0, 2, 0, 100, 0, 0, 16, 16, 0},    // floor
    {LAYOUT_ID, MapData::TEX_COUNTER, 0, 4, 40, 120, 0, 1, 8, 10, 0},  // counter, cyan part only
    {LAYOUT_ID, MapData::TEX_CHAIR, 10, 0, 0, 0, 0, 0, 8, 8, 0},       // chair, back piece
    {LAYOUT_ID, MapData::TEX_CHAIR, 11, 0, 0, 0, 8, 0, 8, 8, 0},       // chair, front piece
    {LAYOUT_ID, MapData::TEX_CHAIR, 20, 0, 0, 0, 16, 0, 8, 8, 0},      // furniture without a front piece
    {LAYOUT_ID, MapData::TEX_OBJECT, 5, 0, 0, 0, 0, 0, 8, 8, 0},       // object
};

// Listed in the order of the decoration categories 1 to 5. These are prefixes, not whole cache
// keys: key() adds the texture set.
const char* const CATEGORY_KEYS[] = {"KEY_TEXTURE_WALL", "KEY_TEXTURE_FLOOR", "KEY_TEXTURE_CHAIR",
                                     "KEY_TEXTURE_COUNTER", "KEY_TEXTURE_OBJECT"};

// Dirt nodes are told from the other children of a layout by this name, see fluffsOf().
const char* const FLUFF_ROOT = "Node_fluff";
// Also copied by searchOnly() when a test wants dirt but few pictures, so it must match the file
// name in the fixture folder.
const char* const FLUFF_FILE = "clean_fluff_animation.csb";

std::string fixtureDir() {
    return qor::test::sourceDir() + "/tests/game/fixtures/mapdraw";
}

// Builds the name under which a map caches a category's picture: "KEY_TEXTURE_FLOOR" and set 0
// give "KEY_TEXTURE_FLOOR_0". Two maps with the same set therefore meet at the same entry.
std::string key(const char* category, int textureSet) {
    return std::string(category) + "_" + std::to_string(textureSet);
}

// Looks in the cache without loading anything, so a null result means that no picture is held
// under the key. The tests use this both ways: non-null after drawing, null after the map is
// deleted.
engine::Texture2D* cached(const std::string& cacheKey) {
    return engine::Director::getInstance()->getTextureCache()->getTextureForKey(cacheKey);
}

// For failure messages; std::to_string prints six decimals, so 160 appears as 160.000000.
std::string vec(const Vec2& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

// Shop floor size for a cleanliness percent, as the home screen chooses it.
FLUFF_SIZE_TYPE fluffSizeFor(int cleanliness) {
    // The bounds are inclusive, and the order of the checks matters: 0 and below is large, 1 to 50
    // medium, 51 to 90 small, and 91 upwards has no dirt. A value of -20 stops at this first
    // check.
    if (cleanliness <= 0) return FLUFF_LARGE;
    if (cleanliness <= 50) return FLUFF_MEDIUM;
    if (cleanliness <= 90) return FLUFF_SMALL;
    return FLUFF_NONE;
}

// A colour without its alpha. The channels are int rather than bytes so that they compare and
// print as numbers.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Used in the probe messages, where expected and actual colour stand side by side.
std::string rgb(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Gives each test the fixture pictures, filled data tables and helpers for maps and layouts. Maps
// belong to the fixture and layouts to the running scene, so a test may delete a map while its
// drawn nodes live on, or remove a layout while the map stays.
class MapDrawTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fixed seed makes the drand48 family return the same sequence in each run, so nothing
        // drawn from it can change a result between runs.
        srand48(7311);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // Kept before the paths are replaced, because TearDown() has to put them back for the
        // tests that follow.
        _savedPaths = files->getSearchPaths();
        files->setSearchPaths({fixtureDir()});
        loadTables();
    }
    void TearDown() override {
        // Maps go first, while the engine is still up: deleting one also drops its pictures from
        // the texture cache. The base class's TearDown() must stay last.
        _maps.clear();
        // The tables are shared singletons. Without the purges the next test would push its rows
        // on top of this one's, and changes such as the oversized wall width would leak into it.
        ShopTemplateMasterData::purge();
        ShopDecoRelationData::purge();
        UserShopRectData::purge();
        engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
        EngineFixture::TearDown();
    }

    // Fills the three tables with one shop: a template row for the background, a default
    // decoration for each category, and the rectangles to cut from the pictures.
    static void loadTables() {
        auto* templates = ShopTemplateMasterData::getInstance();
        auto* shop = ShopTemplateMasterData::createParam();
        shop->LAYOUT_ID = LAYOUT_ID;
        shop->BG_ID = BG_ID;
        templates->push(shop);

        auto* relations = ShopDecoRelationData::getInstance();
        // The category number doubles as the index into SHOP_VALUES, whose entry 0 is the layout
        // id. Category 4, for example, gets SHOP_VALUES[4] = 1401 as its default.
        for (int category = MapData::DECO_WALL; category <= MapData::DECO_OBJECT; ++category) {
            auto* relation = ShopDecoRelationData::createParam();
            relation->LAYOUT_ID = LAYOUT_ID;
            relation->CATEGORY_ID = category;
            relation->DEFAULT_DECO_ID = SHOP_VALUES[category];
            relations->push(relation);
        }

        auto* rects = UserShopRectData::getInstance();
        for (const _USER_SHOP_RECT_DATA_PARAM& rect : SHOP_RECTS) {
            // Each table row is a copy of its own, pushed in the order of SHOP_RECTS. A test can
            // thus alter row 0, the first wall piece, without touching the constant array.
            auto* record = UserShopRectData::createParam();
            *record = rect;
            rects->push(record);
        }
    }

    // A parsed map owned by the test; deleted before the live-object check.
    MapData* makeMap(int textureSet, const char* text = DRAW_MAP) {
        // The vector holds pointers to maps, so a map returned earlier stays at its address when
        // later calls make the vector grow.
        _maps.push_back(std::make_unique<MapData>(textureSet));
        EXPECT_EQ(_maps.back()->parseMapData(text), 1) << "the hand-written map should be read";
        // The map is returned even when parsing failed: an ASSERT cannot leave a function that
        // returns a value, so the check above merely records the failure.
        return _maps.back().get();
    }
    // Destroys a map in the middle of a test, to show what goes with it (its cached pictures) and
    // what stays (the drawn nodes). The caller's pointer dangles afterwards. A map that makeMap()
    // did not create is ignored.
    void deleteMap(MapData* map) {
        for (auto it = _maps.begin(); it != _maps.end(); ++it) {
            if (it->get() == map) {
                _maps.erase(it);
                return;
            }
        }
    }

    // A layout in the running scene, so that actions run.
    engine::ui::Layout* makeLayout() {
        // The scene is created on the first call and shared by later ones, so several layouts can
        // be on screen at once.
        if (!runningScene()) runScene(engine::Scene::create());
        engine::ui::Layout* layout = engine::ui::Layout::create();
        // With anchor and position at the origin, layout coordinates equal the coordinates of the
        // render target. The pixel probes depend on this.
        layout->setAnchorPoint(Vec2(0, 0));
        layout->setPosition(Vec2(0, 0));
        runningScene()->addChild(layout);
        return layout;
    }

    // Looks at direct children only and keeps their order, which is by drawing order. The pointers
    // are borrowed: they stay valid as long as the layout holds the nodes.
    std::vector<engine::Node*> fluffsOf(engine::Node* layout) const {
        std::vector<engine::Node*> fluffs;
        for (engine::Node* child : layout->getChildren()) {
            if (child->getName() == FLUFF_ROOT) fluffs.push_back(child);
        }
        return fluffs;
    }

    // Keeps a few pictures of the fixtures in a folder of their own and searches only there.
    void searchOnly(const std::vector<std::string>& files) {
        // Each call gets a new folder, "only1", "only2" and so on, since copy_file fails when the
        // target already exists and files of an earlier call must not be found. An empty list
        // gives an empty folder, where no picture can be found.
        const std::string folder = tempDir() + "/only" + std::to_string(++_folders);
        std::filesystem::create_directories(folder);
        for (const std::string& file : files)
            std::filesystem::copy_file(fixtureDir() + "/" + file, folder + "/" + file);
        // Replaces the whole list, fixture folder included. TearDown() restores the paths that
        // were set before the test.
        engine::FileUtils::getInstance()->setSearchPaths({folder});
    }

private:
    // Search paths from before SetUp().
    std::vector<std::string> _savedPaths;
    // Maps made by makeMap() that have not been deleted yet.
    std::vector<std::unique_ptr<MapData>> _maps;
    // Number of folders made by searchOnly() in this test; it is part of the folder's name.
    int _folders = 0;
};

// Compares the layout's children one by one with a table: number, order, position, and then
// whatever identifies the kind of node.
TEST_F(MapDrawTest, DrawsEveryPieceInItsPlaceAndOrder) {
    MapData* map = makeMap(MapData::TEXTURE_SET_HOME);
    engine::ui::Layout* layout = makeLayout();
    // The last argument asks for the background. With it the map gives ten children, without it
    // nine.
    map->setMap(layout, LAYOUT_ID, SHOP_VALUES, true);

    EXPECT_EQ(layout->getContentSize().width, 960.0f) << "the layout should take the background's size";
    EXPECT_EQ(layout->getContentSize().height, 1024.0f) << "the layout should take the background's size";

    // Chooses which checks a child gets beyond its order and position, as the wall and the dirt
    // have no cut rectangle to compare.
    enum Kind { BACKGROUND, WALL, PIECE, FLUFF };
    // The numbers can be traced to SHOP_RECTS. Priorities 2 and 4 give the floor 12 and the
    // counter 14. The counter is set 40 further right than the floor, so x goes from 120 to 160,
    // and 20 further down plus the one unit for its margin, so y goes from 864 to 843.
    struct Expected {
        const char* what;
        Kind kind;
        int z;
        Vec2 position;
        const char* category;  // the texture-cache key of a piece
        Rect cut;
    };
    // Sorted as the layout keeps its children: by drawing order, then by arrival.
    const Expected expected[] = {
        {"background", BACKGROUND, 0, Vec2(480, 512), nullptr, Rect()},
        {"wall", WALL, 10, Vec2(160, 944), nullptr, Rect()},
        {"floor", PIECE, 12, Vec2(120, 864), "KEY_TEXTURE_FLOOR", Rect(0, 0, 16, 16)},
        {"counter, one pixel wider each way and one unit lower", PIECE, 14, Vec2(160, 843),
         "KEY_TEXTURE_COUNTER", Rect(0, 0, 8, 12)},
        {"dirt on (2, 1)", FLUFF, 80, Vec2(200, 924), nullptr, Rect()},
        {"dirt on (2, 2)", FLUFF, 100, Vec2(160, 904), nullptr, Rect()},
        {"chair back piece", PIECE, 129, Vec2(80, 944), "KEY_TEXTURE_CHAIR", Rect(0, 0, 8, 8)},
        {"chair front piece", PIECE, 131, Vec2(80, 944), "KEY_TEXTURE_CHAIR", Rect(8, 0, 8, 8)},
        {"furniture", PIECE, 154, Vec2(120, 924), "KEY_TEXTURE_CHAIR", Rect(16, 0, 8, 8)},
        {"object", PIECE, 175, Vec2(200, 924), "KEY_TEXTURE_OBJECT", Rect(0, 0, 8, 8)},
    };
    const auto& children = layout->getChildren();
    // Has to stop the test on a mismatch, since the loop below reads a child for each expected
    // row. The tree dump shows which piece is missing or extra.
    ASSERT_EQ(children.size(), std::size(expected))
        << "the layout should hold one node for each drawn piece:\n"
        << qor::test::dumpTree(layout);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        engine::Node* node = children.at(static_cast<std::ptrdiff_t>(i));
        SCOPED_TRACE(std::string(e.what) + ", child " + std::to_string(i));
        EXPECT_EQ(node->getLocalZOrder(), e.z) << "the drawing order is off";
        // An exact comparison of floats is fine here because the expected positions are whole
        // numbers, which a float holds exactly.
        EXPECT_EQ(node->getPosition(), e.position)
            << "expected the position " << vec(e.position) << ", got " << vec(node->getPosition());
        // May be null for dirt, which is not expected to be a sprite. The other kinds check their
        // cast before using it.
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        switch (e.kind) {
            case BACKGROUND:
                ASSERT_NE(sprite, nullptr);
                EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
                EXPECT_EQ(sprite->getContentSize(), Size(960, 1024))
                    << "the background picture is 960 x 1024";
                break;
            case WALL:
                ASSERT_NE(sprite, nullptr);
                // The back edges span 160 x 40 units, enlarged by the first rectangle's 16 x 16.
                EXPECT_EQ(sprite->getContentSize(), Size(176, 56)) << "the wall's picture has the wrong size";
                // At x = 160 with a width of 176 the wall covers x from 72 to 248, and from y =
                // 944 it reaches up 56 units to 1000.
                EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.0f))
                    << "the wall should hang from the back corner, 88 of its 176 units from its left";
                EXPECT_FALSE(sprite->isFlippedY()) << "the wall shows its texture as stored";
                break;
            case PIECE:
                ASSERT_NE(dynamic_cast<ShopSprite*>(node), nullptr) << "pieces are seam-free shop sprites";
                // The position is thus the piece's lower left corner, unlike the background and
                // the wall, which are placed by their middle.
                EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 0));
                // Compares texture pointers: the piece must share the cached picture, not hold an
                // equal one loaded again.
                EXPECT_EQ(sprite->getTexture(), cached(key(e.category, MapData::TEXTURE_SET_HOME)))
                    << "the piece should be cut from the picture cached under " << e.category << "_0";
                // The counter is the case to watch: its table row cuts rows 1 to 10 of the
                // picture, and the drawn piece takes one more above and below, giving y = 0 and
                // height 12.
                EXPECT_EQ(sprite->getTextureRect(), e.cut) << "the piece is cut from the wrong rectangle";
                break;
            case FLUFF:
                EXPECT_EQ(node->getName(), FLUFF_ROOT) << "dirt is the studio node " << FLUFF_FILE;
                // Drawing places the dirt but does not choose its size; it shows after
                // changeFluffsSize().
                EXPECT_FALSE(node->isVisible()) << "dirt starts hidden";
                EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "dirt starts without an animation";
                break;
        }
    }

    // The tile is "Z0031" in column 1 of row 0: three digits for the number, 003, and the last
    // digit for the sub value, 1. No child of the layout stands for it, so this copy is how the
    // caller learns where the mascot goes.
    const _MAP_DATA_PARAM* avatar = map->getAvatarMapParam();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->type, MapData::TILE_PLAYER) << "drawing keeps a copy of the mascot's tile";
    EXPECT_EQ(avatar->column, 1);
    EXPECT_EQ(avatar->row, 0);
    EXPECT_EQ(avatar->number, 3);
    EXPECT_EQ(avatar->subValue, 1);
    EXPECT_EQ(avatar->walkable, 0);
}

// Checks the drawn pixels, which the node tree cannot show: whether pictures are upright, which of
// two overlapping pieces wins, and where the margins end.
TEST_F(MapDrawTest, PicturesComeOutUprightAndInDrawingOrder) {
    MapData* map = makeMap(MapData::TEXTURE_SET_HOME);
    engine::ui::Layout* layout = makeLayout();
    map->setMap(layout, LAYOUT_ID, SHOP_VALUES, true);

    // Large enough for the whole 960 x 1024 layout, so the probes need no scaling or shifting.
    engine::RenderTexture* target = engine::RenderTexture::create(1024, 1024);
    ASSERT_NE(target, nullptr);
    // The layout is visited between begin and end so that it lands in this target, and the
    // renderer runs before the pixels are read. Reading earlier would not show the finished
    // picture.
    target->beginWithClear(0, 0, 0, 1);
    static_cast<engine::Node*>(layout)->visit();
    target->end();
    engine::Director::getInstance()->getRenderer()->render();
    const std::vector<std::uint8_t>& pixels = target->getTexture()->getPixels();
    // The target keeps its rows bottom first, so row y is layout y.
    const auto at = [&](int x, int y) {
        // Four bytes a pixel, 1024 pixels a row: (163, 843) starts at (843 * 1024 + 163) * 4 =
        // 3453580. Nothing checks the range, so x and y must lie between 0 and 1023.
        const std::size_t i = (std::size_t(y) * 1024 + std::size_t(x)) * 4;
        return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    };

    const Rgb RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255}, YELLOW{255, 255, 0};
    const Rgb CYAN{0, 255, 255}, MAGENTA{255, 0, 255}, BLACK{0, 0, 0}, GREY{128, 128, 128};
    // One pixel of the finished picture and the colour it should have.
    struct Probe {
        const char* what;
        int x, y;
        Rgb colour;
    };
    // The points lie inside pieces whose places the previous test fixes. The counter fills y 843
    // to 854, so 843 and 854 hit its margins and 856 misses it. The second wall piece is set 8
    // units right of the first and both are 16 wide: x = 132 is in the shared part, 140 beyond the
    // first piece.
    const Probe probes[] = {
        {"the upper half of the first wall piece", 125, 975, RED},
        {"the lower half of the first wall piece", 125, 967, BLUE},
        {"the first wall piece over the second, which has the lower priority", 132, 975, RED},
        {"the second wall piece beside the first", 140, 975, GREEN},
        {"the floor", 125, 870, YELLOW},
        {"the counter's lower margin row", 163, 843, MAGENTA},
        {"the counter's own rows", 163, 849, CYAN},
        {"the counter's upper margin row", 163, 854, MAGENTA},
        {"the background above the counter", 163, 856, GREY},
        {"the chair's front piece over its back piece", 84, 948, GREEN},
        {"the furniture", 124, 928, BLUE},
        {"the object", 204, 928, BLACK},
        {"the background through the wall's picture where no piece lies", 74, 998, GREY},
        {"the background through the wall's picture where no piece lies", 246, 998, GREY},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(at(p.x, p.y), p.colour) << p.what << " at (" << p.x << ", " << p.y << ") should be "
                                          << rgb(p.colour) << ", got " << rgb(at(p.x, p.y));
    }

    // The wall's own picture: cleared to transparent white where no piece lies.
    auto* wall = dynamic_cast<engine::Sprite*>(layout->getChildren().at(1));
    // Child 0 is the background, so the wall is child 1.
    ASSERT_NE(wall, nullptr);
    const std::vector<std::uint8_t>& wallPixels = wall->getTexture()->getPixels();
    // The pixel five columns and five rows in from a corner, in a texture 176 wide: (5 * 176 + 5)
    // * 4 = 3540. Its alpha is the byte at 3543.
    const std::size_t empty = (std::size_t(5) * 176 + 5) * 4;
    EXPECT_EQ(wallPixels[empty + 3], 0) << "the wall's texture should be transparent where no piece lies";
    EXPECT_EQ(wallPixels[empty], 255) << "the wall's texture should be cleared to white";
}

// First each texture set on its own, from drawing to deletion, then several maps alive together to
// see which pictures they share.
TEST_F(MapDrawTest, TextureSetsKeepTheirPicturesApart) {
    const int sets[] = {MapData::TEXTURE_SET_HOME, MapData::TEXTURE_SET_DECO_PREVIEW,
                        MapData::TEXTURE_SET_STATUS, MapData::TEXTURE_SET_FRIEND_CARD};
    // Each pass deletes its map and removes its layout, so the next set starts with none of the
    // earlier pictures cached.
    for (int set : sets) {
        SCOPED_TRACE("texture set " + std::to_string(set));
        MapData* map = makeMap(set);
        engine::ui::Layout* layout = makeLayout();
        // The status picture and the friend card draw without background and with the layout's id
        // first or 0 first; the values' first word is never read.
        int values[MapData::SHOP_VALUE_COUNT];
        // A copy, because SHOP_VALUES is constant and the first word is to be changed.
        std::copy(std::begin(SHOP_VALUES), std::end(SHOP_VALUES), values);
        values[0] = 0;
        map->setMap(layout, LAYOUT_ID, values, false);
        for (const char* category : CATEGORY_KEYS) {
            EXPECT_NE(cached(key(category, set)), nullptr)
                << "the picture should be cached under " << key(category, set);
        }
        EXPECT_EQ(layout->getChildren().size(), 9u) << "everything but the background should be drawn";
        // Without a background the wall moves up to child 0 and the floor to child 1.
        auto* floor = dynamic_cast<engine::Sprite*>(layout->getChildren().at(1));
        ASSERT_NE(floor, nullptr);
        EXPECT_EQ(floor->getTexture(), cached(key("KEY_TEXTURE_FLOOR", set)))
            << "the floor should come from its own texture set";
        // The layout still holds the drawn pieces at this point. The cache entries must go with
        // the map, not with the nodes.
        deleteMap(map);
        for (const char* category : CATEGORY_KEYS) {
            EXPECT_EQ(cached(key(category, set)), nullptr)
                << "deleting the map should drop " << key(category, set);
        }
        layout->removeFromParent();
    }

    // Two screens at once: the home (yellow floor) and the decoration preview (orange floor).
    MapData* home = makeMap(MapData::TEXTURE_SET_HOME);
    MapData* preview = makeMap(MapData::TEXTURE_SET_DECO_PREVIEW);
    engine::ui::Layout* homeLayout = makeLayout();
    engine::ui::Layout* previewLayout = makeLayout();
    int previewValues[MapData::SHOP_VALUE_COUNT];
    std::copy(std::begin(SHOP_VALUES), std::end(SHOP_VALUES), previewValues);
    // The two maps differ in this one value, so a different floor picture can come only from the
    // preview's own values.
    previewValues[MapData::DECO_FLOOR] = OTHER_FLOOR;
    home->setMap(homeLayout, LAYOUT_ID, SHOP_VALUES, false);
    preview->setMap(previewLayout, LAYOUT_ID, previewValues, false);
    engine::Texture2D* homeFloor = cached(key("KEY_TEXTURE_FLOOR", MapData::TEXTURE_SET_HOME));
    engine::Texture2D* previewFloor = cached(key("KEY_TEXTURE_FLOOR", MapData::TEXTURE_SET_DECO_PREVIEW));
    ASSERT_NE(homeFloor, nullptr);
    ASSERT_NE(previewFloor, nullptr);
    EXPECT_EQ(homeFloor->getPixels()[2], 0) << "the home's floor should stay yellow (255, 255, 0)";
    // Byte 1 is the first pixel's green channel, the one that tells the floors apart: 128 for
    // orange, 255 for yellow.
    EXPECT_EQ(previewFloor->getPixels()[1], 128) << "the preview's floor should be orange (255, 128, 0)";

    // A further map of a set whose pictures are cached shares them rather than loading its own values.
    MapData* second = makeMap(MapData::TEXTURE_SET_HOME);
    engine::ui::Layout* secondLayout = makeLayout();
    // These values ask for floor 1202, but set 0 already has floor 1201 in its cache entry. The
    // entry wins, so a map that must show other decorations beside a living one needs another
    // texture set.
    second->setMap(secondLayout, LAYOUT_ID, previewValues, false);
    auto* secondFloor = dynamic_cast<engine::Sprite*>(secondLayout->getChildren().at(1));
    ASSERT_NE(secondFloor, nullptr);
    EXPECT_EQ(secondFloor->getTexture(), homeFloor)
        << "pictures are loaded once per texture set and category";

    // The preview map goes while its layout stays in the scene, so its sprites outlive the cache
    // entries they came from.
    deleteMap(preview);
    EXPECT_EQ(cached(key("KEY_TEXTURE_FLOOR", MapData::TEXTURE_SET_DECO_PREVIEW)), nullptr)
        << "the preview's pictures should go with the preview";
    EXPECT_EQ(cached(key("KEY_TEXTURE_FLOOR", MapData::TEXTURE_SET_HOME)), homeFloor)
        << "the home's pictures should stay when the preview goes";
    auto* previewFloorSprite = dynamic_cast<engine::Sprite*>(previewLayout->getChildren().at(1));
    ASSERT_NE(previewFloorSprite, nullptr);
    EXPECT_EQ(previewFloorSprite->getTexture(), previewFloor) << "a drawn piece keeps its picture";
    // Runs two frames with the preview's sprites still in the scene, so that they are drawn after
    // their map is gone.
    tickFrames(2);
}

// Calls the naming directly, without drawing. A name depends on the category, the requested id,
// the relation row of the category and the map's variant flag.
TEST_F(MapDrawTest, PictureNamesFollowDefaultsAndVariants) {
    auto* relations = ShopDecoRelationData::getInstance();
    // Drops the rows from SetUp(), which give each category a default. Here category 4 must have
    // no row at all.
    relations->clear();
    struct Relation {
        int category, group, defaultId;
    };
    // Category, group, default id. Groups 4003 and 4503 are the ones with variants; category 3 has
    // a row whose default is 0, which is a different case from having no row.
    const Relation rows[] = {{1, 4001, 1101}, {2, 4003, 1202}, {3, 4503, 0}, {5, 4004, 1501}};
    for (const Relation& row : rows) {
        auto* relation = ShopDecoRelationData::createParam();
        relation->CATEGORY_ID = row.category;
        relation->DECO_GROUP_ID = row.group;
        relation->DEFAULT_DECO_ID = row.defaultId;
        relations->push(relation);
    }
    // The maps differ in the field after the version, 0 here and 1 below, which is the variant
    // flag. Version "1.0" has no offset pair, so the grid size follows two fields later.
    MapData* plain = makeMap(0, "1.0,0,0,1,1,a,a,F0000");
    MapData* variant = makeMap(0, "1.0,1,0,1,1,a,a,F0000");

    // One call of getDecoTextureName() and its expected result; a null name expects the call to
    // return false.
    struct Case {
        const char* what;
        const MapData* map;
        int category, decoId;
        const char* name;  // null: no name
    };
    // A switch to the variant adds 500: 4012 becomes 4512 and 7499 becomes 7999, while 4512 is one
    // already and stays. The last case gives 2147483499 + 500 = 2147483999, above the int limit of
    // 2147483647, so adding in plain int would overflow.
    const Case cases[] = {
        {"an explicit decoration", plain, 1, 1102, "deko_1102"},
        {"the category's default", plain, 2, 0, "deko_1202"},
        {"a negative id takes the default", plain, 1, -3, "deko_1101"},
        {"a default of 0 is none", plain, 3, 0, nullptr},
        {"no relation row, no default", plain, 4, 0, nullptr},
        {"no relation row, an explicit id", plain, 4, 1401, "deko_1401"},
        {"category 0", plain, 0, 1101, nullptr},
        {"category 6", plain, 6, 1101, nullptr},
        {"group 4003 without the variant flag", plain, 2, 4012, "deko_4012"},
        {"group 4003 with the variant flag", variant, 2, 4012, "deko_4512"},
        {"a second variant keeps its own picture", variant, 2, 4512, "deko_4512"},
        {"group 4503 with the variant flag", variant, 3, 7499, "deko_7999"},
        {"another group has no variants", variant, 5, 4012, "deko_4012"},
        {"the default is never switched", variant, 2, 0, "deko_1202"},
        {"the largest id switches without overflow", variant, 2, 2147483499, "deko_2147483999"},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so a name left by the case before cannot pass for a result of
        // this one.
        std::string name = "unchanged";
        const bool named = c.map->getDecoTextureName(c.category, c.decoId, name);
        if (c.name) {
            EXPECT_TRUE(named) << c.what << ": expected the name " << c.name;
            EXPECT_EQ(name, c.name) << c.what;
        } else {
            EXPECT_FALSE(named) << c.what << ": expected no name, got " << name;
        }
    }
}

// Walks through a series of cleanliness values on one map. What matters is the change from step to
// step: a new size restarts the animation, the same size must not disturb it.
TEST_F(MapDrawTest, DirtFollowsTheCleanlinessOnTheClock) {
    MapData* map = makeMap(MapData::TEXTURE_SET_HOME);
    engine::ui::Layout* layout = makeLayout();
    map->setMap(layout, LAYOUT_ID, SHOP_VALUES, true);
    const std::vector<engine::Node*> fluffs = fluffsOf(layout);
    ASSERT_EQ(fluffs.size(), 2u) << "the map has two dirty tiles";

    // Gives null when no action with this tag runs on the node, as on a clean floor, or when the
    // action is of another type.
    const auto timelineOf = [](engine::Node* fluff) {
        return dynamic_cast<engine::studio::ActionTimeline*>(
            fluff->getActionByTag(MapData::FLUFF_TIMELINE_TAG));
    };
    // What the dirt should look like after one change of cleanliness, given the steps before it.
    struct Step {
        int cleanliness;
        const char* animation;  // null: no dirt
        int start, end;         // the animation's frames in the fixture
        bool restarts;          // a fresh timeline, because the size changed
    };
    // Each animation's range lasts about 0.48 s, so 0.75 s on the clock covers a loop.
    const Step steps[] = {
        {100, nullptr, 0, 0, false},
        {91, nullptr, 0, 0, false},
        {90, "fluff_s_animation", 0, 29, true},
        {51, "fluff_s_animation", 0, 29, false},
        {50, "fluff_m_animation", 30, 59, true},
        {1, "fluff_m_animation", 30, 59, false},
        {0, "fluff_l_animation", 60, 89, true},
        {-20, "fluff_l_animation", 60, 89, false},
        {95, nullptr, 0, 0, true},
        {20, "fluff_m_animation", 30, 59, true},
    };
    // Held, so that a fresh timeline cannot take a stopped one's address.
    engine::Vector<engine::studio::ActionTimeline*> previous;
    // Placeholders, one for each dirt node. They give replace() a slot to fill, and the first real
    // timeline differs from them as a fresh one should.
    for (std::size_t i = 0; i < fluffs.size(); ++i)
        previous.pushBack(engine::studio::ActionTimeline::create());
    for (const Step& s : steps) {
        SCOPED_TRACE("cleanliness " + std::to_string(s.cleanliness));
        map->changeFluffsSize(fluffSizeFor(s.cleanliness));
        // Longer than one run of the animation, so a timeline that did not loop would have ended
        // before isPlaying() is asked.
        tick(0.75);
        for (std::size_t i = 0; i < fluffs.size(); ++i) {
            engine::studio::ActionTimeline* timeline = timelineOf(fluffs[i]);
            EXPECT_EQ(fluffs[i]->isVisible(), s.animation != nullptr)
                << "dirt shows exactly while there is some";
            if (!s.animation) {
                EXPECT_EQ(fluffs[i]->getNumberOfRunningActions(), 0u) << "clean floors run no animation";
                // Skips the update of the held timelines. The step after a clean floor is
                // therefore compared with the last animation that ran: 20 percent is checked
                // against the large one from -20.
                continue;
            }
            ASSERT_NE(timeline, nullptr) << "dirt should run the timeline of " << FLUFF_FILE;
            // Two actions here would mean that the old size still plays beside the new one on the
            // same node.
            EXPECT_EQ(fluffs[i]->getNumberOfRunningActions(), 1u) << "the old animation should have stopped";
            EXPECT_TRUE(timeline->isPlaying()) << s.animation << " should loop";
            EXPECT_EQ(timeline->getStartFrame(), s.start) << "expected " << s.animation;
            EXPECT_EQ(timeline->getEndFrame(), s.end) << "expected " << s.animation;
            // After more than one loop the frame must still be in the range of its own animation.
            // Medium dirt, for example, has to return from 59 to 30 and not run on into the large
            // frames at 60.
            EXPECT_GE(timeline->getCurrentFrame(), s.start);
            EXPECT_LE(timeline->getCurrentFrame(), s.end);
            if (s.restarts) {
                EXPECT_NE(timeline, previous.at(std::ptrdiff_t(i)))
                    << "a new size should start a fresh timeline";
            } else {
                EXPECT_EQ(timeline, previous.at(std::ptrdiff_t(i)))
                    << "the same size should leave the running animation alone";
            }
            // Comes after the comparison, and keeps the timeline alive until the next step has
            // been compared with it.
            previous.replace(std::ptrdiff_t(i), timeline);
        }
    }

    // Reset: hidden and stopped, so that the next size shows again.
    map->resetFluffs();
    // The same node pointers are used on purpose: a reset hides the nodes but leaves them in the
    // layout.
    for (engine::Node* fluff : fluffs) {
        EXPECT_FALSE(fluff->isVisible()) << "reset hides the dirt";
        EXPECT_EQ(fluff->getNumberOfRunningActions(), 0u) << "reset stops the dirt's animation";
    }
    // The last step, 20 percent, was medium too. If the reset left that size remembered, this call
    // would count as no change and the dirt would stay hidden.
    map->changeFluffsSize(FLUFF_MEDIUM);
    tick(0.1);
    for (engine::Node* fluff : fluffs) {
        EXPECT_TRUE(fluff->isVisible()) << "after a reset the same size as before shows again";
        ASSERT_NE(timelineOf(fluff), nullptr);
        EXPECT_EQ(timelineOf(fluff)->getStartFrame(), 30);
    }

    // Visibility alone: hiding keeps the animation, showing brings the same nodes back.
    map->setFluffsVisible(false);
    // Differs from a reset in the second check: the action stays on the node, so the dirt can be
    // shown again without choosing a size.
    for (engine::Node* fluff : fluffs) {
        EXPECT_FALSE(fluff->isVisible());
        EXPECT_EQ(fluff->getNumberOfRunningActions(), 1u) << "hiding should not stop the animation";
    }
    map->setFluffsVisible(true);
    for (engine::Node* fluff : fluffs)
        EXPECT_TRUE(fluff->isVisible());

    // The map goes before its floor; the dirt nodes stay the floor's.
    deleteMap(map);
    // Lets the clock run on with the dirt's animations still in place and their map gone.
    tick(0.1);
    EXPECT_EQ(fluffsOf(layout).size(), 2u);
}

// A missing picture costs its own piece and nothing more. First most of the files are missing,
// then all of them.
TEST_F(MapDrawTest, MissingPicturesDrawWhatTheyCan) {
    // Only the floor picture and the dirt file are there: no background, wall, chairs, counter or object.
    searchOnly({"deko_1201.png", FLUFF_FILE});
    MapData* map = makeMap(MapData::TEXTURE_SET_HOME);
    engine::ui::Layout* layout = makeLayout();
    map->setMap(layout, LAYOUT_ID, SHOP_VALUES, true);
    const auto& children = layout->getChildren();
    // Stops the test if the count is off, since child 0 is read next. The floor comes first
    // because its drawing order of 12 is below the dirt's 80 and 100.
    ASSERT_EQ(children.size(), 3u) << "the floor and the two dirt nodes should be drawn:\n"
                                   << qor::test::dumpTree(layout);
    auto* floor = dynamic_cast<ShopSprite*>(children.at(0));
    ASSERT_NE(floor, nullptr) << "the floor should be drawn";
    EXPECT_EQ(floor->getLocalZOrder(), 12);
    EXPECT_EQ(fluffsOf(layout).size(), 2u) << "the dirt should be drawn";
    EXPECT_EQ(layout->getContentSize(), Size(0, 0))
        << "without its picture the background leaves the size alone";
    for (const char* category : CATEGORY_KEYS) {
        // Compared as std::string, because == on two C strings would compare their addresses.
        const bool floorKey = std::string(category) == "KEY_TEXTURE_FLOOR";
        EXPECT_EQ(cached(key(category, 0)) != nullptr, floorKey)
            << "only pictures that loaded should be cached, " << category;
    }
    EXPECT_EQ(map->getAvatarMapParam()->type, MapData::TILE_PLAYER)
        << "the mascot's tile is kept all the same";
    // The dirt must still react to a size when most of the pieces around it were never drawn.
    map->changeFluffsSize(FLUFF_LARGE);
    tick(0.1);
    for (engine::Node* fluff : fluffsOf(layout))
        EXPECT_TRUE(fluff->isVisible());

    // Nothing at all: no picture, no dirt file.
    searchOnly({});
    // Another texture set than the first map's, which is still alive and holds its floor under set
    // 0. A second map of that set would share the cached floor and draw it in spite of the empty
    // folder.
    MapData* bare = makeMap(MapData::TEXTURE_SET_DECO_PREVIEW);
    engine::ui::Layout* bareLayout = makeLayout();
    bare->setMap(bareLayout, LAYOUT_ID, SHOP_VALUES, true);
    EXPECT_EQ(bareLayout->getChildrenCount(), 0u) << "nothing should be drawn without pictures";
    // With no dirt nodes there is nothing to change or reset. Both calls, and the clock after
    // them, have to cope with that.
    bare->changeFluffsSize(FLUFF_SMALL);
    bare->resetFluffs();
    tick(0.1);
}

// Takes the inputs of setMap() away one at a time: layout, values, grid, rectangles and template
// row.
TEST_F(MapDrawTest, NothingIsDrawnWithoutItsInputs) {
    engine::ui::Layout* layout = makeLayout();
    MapData* map = makeMap(MapData::TEXTURE_SET_HOME);
    // Leaves no result to look at; the call simply has to return with a null layout. The same map
    // is used again below and must still draw.
    map->setMap(nullptr, LAYOUT_ID, SHOP_VALUES, true);
    map->setMap(layout, LAYOUT_ID, nullptr, true);
    EXPECT_EQ(layout->getChildrenCount(), 0u) << "no values: nothing is drawn";

    // On the stack rather than from makeMap(), because makeMap() expects parsing to succeed. It is
    // destroyed when the test body ends, before TearDown().
    MapData unparsed(MapData::TEXTURE_SET_HOME);
    unparsed.setMap(layout, LAYOUT_ID, SHOP_VALUES, true);
    EXPECT_EQ(layout->getChildrenCount(), 0u) << "no grid: nothing is drawn";

    MapData refused(MapData::TEXTURE_SET_HOME);
    // Has the form of the one-tile maps used for the picture names, but with the letter Q, which
    // is no known tile. That one cell makes parsing return 0 for the whole map.
    EXPECT_EQ(refused.parseMapData("1.0,0,0,1,1,a,a,Q0000"), 0);
    refused.setMap(layout, LAYOUT_ID, SHOP_VALUES, true);
    EXPECT_EQ(layout->getChildrenCount(), 0u) << "a refused map draws nothing";

    // No rectangles: the background and the dirt only; no template row: no background.
    UserShopRectData::purge();
    // The table is emptied after the map was parsed and still takes effect, so rectangles are
    // looked up when drawing and not when parsing.
    map->setMap(layout, LAYOUT_ID, SHOP_VALUES, true);
    EXPECT_EQ(layout->getChildrenCount(), 3u)
        << "without rectangles only the background and the dirt are drawn:\n"
        << qor::test::dumpTree(layout);
    engine::ui::Layout* other = makeLayout();
    // A layout of its own, so that the three children drawn before do not count. What remains is
    // the dirt on the two X tiles.
    map->setMap(other, LAYOUT_ID + 1, SHOP_VALUES, true);
    EXPECT_EQ(other->getChildrenCount(), 2u) << "a layout id without a template row draws no background";

    // The two threes are the grid's size, as in DRAW_MAP. The wall has to be refused here before
    // the table is used.
    EXPECT_EQ(map->createWallSprite(nullptr, 3, 3, SHOP_VALUES[MapData::DECO_WALL]), nullptr)
        << "no rectangle table, no wall";
    EXPECT_EQ(map->createWallSprite(UserShopRectData::getInstance(), 0, 3, SHOP_VALUES[MapData::DECO_WALL]),
              nullptr)
        << "no size, no wall";
}

TEST_F(MapDrawTest, OversizedWallIsRefused) {
    // A wall rectangle wider than any picture may be: the wall is left out, the rest is drawn.
    auto* rects = UserShopRectData::getInstance();
    // Row 0 is the first wall piece, whose size is added to the span of the back edges. 160 +
    // 2000000000 still fits a 32-bit int, so the sum does not wrap and it is the size limit that
    // has to refuse it. The purge in TearDown() removes the changed row.
    rects->getData(0)->WIDTH = 2000000000;
    MapData* map = makeMap(MapData::TEXTURE_SET_HOME);
    EXPECT_EQ(map->createWallSprite(rects, 3, 3, SHOP_VALUES[MapData::DECO_WALL]), nullptr)
        << "a wall texture beyond the picture size limit should be refused";
    engine::ui::Layout* layout = makeLayout();
    map->setMap(layout, LAYOUT_ID, SHOP_VALUES, true);
    // One less than the ten children of the full map, background included.
    EXPECT_EQ(layout->getChildrenCount(), 9u) << "everything but the wall should be drawn";
}

}  // namespace
