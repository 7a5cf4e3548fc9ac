// Ice drawing on the game's pictures: records drawn into a running panel and read back as a dump of the
// pieces (place, depth, angle, picture and its part, blinking), the cup's lift by situation and category,
// the probing cup of the showcase slots through the pixel test, and what blinks before and after the
// available flags are set.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/IcecupMasterData.h"
#include "data/ToppingMasterData.h"
#include "data/UserIceDataParam.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/Layout.h"
#include "production/IceMakeHelper.h"
#include "tests/game/support/GameStateFixture.h"

namespace {

// IceRecord allocates exactly this many places, and the drawing gets the arrays as bare pointers
// with separate counts. No count passed along with a record may exceed these two, and that
// includes the literal 3 and 5 in the cases below.
constexpr int FLAVOR_MAX = 3;
constexpr int TOPPING_MAX = 5;

// Pictures the test draws itself: a short cup whose back half is clear in its centre column up to a
// height of 200, and a tall one that is opaque all over.
constexpr int SHORT_CUP = 50;
constexpr int TALL_CUP = 51;
// A cup in the catalogue without a picture.
constexpr int CUP_WITHOUT_PICTURE = 40;
// SetUp puts this id in the topping catalogue, so it is only the picture that is lacking. Topping
// 5 in the missing-pictures case is the opposite: i_5 exists as a flavour's picture, but the
// topping catalogue has no row for it.
constexpr int TOPPING_WITHOUT_PICTURE = 13;

// The defaults make {5, 256, 200} an unrotated piece in stock at depth 30. The order is id, x, y,
// z, angle, available, so a blinking piece has to spell out all six values, as in {5, 256, 200,
// 30, 0, 0}.
struct Piece {
    int id;
    int x;
    int y;
    int z = 30;
    int angle = 0;
    int available = 1;
};

// One ice with placement arrays of the maximum lengths, zero-filled past the given pieces; no topping
// array at all when asked, as a loaded ice without toppings has.
class IceRecord {
public:
    // Both vectors have their full length before the loops assign by index, so a caller may give
    // at most FLAVOR_MAX flavours and TOPPING_MAX toppings. With toppingArray false the second
    // loop does not run, whatever toppings holds.
    IceRecord(int cup, const std::vector<Piece>& flavors, const std::vector<Piece>& toppings,
              bool toppingArray = true)
        : m_flavors(FLAVOR_MAX), m_toppings(toppingArray ? TOPPING_MAX : 0) {
        m_ice.CUP_ID = cup;
        // A cup with working at 1 is drawn steadily. The blinking test sets it to 0 to make both
        // cup halves blink.
        m_ice.working = 1;
        for (std::size_t i = 0; i < flavors.size(); ++i) {
            const Piece& p = flavors[i];
            m_flavors[i] = {0, p.id, p.angle, p.z, p.x, p.y, p.available};
        }
        for (std::size_t i = 0; i < toppings.size() && toppingArray; ++i) {
            const Piece& p = toppings[i];
            // A topping has one value more than a flavour, the 0 between its id and its angle.
            // Leaving it out would shift the angle, depth and position by one field each and still
            // compile.
            m_toppings[i] = {0, p.id, 0, p.angle, p.z, p.x, p.y, p.available};
        }
        // The record points into this object's vectors. They are never resized after this, so the
        // pointers hold for as long as the IceRecord lives.
        m_ice.flavor = m_flavors.data();
        m_ice.topping = m_toppings.empty() ? nullptr : m_toppings.data();
    }
    // A copied m_ice would keep pointing at the arrays of the object it was copied from, so
    // copying is ruled out.
    IceRecord(const IceRecord&) = delete;
    IceRecord& operator=(const IceRecord&) = delete;

    _USER_ICE_DATA_PARAM* get() { return &m_ice; }

private:
    _USER_ICE_DATA_PARAM m_ice = {};
    std::vector<_USER_ICE_FLAVAR_DATA_PARAM> m_flavors;
    std::vector<_USER_ICE_TOPPING_DATA_PARAM> m_toppings;
};

class IceDrawingTest : public gamestate::GameStateFixture {
protected:
    // The base fixture comes up first because the catalogues, the running scene and the panel all
    // build on it. Each test starts with an empty panel and the same eight cups and five toppings.
    void SetUp() override {
        GameStateFixture::SetUp();
        srand48(4132);
        struct Cup {
            int id, category;
        };
        // The categories choose the lift: cups 1 and 5 (categories 2 and 6) are lifted, cups 2 and
        // 4 (categories 0 and 1) are not, and cup 3 has category 7, which lies outside the lift
        // table.
        for (const Cup& c : {Cup{1, 2}, Cup{2, 0}, Cup{3, 7}, Cup{4, 1}, Cup{5, 6},
                             Cup{CUP_WITHOUT_PICTURE, 2}, Cup{SHORT_CUP, 0}, Cup{TALL_CUP, 0}}) {
            _ICECUP_MASTER_DATA_PARAM* row = IcecupMasterData::createParam();
            row->ICE_CUP_ID = c.id;
            row->CATEGORY_ID = c.category;
            IcecupMasterData::getInstance()->push(row);
        }
        for (const int id : {9, 10, 11, 12, TOPPING_WITHOUT_PICTURE}) {
            _TOPPING_MASTER_DATA_PARAM* row = ToppingMasterData::createParam();
            row->TOPPING_ID = id;
            // Spreads the toppings over categories 0 to 3. The dumps still show the depth given in
            // each record, so drawing must not replace a stored depth with one derived from the
            // category.
            row->CATEGORY_ID = id % 4;
            ToppingMasterData::getInstance()->push(row);
        }
        engine::Layer* layer = runWithMainLayer();
        panel = engine::ui::Layout::create();
        // The odd width tells two roundings apart: the cup's middle stays at 320.5, while a piece
        // at X_POS 256 lands on the whole point 64 + 256 = 320.
        panel->setContentSize(engine::Size(641, 700));
        layer->addChild(panel);
    }

    // "i_<n>" of the game's picture or the test's own that the sprite shows.
    static std::string pictureOf(const engine::Sprite* sprite) {
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        // A sprite is identified by comparing its texture with the one cached under each picture's
        // file name. The range has to cover the test's own ids 50 and 51. A sprite without a
        // texture is kept from matching a name that has none cached.
        for (int id = 1; id <= 60; ++id) {
            const std::string name = "i_" + std::to_string(id);
            if (sprite->getTexture() && cache->getTextureForKey(name + ".png") == sprite->getTexture())
                return name;
        }
        return "?";
    }

    // One line per child of the panel, in drawing order.
    std::string dumpPanel() const {
        std::string out;
        for (engine::Node* child : panel->getChildren()) {
            char line[256];
            const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
            const engine::Rect rect = sprite ? sprite->getTextureRect() : engine::Rect();
            // The %g format prints 320.5 and 320 without trailing zeros, which the expected
            // strings rely on. The word "blinks" stands for any running action on the child, and a
            // child that is not a sprite shows as "node" with an empty rectangle.
            std::snprintf(
                line, sizeof line, "%s tag=%d z=%d at=(%g,%g) anchor=(%g,%g) angle=%g %s (%g,%g,%g,%g)%s\n",
                child->getName().c_str(), child->getTag(), child->getLocalZOrder(), child->getPositionX(),
                child->getPositionY(), child->getAnchorPoint().x, child->getAnchorPoint().y,
                child->getRotation(), sprite ? pictureOf(sprite).c_str() : "node", rect.origin.x,
                rect.origin.y, rect.size.width, rect.size.height,
                child->getNumberOfRunningActions() > 0 ? " blinks" : "");
            out += line;
        }
        return out;
    }

    // A picture of 1024 x 1024 as the test's own file i_<id>.png, found before the game's pictures.
    void writeCupPicture(int id, bool clearCentreBelow200) {
        const int side = 1024;
        std::vector<unsigned char> rgba(std::size_t(side) * side * 4, 255);
        // Height h above the bottom of the back half is row 511 - h. A probe at height 120 reads
        // row 391, which is clear, and one at 230 reads row 281, which is opaque. The 24 clear
        // columns, 500 to 523, surround the centre column 512.
        if (clearCentreBelow200) {
            // The back half is rows 0 to 511 from the top; heights 0 to 200 of it are rows 311 to 511.
            for (int row = 311; row < 512; ++row)
                for (int col = 500; col < 524; ++col)
                    for (int c = 0; c < 4; ++c)
                        rgba[(std::size_t(row) * side + col) * 4 + c] = 0;
        }
        auto* image = new engine::Image;
        ASSERT_TRUE(image->initWithRawData(rgba.data(), side, side));
        const std::string folder = tempDir() + "/pictures/";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(image->saveToFile(folder + "i_" + std::to_string(id) + ".png"));
        image->release();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        // The second picture of a test finds the folder already in front, so it is not listed
        // twice.
        if (paths.empty() || paths.front() != folder) paths.insert(paths.begin(), folder);
        files->setSearchPaths(paths);
    }

    engine::ui::Layout* panel = nullptr;
};

// The cup halves hang from 340 above the offset at the middle of a panel 641 wide; pieces sit at
// (64 + X_POS, Y_POS + offset), the band's left edge cut to a whole point. The making form lifts a
// category-2 cup by 85, the result form by 120.
TEST_F(IceDrawingTest, RecordsAreDrawnAsTheirPiecesInDrawingOrder) {
    // Each case brings its own draw call because the making, result and plain forms differ in the
    // lift they add and in the offset they are given.
    struct Case {
        const char* name;
        IceRecord* ice;
        std::function<void(_USER_ICE_DATA_PARAM*)> draw;
        const char* dump;
    };
    IceRecord noToppings(1, {{5, 256, 200}, {6, 180, 260, 31}}, {}, false);
    // Toppings 0 and 4 share depth 50, and 1 and 3 share depth 60. The dump expects pieces of
    // equal depth to keep the order of their places, so the sort by depth has to be stable.
    IceRecord mostToppings(
        1, {{7, 256, 200}},
        {{9, 200, 380, 50}, {10, 300, 390, 60}, {11, 256, 150, 20}, {12, 100, 300, 60}, {9, 400, 300, 50}});
    // The result form adds its lift of 120 to the offset of -60, which leaves 60. The cup hangs at
    // 340 + 60 = 400, the flavour sits at 200 + 60 = 260 and the topping at 360 + 60 = 420.
    IceRecord rotated(1, {{5, 256, 200, 30, 30}}, {{10, 256, 360, 60, -45}});
    // Flavour 77 has no picture and id 0 is an empty place, yet flavour 8 keeps tag 2. A tag is
    // the place in the array, not a count of the pieces drawn. The plain form adds no lift, so its
    // height is 240 + 160 = 400.
    IceRecord missingPictures(CUP_WITHOUT_PICTURE, {{77, 256, 200}, {0, 0, 0}, {8, 200, 240}},
                              {{TOPPING_WITHOUT_PICTURE, 100, 100}, {5, 120, 120}, {10, 256, 300, 60}});
    IceRecord noCup(0, {{5, 256, 200}}, {{9, 256, 330, 50}});
    IceRecord outsideTable(3, {{6, 256, 200}}, {});
    const std::vector<Case> cases = {
        {"no toppings, a null topping array", &noToppings,
         [&](_USER_ICE_DATA_PARAM* ice) { IceMakeHelper::showIcePanel4Deco(panel, ice, 3, 5, 0); },
         "ICECUP tag=-1 z=5 at=(320.5,425) anchor=(0.5,1) angle=0 i_1 (0,0,1024,512)\n"
         "FLAVOR tag=0 z=30 at=(320,285) anchor=(0.5,0.5) angle=0 i_5 (0,0,512,512)\n"
         "FLAVOR tag=1 z=31 at=(244,345) anchor=(0.5,0.5) angle=0 i_6 (0,0,512,512)\n"
         "ICECUP tag=-1 z=90 at=(320.5,425) anchor=(0.5,1) angle=0 i_1 (0,512,1024,512)\n"},
        {"every topping place filled, sorted by depth", &mostToppings,
         [&](_USER_ICE_DATA_PARAM* ice) { IceMakeHelper::showIcePanel4Deco(panel, ice, 3, 5, 0); },
         "ICECUP tag=-1 z=5 at=(320.5,425) anchor=(0.5,1) angle=0 i_1 (0,0,1024,512)\n"
         "TOPPING tag=2 z=20 at=(320,235) anchor=(0.5,0.5) angle=0 i_11 (0,0,512,512)\n"
         "FLAVOR tag=0 z=30 at=(320,285) anchor=(0.5,0.5) angle=0 i_7 (0,0,512,512)\n"
         "TOPPING tag=0 z=50 at=(264,465) anchor=(0.5,0.5) angle=0 i_9 (0,0,512,512)\n"
         "TOPPING tag=4 z=50 at=(464,385) anchor=(0.5,0.5) angle=0 i_9 (0,0,512,512)\n"
         "TOPPING tag=1 z=60 at=(364,475) anchor=(0.5,0.5) angle=0 i_10 (0,0,512,512)\n"
         "TOPPING tag=3 z=60 at=(164,385) anchor=(0.5,0.5) angle=0 i_12 (0,0,512,512)\n"
         "ICECUP tag=-1 z=90 at=(320.5,425) anchor=(0.5,1) angle=0 i_1 (0,512,1024,512)\n"},
        {"pieces rotated, drawn for the result at -60", &rotated,
         [&](_USER_ICE_DATA_PARAM* ice) { IceMakeHelper::showIcePanel4Result(panel, ice, 3, 5, -60); },
         "ICECUP tag=-1 z=5 at=(320.5,400) anchor=(0.5,1) angle=0 i_1 (0,0,1024,512)\n"
         "FLAVOR tag=0 z=30 at=(320,260) anchor=(0.5,0.5) angle=30 i_5 (0,0,512,512)\n"
         "TOPPING tag=0 z=60 at=(320,420) anchor=(0.5,0.5) angle=-45 i_10 (0,0,512,512)\n"
         "ICECUP tag=-1 z=90 at=(320.5,400) anchor=(0.5,1) angle=0 i_1 (0,512,1024,512)\n"},
        {"missing pictures, an empty place and a topping the catalogue lacks", &missingPictures,
         [&](_USER_ICE_DATA_PARAM* ice) { IceMakeHelper::showIcePanel(panel, ice, 3, 5, 160); },
         "FLAVOR tag=2 z=30 at=(264,400) anchor=(0.5,0.5) angle=0 i_8 (0,0,512,512)\n"
         "TOPPING tag=2 z=60 at=(320,460) anchor=(0.5,0.5) angle=0 i_10 (0,0,512,512)\n"},
        {"no cup: the panel is still emptied and the pieces drawn", &noCup,
         [&](_USER_ICE_DATA_PARAM* ice) { IceMakeHelper::showIcePanel4Deco(panel, ice, 3, 5, 0); },
         "FLAVOR tag=0 z=30 at=(320,200) anchor=(0.5,0.5) angle=0 i_5 (0,0,512,512)\n"
         "TOPPING tag=0 z=50 at=(320,330) anchor=(0.5,0.5) angle=0 i_9 (0,0,512,512)\n"},
        {"a cup category outside the table lifts nothing", &outsideTable,
         [&](_USER_ICE_DATA_PARAM* ice) { IceMakeHelper::showIcePanel4Deco(panel, ice, 3, 5, 0); },
         "ICECUP tag=-1 z=5 at=(320.5,340) anchor=(0.5,1) angle=0 i_3 (0,0,1024,512)\n"
         "FLAVOR tag=0 z=30 at=(320,200) anchor=(0.5,0.5) angle=0 i_6 (0,0,512,512)\n"
         "ICECUP tag=-1 z=90 at=(320.5,340) anchor=(0.5,1) angle=0 i_3 (0,512,1024,512)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What an earlier drawing left must go.
        IceMakeHelper::showIcePanel4Deco(panel, mostToppings.get(), 3, 5, 0);
        // Eight children of the ice with five toppings are on the panel now. A form that did not
        // empty the panel would show them in its dump, and the case without a cup proves that the
        // emptying does not depend on a cup.
        c.draw(c.ice->get());
        EXPECT_EQ(dumpPanel(), c.dump) << "the drawn pieces differ; the ice would look wrong on every screen";
    }
}

TEST_F(IceDrawingTest, TheCupIsLiftedByItsSituationAndCategory) {
    struct Case {
        int situation, cup;
        float lift;
    };
    // Situations 2 and -1, cup 99 without a catalogue row and cup id 0 all have to give a lift of
    // 0. The situation is kept as an int so that the table can hold such values, and is cast only
    // at the call.
    const std::vector<Case> cases = {
        {ICEMAKE_SITUATION_MAKING, 1, 85},
        {ICEMAKE_SITUATION_RESULT, 1, 120},
        {ICEMAKE_SITUATION_MAKING, 5, 85},
        {ICEMAKE_SITUATION_RESULT, 5, 120},
        {ICEMAKE_SITUATION_MAKING, 2, 0},
        {ICEMAKE_SITUATION_RESULT, 4, 0},
        {ICEMAKE_SITUATION_MAKING, 3, 0},
        {ICEMAKE_SITUATION_RESULT, 3, 0},
        {2, 1, 0},
        {-1, 1, 0},
        {ICEMAKE_SITUATION_MAKING, 99, 0},
        {ICEMAKE_SITUATION_MAKING, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IceMakeHelper::getOffsetYCupCategory(static_cast<ICEMAKE_SITUATION>(c.situation), c.cup),
                  c.lift)
            << "situation " << c.situation << ", cup " << c.cup;
}

TEST_F(IceDrawingTest, ACupAloneReplacesOnlyTheHalvesAndCupZeroKeepsThem) {
    IceRecord ice(1, {{5, 256, 200}}, {});
    IceMakeHelper::showIcePanel4Deco(panel, ice.get(), 1, 0, 0);
    ice.get()->CUP_ID = 2;
    // Only the halves are replaced here. Cup 2 hangs at 340 + 10 = 350, while the flavour stays at
    // 285, the 200 + 85 it was given when it was drawn with cup 1.
    IceMakeHelper::showIcecpu(panel, ice.get(), 10);
    EXPECT_EQ(dumpPanel(),
              "ICECUP tag=-1 z=5 at=(320.5,350) anchor=(0.5,1) angle=0 i_2 (0,0,1024,512)\n"
              "FLAVOR tag=0 z=30 at=(320,285) anchor=(0.5,0.5) angle=0 i_5 (0,0,512,512)\n"
              "ICECUP tag=-1 z=90 at=(320.5,350) anchor=(0.5,1) angle=0 i_2 (0,512,1024,512)\n")
        << "a new cup takes the old halves' place and leaves the flavours";
    const std::string before = dumpPanel();
    ice.get()->CUP_ID = 0;
    IceMakeHelper::showIcecpu(panel, ice.get(), 0);
    // The return value is the offset the pieces should use. With no cup to probe, it is the given
    // 25 unchanged, even though a probe height of 120 is passed.
    EXPECT_EQ(IceMakeHelper::showIcecpu(panel, ice.get(), 25, 120), 25);
    EXPECT_EQ(dumpPanel(), before) << "cup id 0 draws nothing and keeps the cup drawn before";

    // Nothing happens without a panel or a record.
    IceMakeHelper::showIcePanel(panel, nullptr, 3, 5, 0);
    IceMakeHelper::showIcePanel4Result(nullptr, ice.get(), 3, 5, 0);
    IceMakeHelper::clearEmptyFlag(nullptr, 3, 5);
    EXPECT_EQ(IceMakeHelper::showFlavor(nullptr, ice.get()->flavor, 0, 0), nullptr);
    EXPECT_EQ(IceMakeHelper::showTopping(panel, nullptr, 0, 0), nullptr);
    EXPECT_EQ(IceMakeHelper::showIcecpu(panel, nullptr, 7, 120), 7);
    EXPECT_EQ(dumpPanel(), before);
}

TEST_F(IceDrawingTest, AShortCupIsDrawnLowerInAShowcaseSlotWithItsPieces) {
    writeCupPicture(SHORT_CUP, true);
    writeCupPicture(TALL_CUP, false);
    // The expected heights are in the panel's own points, so neither the probing nor the lowering
    // may be affected by this scale.
    panel->setScale(0.3f);  // as in a showcase slot
    struct Case {
        int cup;
        float cupY, flavorY, toppingY;
        const char* why;
    };
    // The short cup lowers the offset from 160 to 160 - 120 = 40, giving 340 + 40 = 380, 200 + 40
    // = 240 and 250 + 40 = 290. The tall one keeps 160, giving 500, 360 and 410.
    for (const Case& c : {Case{SHORT_CUP, 380, 240, 290, "clear at height 120 in its centre: 120 lower"},
                          Case{TALL_CUP, 500, 360, 410, "opaque there: in its place"}}) {
        IceRecord ice(c.cup, {{5, 256, 200}}, {{9, 256, 250, 50}});
        IceMakeHelper::showIcePanel(panel, ice.get(), 1, 1, 160, 120);
        // The back half has the lowest depth and so comes first among the children. The name check
        // further down guards that assumption.
        const engine::Node* back = panel->getChildren().front();
        const engine::Node* flavor = panel->getChildByName(IceMakeHelper::FLAVOR_NAME);
        const engine::Node* topping = panel->getChildByName(IceMakeHelper::TOPPING_NAME);
        ASSERT_TRUE(back && flavor && topping) << dumpPanel();
        EXPECT_EQ(back->getName(), IceMakeHelper::CUP_NAME);
        EXPECT_EQ(back->getPositionY(), c.cupY) << "cup " << c.cup << ", " << c.why;
        EXPECT_EQ(flavor->getPositionY(), c.flavorY) << "cup " << c.cup << ": the flavour follows the cup";
        EXPECT_EQ(topping->getPositionY(), c.toppingY) << "cup " << c.cup << ": the topping follows the cup";
    }
    // Just above its clear part the short cup counts as tall.
    IceRecord ice(SHORT_CUP, {}, {});
    EXPECT_EQ(IceMakeHelper::showIcecpu(panel, ice.get(), 160, 230), 160)
        << "above the clear part the back half is opaque, so the cup keeps its place";
    EXPECT_EQ(IceMakeHelper::showIcecpu(panel, ice.get(), 160, 120), 40);
}

TEST_F(IceDrawingTest, MissingPiecesBlinkUntilTheAvailableFlagsAreSet) {
    IceRecord ice(1, {{5, 256, 200, 30, 0, 0}, {6, 200, 200, 30, 0, 0}}, {{9, 256, 330, 50, 0, 1}});
    ice.get()->working = 0;
    IceMakeHelper::showIcePanel4Deco(panel, ice.get(), 2, 1, 0);
    // Lists opacities in drawing order, so the first and last entries are the two cup halves and
    // the pieces lie between them.
    auto opacities = [&] {
        std::string out;
        for (engine::Node* child : panel->getChildren())
            out += child->getName() + ":" + std::to_string(child->getOpacity()) + " ";
        return out;
    };
    EXPECT_EQ(opacities(), "ICECUP:255 FLAVOR:255 FLAVOR:255 TOPPING:255 ICECUP:255 ");
    // Opacity is read at whole seconds, where the blink is at one of its ends: 0 after the first
    // second and 255 after the next. A changed blink time would show up here.
    tick(1.0);
    EXPECT_EQ(opacities(), "ICECUP:0 FLAVOR:0 FLAVOR:0 TOPPING:255 ICECUP:0 ")
        << "the cup out of stock and the two missing flavours fade out over a second";
    tick(1.0);
    EXPECT_EQ(opacities(), "ICECUP:255 FLAVOR:255 FLAVOR:255 TOPPING:255 ICECUP:255 ") << "and back in";

    // Besides the first flavour and topping place, this call marks the cup as in stock. That is
    // why neither cup half blinks in the next dump, although working was set to 0 above.
    IceMakeHelper::clearEmptyFlag(ice.get(), 1, 1);
    IceMakeHelper::showIcePanel4Deco(panel, ice.get(), 2, 1, 0);
    EXPECT_EQ(dumpPanel(),
              "ICECUP tag=-1 z=5 at=(320.5,425) anchor=(0.5,1) angle=0 i_1 (0,0,1024,512)\n"
              "FLAVOR tag=0 z=30 at=(320,285) anchor=(0.5,0.5) angle=0 i_5 (0,0,512,512)\n"
              "FLAVOR tag=1 z=30 at=(264,285) anchor=(0.5,0.5) angle=0 i_6 (0,0,512,512) blinks\n"
              "TOPPING tag=0 z=50 at=(320,415) anchor=(0.5,0.5) angle=0 i_9 (0,0,512,512)\n"
              "ICECUP tag=-1 z=90 at=(320.5,425) anchor=(0.5,1) angle=0 i_1 (0,512,1024,512)\n")
        << "only the first flavour place was cleared, so the second still blinks";
    // The counts equal the array lengths of IceRecord, so every place is set, including those the
    // drawing below does not reach.
    IceMakeHelper::clearEmptyFlag(ice.get(), FLAVOR_MAX, TOPPING_MAX);
    IceMakeHelper::showIcePanel4Deco(panel, ice.get(), 2, 1, 0);
    EXPECT_EQ(dumpPanel().find("blinks"), std::string::npos) << "nothing of a made ice blinks:\n"
                                                             << dumpPanel();
}

}  // namespace
