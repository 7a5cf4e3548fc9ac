// Ice making on the game's layout and pictures: where a dropped flavour or topping is stored and drawn
// (the filled places close up, the new piece goes last, the drawn pieces keep their places as tags), the
// depth of a topping by its kind, full places and their dialogs, the taste, value and the number of ices
// the owned items allow, dragging from the strip, lifting a piece off and turning it with the handle, the
// type texts and the tutorial, and a drawn ice against its golden picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/SettingParamData.h"
#include "data/SlotNumLevelMasterData.h"
#include "data/UserData.h"
#include "data/UserIceData.h"
#include "data/UserIceDataParam.h"
#include "data/UserIceStockData.h"
#include "data/UserItemData.h"
#include "engine/extension/TableView.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "network/GameConnect.h"
#include "network/ServerAPI.h"
#include "production/IceFlowLayer.h"
#include "production/IceItemTableView.h"
#include "production/IceMakeControlLayer.h"
#include "production/IceMakeHelper.h"
#include "production/IceMakeLayer.h"
#include "production/ItemSelectHeaderLayer.h"
#include "tests/game/support/ProductionFixture.h"
#include "tests/game/support/SceneSwitchProbe.h"
#include "ui/DefaultCheckDialog.h"
#include "ui/DefaultMessageBox.h"
#include "ui/LocalizationUtil.h"
#include "ui/NumberStepper.h"
#include "ui/PaidActionDialogs.h"
#include "ui/RadioMenu.h"
#include "ui/WidgetUtil.h"

namespace {

using engine::Vec2;

// The catalogue: two cups (cup 1 is lifted 85 while making, cup 2 is not), three flavours and four
// toppings, one of each topping kind and one of another kind. Their ids pick the game's pictures.
constexpr int CUP = 1;
// The third value of its catalogue row, its taste, is 3. The expected tastes start from it: with
// one vanilla the ice has 3 + 10 = 13.
constexpr int FLAT_CUP = 2;
constexpr int VANILLA = 5;
constexpr int BERRY = 6;
constexpr int MINT = 7;
constexpr int CHERRY = 9;     // kind 0: in front
constexpr int WAFER = 10;     // kind 1: on top
constexpr int SPRINKLE = 11;  // kind 2: behind the flavours
// Its own catalogue row says kind 0. The tests hand over kind 7 instead, which is none of the
// three kinds that have a depth of their own.
constexpr int COOKIE = 12;    // another kind
// Has to equal the lift IceMakeHelper gives cup 1 while making. The stored height of a piece is
// its drop height less this value.
constexpr float CUP_LIFT = 85;
// Smaller than the 30 of each item that ownPlenty gives, even when one flavour fills three places
// (30 / 3 = 10). An expected number below 10 therefore comes from a stock that a test has made
// scarce.
constexpr int BATCH_MAX = 10;

using qor::test::childOf;

// Opens the ice-making page on a local catalogue and drives it through its own methods or through
// simulated touches. The helpers read the result back from three sides: the stored composition,
// the pieces drawn on the work panel and the page's texts. The tests compare these because the
// three have to stay in step.
class IceMakingTest : public production::ProductionFixture {
protected:
    void SetUp() override {
        ProductionFixture::SetUp();
        srand48(4133);
        // The third and fourth values of each row are taste and price, here 5 and 50, and the
        // seventh is the cup's category. The taste, value and lift expected in the tests are
        // computed from these rows, so a changed number here has to be followed there.
        addCup({CUP, 1, 5, 50, 1, 1, 2, "Cone"});
        addCup({FLAT_CUP, 2, 3, 30, 1, 1, 0, "Dish"});
        addRecipe({VANILLA, 1, 10, 100, 1, 1, 1, "Vanilla"});
        addRecipe({BERRY, 2, 20, 200, 1, 1, 1, "Berry"});
        addRecipe({MINT, 3, 30, 300, 1, 1, 1, "Mint"});
        addTopping({CHERRY, 1, 1, 7, 1, 1, 0, "Cherry"});
        addTopping({WAFER, 2, 2, 8, 1, 1, 1, "Wafer"});
        addTopping({SPRINKLE, 3, 3, 9, 1, 1, 2, "Sprinkles"});
        addTopping({COOKIE, 4, 4, 6, 1, 1, 0, "Cookie"});
        setSetting(SETTING_ICE_MAKE_BATCH_MAX, BATCH_MAX);
        setPlaces(3, 4, 3, 5);
    }

    // The player's ice places in use and at most, flavours then toppings.
    static void setPlaces(int flavors, int flavorMax, int toppings, int toppingMax) {
        _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
        slots->ICE_SLOT = slots->ICE_SLOT_MAX = 1;
        slots->ICE_FLAVOR_SLOT = flavors;
        slots->ICE_FLAVOR_SLOT_MAX = flavorMax;
        slots->TOPPING_SLOT = toppings;
        slots->TOPPING_SLOT_MAX = toppingMax;
        // Comes after the counts so that the ice data is set up with the new numbers of places. A
        // page has to be opened after this call, not before it.
        UserIceData::getInstance()->init();
    }

    // The last argument for a topping is the kind it is owned under, which matches the kind the
    // tests pass to setIceTopping.
    static void ownPlenty() {
        own(ITEM_KIND_ICECUP, CUP, 30);
        own(ITEM_KIND_ICECUP, FLAT_CUP, 30);
        for (const int id : {VANILLA, BERRY, MINT})
            own(ITEM_KIND_FLAVOR, id, 30);
        own(ITEM_KIND_TOPPING, CHERRY, 30, 0);
        own(ITEM_KIND_TOPPING, WAFER, 30, 1);
        own(ITEM_KIND_TOPPING, SPRINKLE, 30, 2);
        own(ITEM_KIND_TOPPING, COOKIE, 30, 7);
    }

    // The page on the main layer, entered, with `ice` as its composition when given.
    IceMakeLayer* openPage(_USER_ICE_DATA_PARAM* ice = nullptr) {
        // The composition is handed over before the page is added to the scene, because entering
        // is what draws it. The creation is checked with EXPECT and an explicit return, since
        // ASSERT macros work only in functions that return void.
        page = IceMakeLayer::createLayer();
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        if (ice) page->setIceParam(ice);
        main->addChild(page);
        tickFrames(1);
        return page;
    }

    engine::ui::Layout* panel() const { return page->getWorkPanel(); }

    std::string text(const char* name) const {
        auto* found = WidgetUtil::seekWidget<engine::ui::Text>(page, name);
        return found ? found->getString() : "<none>";
    }
    // A button that is not found counts as disabled. An EXPECT_FALSE on a name is therefore only
    // worth something beside an EXPECT_TRUE on the same name, as the complete and clear buttons
    // get.
    bool enabled(const char* name) const {
        auto* button = WidgetUtil::seekWidget<engine::ui::Widget>(page, name);
        return button && button->isEnabled();
    }

    // The flavour ids of the places in use, 0 for an empty one.
    std::vector<int> flavors() const {
        // Only the places in use are read, not the whole array, so the length of the result is
        // itself compared with the expected list.
        std::vector<int> ids;
        for (int i = 0; i < page->getFlavorSlotNum(); ++i)
            ids.push_back(page->getIceParam()->flavor[i].FLAVOR_ID);
        return ids;
    }
    std::vector<int> toppings() const {
        std::vector<int> ids;
        for (int i = 0; i < page->getToppingSlotNum(); ++i)
            ids.push_back(page->getIceParam()->topping[i].TOPPING_ID);
        return ids;
    }

    // The picture id each drawn piece of that name shows, by its tag.
    std::map<int, int> drawn(const char* name) const {
        // Ids 1 to 12 cover the whole catalogue, and any other picture is reported as -1. Use this
        // for flavours and toppings only: both cup halves carry tag -1 and would be reported as a
        // duplicate.
        std::map<int, int> pieces;
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        for (engine::Node* child : panel()->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (!sprite || child->getName() != name) continue;
            int shown = -1;
            for (int id = 1; id <= 12; ++id)
                if (cache->getTextureForKey("i_" + std::to_string(id) + ".png") == sprite->getTexture())
                    shown = id;
            // Checked before storing, because a second piece with the same tag would silently
            // replace the first in the map.
            EXPECT_EQ(pieces.count(child->getTag()), 0u)
                << "two " << name << " pieces with tag " << child->getTag();
            pieces[child->getTag()] = shown;
        }
        return pieces;
    }

    // What each filled place holds, as the drawing should show it.
    static std::map<int, int> filled(const std::vector<int>& ids) {
        // Keeps the place as the key and leaves out empty ones: {VANILLA, 0, BERRY} becomes {0: 5,
        // 2: 6}, the same form that drawn() returns.
        std::map<int, int> pieces;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i]) pieces[int(i)] = ids[i];
        return pieces;
    }

    // Gives null when no dialog of that type is on the page, which the tests use to tell that one
    // has closed or was not offered.
    template <class T>
    T* dialog() const {
        return childOf<T>(page);
    }
    static std::string messageOf(engine::Node* dialog) {
        auto* message = dialog ? WidgetUtil::seekWidget<engine::ui::Text>(dialog, "Text_message") : nullptr;
        return message ? message->getString() : "<none>";
    }

    // The world centre of cell `index` of the strip's shown list.
    Vec2 cellPoint(long index) const {
        // Cells are counted in the list shown at the moment, so the right category has to be open
        // first. If the cell is missing, a failure is recorded and the origin is returned, so the
        // test goes on without a null access.
        IceItemTableView* list = page->getSelectHeader()->getActiveTableView();
        engine::extension::TableViewCell* cell = list ? list->getTableView()->cellAtIndex(index) : nullptr;
        EXPECT_NE(cell, nullptr) << "cell " << index << " of the shown list";
        return cell ? cell->convertToWorldSpace(Vec2(ItemSelectHeaderLayer::CELL_WIDTH / 2, 40)) : Vec2();
    }
    // The layout shows the panel scaled down, so a touch point has to be converted. Screen
    // coordinates and stored positions are not interchangeable.
    Vec2 world(const Vec2& inPanel) const { return panel()->convertToWorldSpace(inPanel); }

    // Lifts cell `index` of the shown list with a short step down and drops it at `to` (world).
    void dragCell(long index, const Vec2& to) {
        // The cell's point is taken before the press, since the touches that follow may change the
        // strip. The frame after the release lets the page finish its update before the test reads
        // it.
        const Vec2 from = cellPoint(index);
        press(from);
        move(from + Vec2(0, -20));
        move(to);
        release(to);
        tickFrames(1);
    }

    // The tag is the place in the composition, so this finds the piece drawn for one place, or
    // null once it has been lifted off.
    engine::Node* piece(const char* name, int tag) const {
        for (engine::Node* child : panel()->getChildren())
            if (child->getName() == name && child->getTag() == tag) return child;
        return nullptr;
    }

    IceMakeControlLayer* control() const { return childOf<IceMakeControlLayer>(page); }

    // Belongs to the scene once openPage has added it. After main->removeAllChildren() it must not
    // be used until openPage has set it again.
    IceMakeLayer* page = nullptr;
};

// An ice of the page's array lengths with the given flavours and toppings at fixed places.
class IceRecord {
public:
    // The eight entries exceed the largest numbers of places set in these tests, 4 flavours and 5
    // toppings, so reading up to the maximum stays inside the arrays. The last value of each piece
    // starts at 0, so any 1 seen there later was written by the code under test.
    IceRecord(int cup, const std::vector<int>& flavors, const std::vector<int>& toppings = {})
        : m_flavors(8), m_toppings(8) {
        m_ice.CUP_ID = cup;
        for (std::size_t i = 0; i < flavors.size(); ++i)
            m_flavors[i] = {0, flavors[i], 0, 30, 100 + 100 * int(i), 200, 0};
        for (std::size_t i = 0; i < toppings.size(); ++i)
            m_toppings[i] = {0, toppings[i], 0, 0, 50, 150 + 50 * int(i), 260, 0};
        // These pointers lead into this object's own vectors. Pass the record on through get() and
        // do not copy it, since a copy would still point at the original's arrays.
        m_ice.flavor = m_flavors.data();
        m_ice.topping = m_toppings.data();
    }
    _USER_ICE_DATA_PARAM* get() { return &m_ice; }

private:
    _USER_ICE_DATA_PARAM m_ice = {};
    std::vector<_USER_ICE_FLAVAR_DATA_PARAM> m_flavors;
    std::vector<_USER_ICE_TOPPING_DATA_PARAM> m_toppings;
};

// Each case starts from a composition with gaps and drops one mint. The stored places, the drawn
// tags and the taste are then compared with the same expected list, so a piece that is moved but
// not cleared, or cleared but not redrawn, fails at least one check.
TEST_F(IceMakingTest, ADroppedPieceGoesAfterTheFilledPlacesWhichCloseUpAndTheDrawingKeepsTheirPlaces) {
    ownPlenty();
    const struct {
        const char* name;
        int places;
        std::vector<int> before;
        std::vector<int> after;
    } cases[] = {
        {"a gap in the middle: the last piece moves down, the new one goes on top",
         3,
         {VANILLA, 0, BERRY},
         {VANILLA, BERRY, MINT}},
        {"the only gap is the last place: stored there", 3, {VANILLA, BERRY, 0}, {VANILLA, BERRY, MINT}},
        {"two gaps between two pieces: each piece is stored once",
         4,
         {VANILLA, 0, 0, BERRY},
         {VANILLA, BERRY, MINT, 0}},
        {"two gaps before a piece", 3, {0, 0, VANILLA}, {VANILLA, MINT, 0}},
        {"the same flavour twice", 3, {MINT, 0, 0}, {MINT, MINT, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the previous page away before the places change, so that no old page is left
        // standing on arrays of another size.
        main->removeAllChildren();
        setPlaces(c.places, 4, 3, 5);
        IceRecord ice(FLAT_CUP, c.before);
        ASSERT_NE(openPage(ice.get()), nullptr);
        // The gaps are still there on entry: {VANILLA, 0, BERRY} is drawn with tags 0 and 2. Only
        // a drop closes them up.
        ASSERT_EQ(drawn(IceMakeHelper::FLAVOR_NAME), filled(c.before)) << "entering draws the composition";

        page->setIceFlavor(MINT, Vec2(250, 300), 12.7f);
        EXPECT_EQ(flavors(), c.after);
        EXPECT_EQ(drawn(IceMakeHelper::FLAVOR_NAME), filled(c.after))
            << "every drawn piece is tagged with the place that holds it";
        // The first case gives 3 + 10 + 20 + 30 = 63. In the case with two gaps, a berry left in
        // its old place as well would show as 83.
        int taste = 3;  // the cup
        for (const int id : c.after)
            taste += id == VANILLA ? 10 : id == BERRY ? 20 : id == MINT ? 30 : 0;
        EXPECT_EQ(page->getIceParam()->DELICIOUS, taste) << "no piece counts twice";
        EXPECT_EQ(text("Text_taste"), std::to_string(taste));

        // Finds the highest filled place. For {VANILLA, MINT, 0} that is 1, although three places
        // are in use.
        int last = 0;
        for (std::size_t i = 0; i < c.after.size(); ++i)
            if (c.after[i]) last = int(i);
        const _USER_ICE_FLAVAR_DATA_PARAM& placed = page->getIceParam()->flavor[last];
        EXPECT_EQ(placed.FLAVOR_ID, MINT) << "the new piece has the highest filled place";
        // The rotation of 12.7 is cut to a whole number, not rounded to 13.
        EXPECT_EQ(placed.ANGLE, 12);
        EXPECT_EQ(placed.Z_ORDER, 30);
        EXPECT_EQ(placed.X_POS, 250);
        EXPECT_EQ(placed.Y_POS, 300) << "a cup that is not lifted stores the drop point as it is";
    }

    // On a lifted cup the piece is drawn at the drop point and stored below it by the lift, which every
    // redraw adds back.
    main->removeAllChildren();
    setPlaces(3, 4, 3, 5);
    IceRecord lifted(CUP, {});
    ASSERT_NE(openPage(lifted.get()), nullptr);
    page->setIceFlavor(VANILLA, Vec2(256, 300), 0);
    // The drop at 300 is stored as 300 - 85 = 215, and drawing adds the 85 back. Storing 300 would
    // make the piece climb by the lift with the next redraw.
    EXPECT_EQ(page->getIceParam()->flavor[0].Y_POS, 300 - int(CUP_LIFT));
    engine::Node* piece = panel()->getChildByName(IceMakeHelper::FLAVOR_NAME);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getPosition(), Vec2(256, 300));
    EXPECT_EQ(page->getRotationCenterIcon()->getParent(), piece) << "the new piece gets the handle";
    // At rotation 0 the handle sits 128 left of and 128 below the piece's centre, in the panel's
    // coordinates. It is not a child of the piece, unlike the centre icon.
    EXPECT_EQ(page->getRotationIcon()->getPosition(), Vec2(256 - 128, 300 - 128));
    EXPECT_EQ(page->getRotationIcon()->getLocalZOrder(), IceMakeLayer::ROTATION_HANDLE_Z);
    // Draws the ice twice more, through the page and through the helper directly. The same
    // position afterwards shows that the lift is added from the stored value each time and does
    // not build up.
    page->redrawIce();
    IceMakeHelper::showIcePanel4Deco(panel(), page->getIceParam(), 3, 3, 0);
    EXPECT_EQ(panel()->getChildByName(IceMakeHelper::FLAVOR_NAME)->getPosition(), Vec2(256, 300));
}

// The depth is chosen when the topping is placed and then stored with it. The test compares the
// stored depth with the one on the drawn piece, because later drawings work from the stored value.
TEST_F(IceMakingTest, AToppingsDepthAndPlaceComeFromItsKind) {
    ownPlenty();
    ASSERT_NE(openPage(), nullptr);
    page->setIcecup(FLAT_CUP, Vec2());
    const struct {
        int id;
        int kind;
        int pos;
        int z;
    } cases[] = {
        {CHERRY, 0, 0, 50},
        {WAFER, 1, 1, 60},
        {SPRINKLE, 2, 2, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("topping kind " + std::to_string(c.kind));
        page->setIceTopping(c.id, c.kind, Vec2(200, 250), 0);
        // This is the last place in use, not the place of the new topping. The loop below finds
        // that one by its id, which is unique here because each case uses another topping.
        const int index = int(toppings().size()) - 1;
        int found = -1;
        for (int i = 0; i <= index; ++i)
            if (page->getIceParam()->topping[i].TOPPING_ID == c.id) found = i;
        ASSERT_GE(found, 0);
        EXPECT_EQ(page->getIceParam()->topping[found].POS, c.pos);
        EXPECT_EQ(page->getIceParam()->topping[found].Z_ORDER, c.z);
        engine::Node* piece = nullptr;
        for (engine::Node* child : panel()->getChildren())
            if (child->getName() == IceMakeHelper::TOPPING_NAME && child->getTag() == found) piece = child;
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->getLocalZOrder(), c.z);
        EXPECT_TRUE(piece->getLocalZOrder() > IceMakeHelper::CUP_BACK_Z &&
                    piece->getLocalZOrder() < IceMakeHelper::CUP_FRONT_Z)
            << "every piece lies between the cup's halves";
    }
    EXPECT_EQ(toppings(), (std::vector<int>{CHERRY, WAFER, SPRINKLE}));

    // A topping of another kind goes on top; with a place free it is drawn at depth 60.
    page->getIceParam()->topping[2].TOPPING_ID = 0;
    // Only the id of the place was set to 0, so it still held the sprinkles' POS of 2. Finding 0
    // afterwards shows that the page resets an empty place before it fills it, and that an unknown
    // kind sets no POS of its own.
    page->setIceTopping(COOKIE, 7, Vec2(200, 250), 0);
    EXPECT_EQ(page->getIceParam()->topping[2].Z_ORDER, 60);
    EXPECT_EQ(page->getIceParam()->topping[2].POS, 0) << "its place keeps the (cleared) POS";
}

// The outcome depends on two things: whether the places in use are below the maximum, and whether
// the tutorial is running. The tutorial rules out the offer even when there is room to add a
// place.
TEST_F(IceMakingTest, FullPlacesOfferAnotherPlaceOrSayTheyAreFullAndPlaceNothing) {
    ownPlenty();
    const struct {
        const char* name;
        bool tutorial;
        bool tutorialText;
        int inUse;
        bool flavor;
        bool offer;
        std::string message;
    } cases[] = {
        {"flavours below the maximum: an offer", false, false, 3, true, true, "IceMakeFlavorOver_AddSlot"},
        {"toppings below the maximum: an offer", false, false, 3, false, true, "IceMakeToppingOver_AddSlot"},
        {"flavours at the maximum: full", false, false, 4, true, false, "IceMakeFlavorOver"},
        {"during the tutorial: its own text, never the offer", true, true, 3, true, false, "tutorial: full"},
        {"during the tutorial without its text: full", true, false, 3, false, false, "IceMakeToppingOver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main->removeAllChildren();
        // Drops the tutorial text that an earlier case may have added. Since this removes the
        // batch setting as well, that one has to be set again.
        SettingParamData::purge();
        setSetting(SETTING_ICE_MAKE_BATCH_MAX, BATCH_MAX);
        if (c.tutorialText) {
            auto* row = SettingParamData::createParam();
            row->PID = SETTING_TUTORIAL_SLOT_FULL_TEXT;
            std::snprintf(row->TXT_VALUE, sizeof row->TXT_VALUE, "%s", "tutorial: full");
            SettingParamData::getInstance()->push(row);
        }
        // The stored flag is true once the tutorial is over, hence the negation.
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL, !c.tutorial);
        sceneprobe::tutorialStep() = 40;
        setPlaces(c.inUse, 4, c.inUse, 4);
        // Four pieces of each sort fill the ice in every case. With three places in use the fourth
        // piece lies beyond them, and flavors() and toppings() do not see it.
        IceRecord ice(FLAT_CUP, {VANILLA, BERRY, MINT, VANILLA}, {CHERRY, WAFER, SPRINKLE, CHERRY});
        ASSERT_NE(openPage(ice.get()), nullptr);
        const std::vector<int> before = c.flavor ? flavors() : toppings();
        if (c.flavor)
            page->setIceFlavor(BERRY, Vec2(200, 200), 0);
        else
            page->setIceTopping(WAFER, 1, Vec2(200, 200), 0);
        EXPECT_EQ(c.flavor ? flavors() : toppings(), before) << "nothing is placed";

        auto* offer = dialog<DefaultCheckDialog>();
        auto* box = dialog<DefaultMessageBox>();
        // Exactly one of the two dialogs has to be open, so a case fails both when the wrong one
        // appears and when both do.
        ASSERT_EQ(offer != nullptr, c.offer);
        ASSERT_EQ(box != nullptr, !c.offer);
        // The tutorial text comes from the setting as it stands, while the other messages are keys
        // that have to be looked up first.
        const std::string expected = c.message == "tutorial: full"
                                         ? c.message
                                         : LocalizationUtil::getInstance()->getStringForKey(c.message);
        EXPECT_EQ(messageOf(offer ? static_cast<engine::Node*>(offer) : box), expected);
        if (c.offer) {
            auto* ok = WidgetUtil::seekWidget<engine::ui::Button>(offer, "Button_ok");
            ASSERT_NE(ok, nullptr);
            tap(ok);
            EXPECT_EQ(dialog<DefaultCheckDialog>(), nullptr)
                << "the offer closes (the add-slot dialog it opens needs the place's price, which this "
                   "game has not loaded)";
        }
    }
}

// The number of ices is the smallest of the cups owned, each piece's stock divided by the places
// it fills, and the batch cap. Four cherries on two places give 4 / 2 = 2, although cups and
// vanilla would allow more.
TEST_F(IceMakingTest, TasteValueAndTheNumberOfIcesForWorkedNumbers) {
    const struct {
        const char* name;
        int cups;
        int vanilla;
        int cherry;
        bool batchRow;
        bool createUp;
        std::vector<int> flavors;
        std::vector<int> toppings;
        int count;
        int working;
        std::vector<int> available;  // flavour places, then topping places
    } cases[] = {
        {"3 cups, plenty else", 3, 30, 30, true, false, {VANILLA}, {CHERRY}, 3, 1, {1, 0, 0, 1, 0, 0}},
        {"5 vanilla on two places: 5 / 2",
         30,
         5,
         30,
         true,
         false,
         {VANILLA, VANILLA},
         {},
         2,
         1,
         {1, 1, 0, 0, 0, 0}},
        {"1 vanilla on two places: none, the second blinks",
         30,
         1,
         30,
         true,
         false,
         {VANILLA, VANILLA},
         {},
         0,
         1,
         {1, 0, 0, 0, 0, 0}},
        {"the topping is the scarcest",
         30,
         30,
         4,
         true,
         false,
         {VANILLA},
         {CHERRY, 0, CHERRY},
         2,
         1,
         {1, 0, 0, 1, 0, 1}},
        {"no batch setting: nothing",
         30,
         30,
         30,
         false,
         false,
         {VANILLA},
         {CHERRY},
         0,
         0,
         {1, 0, 0, 1, 0, 0}},
        {"the cup not owned: nothing", 0, 30, 30, true, false, {VANILLA}, {}, 0, 0, {1, 0, 0, 0, 0, 0}},
        // The create-up period runs on from here.
        {"30 cups, create-up x2: twice the cap",
         30,
         30,
         30,
         true,
         true,
         {VANILLA},
         {CHERRY},
         20,
         1,
         {1, 0, 0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stocks are purged so that an item a case leaves out is really not owned. In the case
        // without a cup, the cups of the case before would otherwise still count.
        UserItemData::purge();
        SettingParamData::purge();
        if (c.cups) own(ITEM_KIND_ICECUP, CUP, c.cups);
        own(ITEM_KIND_FLAVOR, VANILLA, c.vanilla);
        own(ITEM_KIND_TOPPING, CHERRY, c.cherry);
        if (c.batchRow) setSetting(SETTING_ICE_MAKE_BATCH_MAX, BATCH_MAX);
        // Purging the settings removed this length of the period too. It has to be back before
        // saveDoubleCreateTime() and isDoubleCreate() are called.
        setSetting(SETTING_DOUBLE_CREATE_SECONDS, 3600);
        // Nothing here ends the period again, so cases without create-up have to stand before
        // those with it. The assertion below stops the test if that order is broken.
        if (c.createUp && !manager()->isDoubleCreate()) manager()->saveDoubleCreateTime();
        ASSERT_EQ(manager()->isDoubleCreate(), c.createUp);
        IceRecord ice(CUP, c.flavors, c.toppings);
        // Besides returning the number, the call writes into the record: working for the cup, and
        // a flag for each place that the next lines read from reserved.
        EXPECT_EQ(IceMakeLayer::checkIceNum(ice.get()), c.count);
        EXPECT_EQ(ice.get()->working, c.working) << "the cup is in stock";
        std::vector<int> available;
        for (int i = 0; i < 3; ++i)
            available.push_back(ice.get()->flavor[i].reserved);
        // A place gets its flag only as far as the stock reaches. With one vanilla on two places
        // the first gets 1 and the second 0, and an empty place stays at 0.
        for (int i = 0; i < 3; ++i)
            available.push_back(ice.get()->topping[i].reserved);
        EXPECT_EQ(available, c.available) << "a place blinks when its piece allows no ice";
    }
    IceRecord none(0, {VANILLA});
    EXPECT_EQ(IceMakeLayer::checkIceNum(none.get()), 0) << "no cup, no ice";
    EXPECT_EQ(IceMakeLayer::checkIceNum(nullptr), 0);

    // Cup 1 (5, 50) + vanilla (10, 100) + berry (20, 200) + cherry (1, 7) + wafer (2, 8); an unknown
    // flavour and a place past the ones in use add nothing.
    IceRecord ice(CUP, {VANILLA, 99, BERRY, MINT}, {CHERRY, WAFER});
    // Taste is 5 + 10 + 20 + 1 + 2 = 38 and value is 50 + 100 + 200 + 7 + 8 = 365. Flavour 99 has
    // no catalogue row, and the mint stands in the fourth place while three are in use.
    IceMakeLayer::calcParam(ice.get());
    EXPECT_EQ(ice.get()->DELICIOUS, 38);
    EXPECT_EQ(ice.get()->PRICE, 365);
    EXPECT_EQ(ice.get()->EXP, 38) << "the experience is the taste";
}

TEST_F(IceMakingTest, TheCompleteButtonWantsACupAFlavourAndAnIceToMake) {
    ownPlenty();
    ASSERT_NE(openPage(), nullptr);
    EXPECT_FALSE(enabled("Button_complete"));
    EXPECT_FALSE(enabled("Button_clear")) << "nothing to clear";
    EXPECT_EQ(text("Text_type"), LocalizationUtil::getInstance()->getStringForKey("IceMakeTypeIcecup"));
    EXPECT_EQ(text("Text_count"), "1") << "one cup to choose";
    EXPECT_FALSE(page->getSelectHeader()->isEnableListView(ItemSelectHeaderLayer::LIST_FLAVOR))
        << "flavours and toppings wait for a cup";

    page->setIcecup(CUP, Vec2());
    EXPECT_EQ(text("Text_count"), "0") << "the cup is chosen";
    EXPECT_TRUE(page->getSelectHeader()->isEnableListView(ItemSelectHeaderLayer::LIST_FLAVOR));
    EXPECT_TRUE(page->getSelectHeader()->isEnableListView(ItemSelectHeaderLayer::LIST_TOPPING));
    page->setIceTopping(CHERRY, 0, Vec2(200, 200), 0);
    // Works the number out again and brings the text and button up to date after a piece was set
    // by a direct call. In the dragging test the number follows a drop without this step.
    page->setIceNumWithCalc();
    EXPECT_FALSE(page->checkCanMakeIce()) << "a cup and a topping but no flavour";
    EXPECT_FALSE(enabled("Button_complete"));
    EXPECT_EQ(text("Text_number"), "0");
    EXPECT_TRUE(enabled("Button_clear")) << "there is taste to clear";

    page->setIceFlavor(VANILLA, Vec2(200, 260), 0);
    page->setIceNumWithCalc();
    EXPECT_TRUE(page->checkCanMakeIce());
    EXPECT_TRUE(enabled("Button_complete"));
    // Cup, vanilla and cherry would each allow 30 ices, so the batch cap of 10 decides.
    EXPECT_EQ(text("Text_number"), std::to_string(BATCH_MAX));
    EXPECT_EQ(page->getIceParam()->NUM, BATCH_MAX);

    page->getSelectHeader()->movePage(ItemSelectHeaderLayer::LIST_FLAVOR);
    // The count text depends on the category shown, so it is refreshed after the move: 3 places
    // less 1 filled leaves 2.
    page->showTypeNumber();
    EXPECT_EQ(text("Text_count"), "2") << "two of three flavour places free";

    auto* clear = WidgetUtil::seekWidget<engine::ui::Button>(page, "Button_clear");
    // Clearing has to bring back everything the test saw on entry: no cup, one cup to choose, the
    // cup list shown, the other lists locked and the complete button off.
    tap(clear);
    EXPECT_EQ(page->getIceParam()->CUP_ID, 0);
    EXPECT_EQ(flavors(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(text("Text_count"), "1") << "after clearing the cup is to choose again";
    EXPECT_EQ(page->getSelectHeader()->getSelectedCategory(), ItemSelectHeaderLayer::LIST_ICECUP);
    EXPECT_FALSE(page->getSelectHeader()->isEnableListView(ItemSelectHeaderLayer::LIST_FLAVOR));
    EXPECT_TRUE(panel()->getChildren().empty()) << "the panel is emptied";
    EXPECT_FALSE(enabled("Button_complete"));
}

TEST_F(IceMakingTest, ItemsDraggedFromTheStripArePlacedWhereTheyAreDroppedAndPiecesDraggedOffAreGone) {
    ownPlenty();
    addRecipe({MINT + 1, 4, 40, 400, 1, 1, 1, "Choco"});
    own(ITEM_KIND_FLAVOR, MINT + 1, 0);  // last in the list, with none left
    // Set before the page opens so that the cell numbers are known. The flavours stand as vanilla
    // 0, berry 1, mint 2 and the one with none left 3.
    for (int list = 0; list < 3; ++list)
        manager()->setSortType(list, SORT_ORDER_NUM_ASC);
    ASSERT_NE(openPage(), nullptr);
    ASSERT_NE(control(), nullptr);

    dragCell(1, world(Vec2(256, 250)));
    EXPECT_EQ(page->getIceParam()->CUP_ID, FLAT_CUP) << "the second cup was dropped on the panel";
    EXPECT_NE(panel()->getChildByName(IceMakeHelper::CUP_NAME), nullptr);

    tap(WidgetUtil::seekWidget<engine::ui::Button>(page, "Button_flavor"));
    // Lets the strip finish moving to the flavours. Cells are looked up in the list shown at that
    // time, so dragging earlier could take hold of the wrong one.
    tick(0.5);
    ASSERT_EQ(page->getSelectHeader()->getSelectedCategory(), ItemSelectHeaderLayer::LIST_FLAVOR);
    dragCell(0, world(Vec2(200, 300)));
    ASSERT_EQ(flavors(), (std::vector<int>{VANILLA, 0, 0}));
    // The scaled panel brings the drop point back within a rounding of where it was given.
    EXPECT_NEAR(page->getIceParam()->flavor[0].X_POS, 200, 1);
    EXPECT_NEAR(page->getIceParam()->flavor[0].Y_POS, 300, 1);
    // The flat cup's 3 and vanilla's 10. Unlike a direct setIceFlavor call, the drop has also
    // updated the number and the button.
    EXPECT_EQ(page->getIceParam()->DELICIOUS, 13);
    EXPECT_EQ(text("Text_number"), std::to_string(BATCH_MAX));
    EXPECT_TRUE(enabled("Button_complete"));

    dragCell(3, world(Vec2(300, 300)));
    EXPECT_EQ(flavors(), (std::vector<int>{VANILLA, 0, 0})) << "an item with none left places nothing";
    dragCell(1, world(Vec2(300, -40)));
    EXPECT_EQ(flavors(), (std::vector<int>{VANILLA, 0, 0})) << "a drop outside the panel places nothing";

    // Lifted off the ice and dropped on the panel's right edge, which the panel's scale brings in from
    // its unscaled width: placed again there.
    ASSERT_LT(panel()->getScale(), 1.0f) << "the layout shows the work panel scaled down";
    press(world(Vec2(200, 300)));
    EXPECT_EQ(flavors(), (std::vector<int>{VANILLA, 0, 0})) << "a press alone lifts nothing";
    // The first move after the press lifts the piece. Its place is emptied at once, not on
    // release, so taste and number already leave it out while the finger carries it.
    move(world(Vec2(260, 310)));
    EXPECT_EQ(flavors(), (std::vector<int>{0, 0, 0})) << "the piece under the finger is lifted";
    EXPECT_EQ(page->getIceParam()->DELICIOUS, 3) << "and no longer counts";
    ASSERT_NE(control()->getDragSprite(), nullptr);
    // The last screen point that the panel's space still puts on its edge, not past it.
    const float width = panel()->getContentSize().width;
    Vec2 edge = world(Vec2(width, 310));
    // Converting to the screen and back may land just past the edge. Each step takes the next
    // smaller float until the point is on the edge or inside, which tests the boundary itself
    // rather than a point near it.
    while (panel()->convertToNodeSpace(edge).x > width)
        edge.x = std::nextafter(edge.x, 0.0f);
    move(edge);
    release(edge);
    EXPECT_EQ(flavors(), (std::vector<int>{VANILLA, 0, 0}));
    EXPECT_NEAR(page->getIceParam()->flavor[0].X_POS, 512, 1);
    EXPECT_EQ(page->getIceParam()->DELICIOUS, 13);

    // Lifted and dropped off the panel: gone, and the texts and counts follow at once.
    const Vec2 at = world(Vec2(500, 310));
    press(at);
    move(at + Vec2(0, 100));
    move(Vec2(320, 60));
    release(Vec2(320, 60));
    EXPECT_EQ(flavors(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(piece(IceMakeHelper::FLAVOR_NAME, 0), nullptr);
    EXPECT_EQ(text("Text_taste"), "3");
    EXPECT_EQ(text("Text_number"), "0");
    EXPECT_FALSE(enabled("Button_complete"));
}

// While the finger moves, only the drawn piece turns. The composition gets the angle when the
// touch ends, so a reader of the stored ice sees the old angle until then.
TEST_F(IceMakingTest, TheHandleTurnsThePieceAndItsAngleIsStoredWhenTheTouchEnds) {
    ownPlenty();
    ASSERT_NE(openPage(), nullptr);
    page->setIcecup(FLAT_CUP, Vec2());
    const Vec2 centre(256, 300);
    page->setIceFlavor(VANILLA, centre, 0);
    engine::Node* turned = piece(IceMakeHelper::FLAVOR_NAME, 0);
    ASSERT_NE(turned, nullptr);
    ASSERT_NE(page->getRotationIcon(), nullptr);

    // The handle starts below left of the centre; the finger goes half a turn clockwise round the
    // centre and back short of where it started.
    const auto around = [&](float degrees) {
        // Degrees to radians. The radius 181.02 is the handle's distance from the centre, 128
        // times the square root of 2, and its starting place, left and below, is at 225 degrees.
        const float radians = degrees / 57.29577951308232f;
        return world(centre + Vec2(181.02f * std::cos(radians), 181.02f * std::sin(radians)));
    };
    press(around(225));
    const struct {
        float at;
        float rotation;
    } steps[] = {{180, 45}, {135, 90}, {90, 135}, {45, 180}, {90, 135}, {180, 45}, {194.5f, 30.5f}};
    for (const auto& step : steps) {
        // Lets time pass with the finger down, so that a long press would have the chance to set
        // in. The check after the loop shows that it does not.
        tick(0.1);
        move(around(step.at));
        EXPECT_NEAR(turned->getRotation(), step.rotation, 0.05f)
            << "the piece follows the finger to " << step.at;
        EXPECT_EQ(page->getIceParam()->flavor[0].ANGLE, 0) << "the stored angle waits for the end";
        EXPECT_LT(
            page->getRotationIcon()->getPosition().distance(panel()->convertToNodeSpace(around(step.at))),
            0.1f)
            << "the handle stays under the finger";
    }
    EXPECT_FALSE(control()->isDragging()) << "turning never drags";
    EXPECT_FALSE(control()->isLongPress()) << "nor becomes a long press";
    // The second finger goes down on the piece's centre, where a single finger would start a drag.
    press(world(Vec2(256, 300)), 1);
    move(world(Vec2(256, 420)), 1);
    release(world(Vec2(256, 420)), 1);
    EXPECT_TRUE(control()->isRotating()) << "a second finger neither stops the turning nor lifts the piece";
    EXPECT_EQ(flavors(), (std::vector<int>{VANILLA, 0, 0}));
    EXPECT_EQ(page->getIceParam()->flavor[0].ANGLE, 0);
    release(around(194.5f));
    EXPECT_EQ(page->getIceParam()->flavor[0].ANGLE, 30) << "the final rotation, truncated";
    EXPECT_EQ(flavors(), (std::vector<int>{VANILLA, 0, 0}));
    EXPECT_FALSE(control()->isRotating());

    // The tutorial's turning step moves on with a touch anywhere but on the handle.
    runTutorial(IceMakeLayer::TUTORIAL_FLAVOR_SET);
    // The handle stayed where the turning ended, so this touch hits it at 194.5 degrees and not at
    // its starting place.
    press(around(194.5f));
    release(around(194.5f));
    EXPECT_EQ(sceneprobe::tutorialStep(), IceMakeLayer::TUTORIAL_FLAVOR_SET) << "a touch on the handle";
    press(Vec2(600, 600));
    release(Vec2(600, 600));
    EXPECT_EQ(sceneprobe::tutorialStep(), IceMakeLayer::TUTORIAL_TURNED);
}

// The page moves the tutorial on only from the step it expects. The test therefore sets the step
// by hand where other parts of the screen would have led up to it.
TEST_F(IceMakingTest, TheTutorialMovesOnWithTheCupTheFlavourAndTheTopping) {
    ownPlenty();
    runTutorial(40);
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(sceneprobe::tutorialStep(), IceMakeLayer::TUTORIAL_ENTER)
        << "entering starts the screen's steps";
    page->setIcecup(CUP, Vec2());
    EXPECT_EQ(sceneprobe::tutorialStep(), IceMakeLayer::TUTORIAL_CUP_SET);
    sceneprobe::tutorialStep() = IceMakeLayer::TUTORIAL_FLAVOR;
    page->setIceFlavor(VANILLA, Vec2(256, 300), 0);
    EXPECT_EQ(sceneprobe::tutorialStep(), IceMakeLayer::TUTORIAL_FLAVOR_SET);
    sceneprobe::tutorialStep() = IceMakeLayer::TUTORIAL_TOPPING;
    float rotation = 0;
    EXPECT_EQ(page->checkDragItem(nullptr, &rotation), nullptr);
    // The same press and move that lifts a piece in the dragging test. At the topping step it must
    // leave the flavour in place, or the tutorial could go on with an ice that lacks one.
    press(world(Vec2(256, 300)));
    move(world(Vec2(256, 360)));
    release(world(Vec2(256, 360)));
    EXPECT_EQ(flavors(), (std::vector<int>{VANILLA, 0, 0})) << "the tutorial keeps the flavour on the ice";
    page->setIceTopping(CHERRY, 0, Vec2(256, 400), 0);
    EXPECT_EQ(sceneprobe::tutorialStep(), IceMakeLayer::TUTORIAL_TOPPING_SET);
}

// Copying an ice from the showcase takes over its cup and pieces but neither its ID nor its
// number. The number is worked out again from the stock, so the sale's 2 becomes 10.
TEST_F(IceMakingTest, AShowcaseIceIsMadeAgainAndTheNumberBoxTakesDigitsUpToWhatCanBeMade) {
    ownPlenty();
    IceRecord sale(CUP, {VANILLA, BERRY}, {WAFER});
    sale.get()->ID = 41;
    sale.get()->NUM = 2;
    UserIceData::getInstance()->setIceData(0, sale.get());
    ASSERT_NE(openPage(), nullptr);
    page->initSaleIce(0, 0);
    EXPECT_EQ(page->getIceParam()->ID, 0) << "the copy is a new ice";
    EXPECT_EQ(page->getIceParam()->CUP_ID, CUP);
    EXPECT_EQ(flavors(), (std::vector<int>{VANILLA, BERRY, 0}));
    EXPECT_EQ(toppings(), (std::vector<int>{WAFER, 0, 0}));
    EXPECT_EQ(page->getIceParam()->DELICIOUS, 5 + 10 + 20 + 2);
    EXPECT_EQ(page->getIceParam()->NUM, BATCH_MAX);
    EXPECT_TRUE(enabled("Button_complete"));
    EXPECT_TRUE(page->getSelectHeader()->isEnableListView(ItemSelectHeaderLayer::LIST_TOPPING));
    // Despite its name the call loads a slot's ice into the page. Slot 5 holds none, so the
    // composition taken from slot 0 has to survive.
    page->getIceData(5);
    EXPECT_EQ(page->getIceParam()->CUP_ID, CUP) << "a slot without an ice changes nothing";

    engine::ui::EditBox* box = engine::ui::EditBox::create(engine::Size(100, 40), nullptr);
    ASSERT_NE(box, nullptr);
    const struct {
        const char* typed;
        const char* kept;
        int made;
    } cases[] = {
        {"007", "7", 7},
        {"1a2", "12", BATCH_MAX},
        {"", "0", 0},
        {"000", "0", 0},
        {"123456789012345678901234", "1234567890123456789", BATCH_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // The two handlers are called in the order in which typing triggers them: the first only
        // tidies the text, the second turns it into a number and writes the limited value back. So
        // "1a2" first becomes 12 and then 10.
        page->editBoxTextChanged(box, c.typed);
        EXPECT_EQ(box->getText(), c.kept) << "the digits, without leading zeros, at most 19";
        page->editBoxReturn(box);
        EXPECT_EQ(page->getIceParam()->NUM, c.made) << "at most what the owned items allow";
        EXPECT_EQ(box->getText(), std::to_string(c.made));
    }
}

// A small ice drawn by the rasteriser and compared pixel for pixel with the picture kept in tests/.
// QOR_WRITE_GOLDEN=1 writes the picture anew instead (only when the drawing is meant to change).
TEST_F(IceMakingTest, ADrawnIceMatchesItsGoldenPicture) {
    constexpr int SIDE = 96;
    const std::string golden = qor::test::sourceDir() + "/tests/game/fixtures/icemake/ice_golden.png";
    engine::ui::Layout* work = engine::ui::Layout::create();
    work->setContentSize(engine::Size(512, 500));
    // The scale is 96 / 640 = 0.15. The lifted cup reaches from 425 down to 425 - 512 = -87, about
    // 13 pixels below the panel, and the raised position leaves 28.8 pixels for that.
    work->setScale(SIDE / 640.0f);
    work->setPosition(Vec2(SIDE * 0.1f, SIDE * 0.3f));
    main->addChild(work);
    IceRecord ice(CUP, {VANILLA, BERRY}, {CHERRY, WAFER, SPRINKLE});
    // Replaces the record's regular places with overlapping, turned pieces. The closing 1 marks
    // each as available, and with working set as well nothing blinks, so the picture does not
    // depend on the moment it is taken.
    ice.get()->flavor[0] = {0, VANILLA, -20, 30, 200, 180, 1};
    ice.get()->flavor[1] = {0, BERRY, 15, 30, 310, 240, 1};
    ice.get()->topping[0] = {0, CHERRY, 0, 0, 50, 260, 380, 1};
    ice.get()->topping[1] = {0, WAFER, 1, 40, 60, 150, 360, 1};
    ice.get()->topping[2] = {0, SPRINKLE, 2, 0, 20, 256, 150, 1};
    ice.get()->working = 1;
    IceMakeHelper::showIcePanel4Deco(work, ice.get(), 2, 3, 0);

    engine::RenderTexture* target = engine::RenderTexture::create(SIDE, SIDE);
    ASSERT_NE(target, nullptr);
    target->beginWithClear(1, 1, 1, 1);
    static_cast<engine::Node*>(work)->visit();
    target->end();
    // The calls before this one only queue the drawing. The pixels may be read only after the
    // renderer has run the queue.
    engine::Director::getInstance()->getRenderer()->render();
    const std::vector<std::uint8_t>& drawnPixels = target->getTexture()->getPixels();
    ASSERT_EQ(drawnPixels.size(), std::size_t(SIDE) * SIDE * 4);

    if (const char* write = std::getenv("QOR_WRITE_GOLDEN"); write && std::string(write) == "1") {
        engine::PngLayout layout;
        // The target's rows run from the bottom up. Saying so here stores the picture the right
        // way round, which the comparison below relies on when it reverses the rows.
        layout.bottomRowFirst = true;
        std::vector<unsigned char> png;
        ASSERT_TRUE(engine::encodePng(drawnPixels.data(), SIDE, SIDE, layout, png));
        std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        // Skips rather than passes, so a run that wrote the picture is not mistaken for one that
        // compared it.
        GTEST_SKIP() << "wrote " << golden;
    }
    engine::Image expected;
    ASSERT_TRUE(expected.initWithImageFile(golden)) << "the golden picture " << golden;
    ASSERT_EQ(expected.getWidth(), SIDE);
    ASSERT_EQ(expected.getHeight(), SIDE);
    int differing = 0;
    std::string first;
    for (int row = 0; row < SIDE; ++row) {
        for (int col = 0; col < SIDE; ++col) {
            // The picture's rows run top first, the target's bottom first.
            const unsigned char* want = expected.getData() + (std::size_t(row) * SIDE + col) * 4;
            const std::uint8_t* got = drawnPixels.data() + (std::size_t(SIDE - 1 - row) * SIDE + col) * 4;
            if (std::equal(want, want + 4, got)) continue;
            // The count goes up for each differing pixel, but only the first one found from zero
            // is described. That keeps the message short when the whole picture is off.
            if (!differing++)
                first = "(" + std::to_string(col) + ", " + std::to_string(row) + ") is " +
                        std::to_string(got[0]) + "," + std::to_string(got[1]) + "," + std::to_string(got[2]) +
                        "," + std::to_string(got[3]) + " instead of " + std::to_string(want[0]) + "," +
                        std::to_string(want[1]) + "," + std::to_string(want[2]) + "," +
                        std::to_string(want[3]);
        }
    }
    EXPECT_EQ(differing, 0) << "pixels differ from the golden picture, first " << first
                            << ": the ice is drawn differently (regenerate it only if that is meant)";
}

// The same screen as the production screen's second page on the home, against the fake server.
class IceMakingRoadTest : public production::ProductionServerFixture {
protected:
    void SetUp() override {
        ProductionServerFixture::SetUp();
        srand48(41331);
        // Loads the table behind the price of a further place and the create-up's increase.
        // Without it the offer in the first test could not lead to the add-slot dialog.
        GameConnect::getInstance()->requestMasterSelect(API_MASTER_SLOT_NUM_LEVEL);
        ASSERT_TRUE(settle());
        addCup({CUP, 1, 5, 50, 1, 1, 2, "Cone"});
        addRecipe({VANILLA, 1, 10, 100, 1, 1, 4, "Vanilla"});
        addTopping({CHERRY, 1, 1, 7, 1, 1, 0, "Cherry"});
        own(ITEM_KIND_ICECUP, CUP, 30);
        // 90 vanilla on three places still allow 90 / 3 = 30 ices, as many as the cups do, so the
        // flavour does not limit the raised number.
        own(ITEM_KIND_FLAVOR, VANILLA, 90);
        own(ITEM_KIND_TOPPING, CHERRY, 30, 0);
        setSetting(SETTING_ICE_MAKE_BATCH_MAX, BATCH_MAX);
        setSetting(SETTING_DOUBLE_CREATE_SECONDS, 3600);
        _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
        *slots = {3, 1, 2, 2, 5, 1, 5, 5};
        UserIceData::getInstance()->init();
        UserIceStockData::getInstance()->init();
        // Coins to pay for the place bought in the first test.
        UserData::getInstance()->getUserData()->COIN = 100;
        flow = IceFlowLayer::createWithStatus(ICE_FLOW_ICE_MAKE);
        ASSERT_NE(flow, nullptr);
        home->addChild(flow);
        ASSERT_TRUE(settle());
        takeRequests();
        page = dynamic_cast<IceMakeLayer*>(flow->getLayer(ICE_FLOW_ICE_MAKE));
        ASSERT_NE(page, nullptr) << "the flow has the ice-making page";
    }

    template <class T>
    T* dialog() const {
        return childOf<T>(page);
    }
    // A failed ASSERT leaves only this helper, not the test that called it. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so that they stop too.
    void tapOk(engine::Node* on) {
        auto* ok = on ? WidgetUtil::seekWidget<engine::ui::Button>(on, "Button_ok") : nullptr;
        ASSERT_NE(ok, nullptr) << "an OK button";
        tap(ok);
    }

    IceFlowLayer* flow = nullptr;
    IceMakeLayer* page = nullptr;
};

// Two flavour places are in use at the start, so the third flavour is refused and brings up the
// offer. It is not placed after the purchase either, and the test has to drop it again.
TEST_F(IceMakingRoadTest, ABoughtPlaceTakesTheNextFlavourAndACreateUpRaisesTheNumber) {
    auto* tab = dynamic_cast<engine::MenuItem*>(flow->getTabControl()->getChildByTag(ICE_FLOW_ICE_MAKE));
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isEnabled()) << "the ice-making tab takes touches now that the page exists";
    EXPECT_EQ(flow->getCurrentPage(), ICE_FLOW_ICE_MAKE);

    page->setIcecup(CUP, Vec2());
    page->setIceFlavor(VANILLA, Vec2(200, 300), 0);
    page->setIceFlavor(VANILLA, Vec2(300, 300), 0);
    page->setIceFlavor(VANILLA, Vec2(250, 350), 0);
    ASSERT_NO_FATAL_FAILURE(tapOk(dialog<DefaultCheckDialog>()));
    AddSlotCheckDialog* add = dialog<AddSlotCheckDialog>();
    ASSERT_NE(add, nullptr) << "the offer opens the add-slot dialog for the third flavour place";
    ASSERT_NO_FATAL_FAILURE(tapOk(add));
    EXPECT_EQ(page->getFlavorSlotNum(), 3) << "the page counts the bought place";
    EXPECT_EQ(UserIceData::getInstance()->getFlavorSlotNum(), 3);
    page->setIceFlavor(VANILLA, Vec2(250, 350), 0);
    EXPECT_EQ(page->getIceParam()->flavor[2].FLAVOR_ID, VANILLA) << "the next flavour takes the new place";
    page->setIceNumWithCalc();
    EXPECT_TRUE(page->checkCanMakeIce());
    EXPECT_EQ(page->getIceParam()->NUM, BATCH_MAX) << "90 vanilla on three places allow 30, capped at 10";

    tap(WidgetUtil::seekWidget<engine::ui::Text>(page, "Text_number"));
    ASSERT_NE(page->getStepper(), nullptr);
    EXPECT_EQ(page->getStepper()->getValue(), BATCH_MAX);
    // Closes the stepper so that the next tap reaches the create-up button. The page keeps the
    // stepper, whose value is read again at the end.
    page->getStepper()->off();
    tap(WidgetUtil::seekWidget<engine::ui::Button>(page, "Button_increase_num"));
    ASSERT_NE(dialog<CreateUpCheckDialog>(), nullptr);
    ASSERT_NO_FATAL_FAILURE(tapOk(dialog<CreateUpCheckDialog>()));
    // The create-up is running only once the server's answer has arrived, so the checks wait for
    // it.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(manager()->isDoubleCreate());
    EXPECT_FALSE(WidgetUtil::seekWidget<engine::ui::Button>(page, "Button_increase_num")->isEnabled())
        << "no second create-up while one runs";
    // Taken from the loaded table rather than written as a number, so the test follows the table.
    // The stock allows 30 ices, and the raised number must not exceed that for the stepper to show
    // it in full.
    const int raised = int(BATCH_MAX * SlotNumLevelMasterData::getInstance()->getCreateIncreasePercent());
    ASSERT_GT(raised, BATCH_MAX);
    EXPECT_EQ(page->getStepper()->getValue(), raised) << "the stepper offers what the raised cap allows";
}

TEST_F(IceMakingRoadTest, TheHomeKeepsAHalfBuiltIceAndItsIceButtonOpensItAgain) {
    page->setIcecup(CUP, Vec2());
    page->setIceFlavor(VANILLA, Vec2(200, 300), 7);
    page->setIceTopping(CHERRY, 0, Vec2(250, 380), 0);
    // Closing the screen is what hands the ice to the home. From here on flow and page must not be
    // used, which is why the reopened screen is looked up anew.
    flow->removeFromParent();
    ASSERT_TRUE(settle());
    EXPECT_EQ(home->getTempIceParam()->CUP_ID, CUP) << "the home took the ice when the screen closed";

    tap(WidgetUtil::seekWidget<engine::ui::Button>(home, "Button_make_ice"));
    ASSERT_TRUE(settle());
    auto* again = childOf<IceFlowLayer>(home);
    ASSERT_NE(again, nullptr) << "the hub's ice button opens the production screen";
    EXPECT_EQ(again->getCurrentPage(), ICE_FLOW_ICE_MAKE) << "on its ice-making page";
    auto* reopened = dynamic_cast<IceMakeLayer*>(again->getLayer(ICE_FLOW_ICE_MAKE));
    ASSERT_NE(reopened, nullptr);
    const _USER_ICE_DATA_PARAM* ice = reopened->getIceParam();
    EXPECT_EQ(ice->CUP_ID, CUP);
    EXPECT_EQ(ice->flavor[0].FLAVOR_ID, VANILLA);
    EXPECT_EQ(ice->flavor[0].ANGLE, 7);
    EXPECT_EQ(ice->topping[0].TOPPING_ID, CHERRY);
    EXPECT_EQ(ice->DELICIOUS, 5 + 10 + 1);
    auto* taste = WidgetUtil::seekWidget<engine::ui::Text>(reopened, "Text_taste");
    ASSERT_NE(taste, nullptr);
    EXPECT_EQ(taste->getString(), "16") << "the reopened page shows the ice's taste";
    // Counts flavours and toppings by name and leaves out the two cup halves, which are children
    // of the same panel.
    int drawn = 0;
    for (engine::Node* child : reopened->getWorkPanel()->getChildren())
        drawn +=
            child->getName() == IceMakeHelper::FLAVOR_NAME || child->getName() == IceMakeHelper::TOPPING_NAME;
    EXPECT_EQ(drawn, 2) << "and draws its pieces";
}

TEST_F(IceMakingRoadTest, AMadeIceUsesUpItsCupFlavoursAndToppingsAndReportsEach) {
    page->setIcecup(CUP, Vec2());
    page->setIceFlavor(VANILLA, Vec2(200, 300), 0);
    page->setIceFlavor(VANILLA, Vec2(300, 300), 0);
    page->setIceTopping(CHERRY, 0, Vec2(250, 380), 0);
    page->setIceNum(4);
    // Uses up the pieces for the number set just before and gives the ice the id 77. Setting the
    // number afterwards would leave the stocks reduced by the wrong amount.
    page->saveIceOtherData(77);
    ASSERT_TRUE(settle());
    std::vector<std::string> saves;
    for (const devserver::LogEntry& entry : server->requests(API_SAVE_ITEM))
        saves.push_back(entry.update);
    // Each entry starts with the item's id and kind, has its category in fourth place and the
    // change in fifth. "5,3,0,4,-4" is vanilla, a flavour of category 4, reduced by the four ices
    // made.
    EXPECT_EQ(saves, (std::vector<std::string>{"1,2,0,2,-4,0,0,0", "5,3,0,4,-4,0,0,0", "5,3,0,4,-4,0,0,0",
                                               "9,4,0,0,-4,0,0,0"}))
        << "one save per piece: the cup, the flavour on each of its two places, the topping";
    EXPECT_EQ(page->getIceParam()->ID, 77);
    UserItemData* items = UserItemData::getInstance();
    // 30 - 4 = 26 cups and cherries are left, and 90 - 4 - 4 = 82 vanilla, because each of its two
    // places takes four.
    EXPECT_EQ(items->getItemNumber(ITEM_KIND_ICECUP, CUP), 26);
    EXPECT_EQ(items->getItemNumber(ITEM_KIND_FLAVOR, VANILLA), 82) << "a flavour on two places twice";
    EXPECT_EQ(items->getItemNumber(ITEM_KIND_TOPPING, CHERRY), 26);
}

}  // namespace
