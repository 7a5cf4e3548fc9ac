// The shop-floor view on the virtual clock: its layout under the header with the hint line, a layout
// without the header panel, the header's figures, the event banners cycling by type and what the event
// page opens, the can-buy flag while customers wait, and a map replaced by another layout's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/EventBannerMasterData.h"
#include "data/FriendDetailData.h"
#include "data/ShopTemplateMasterData.h"
#include "data/TelopMasterData.h"
#include "data/UserSalesData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PrintfText.h"
#include "engine/system/Application.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "home/HomeBaseLayer.h"
#include "manager/GameManager.h"
#include "network/WebPage.h"
#include "tests/game/support/ShopFloorFixture.h"
#include "ui/HeaderLayer.h"
#include "ui/WidgetUtil.h"

namespace {

using namespace shopfloor;
using engine::Vec2;

// Both ids are above 0, since openView takes 0 to mean a view without a map.
constexpr int LAYOUT = 1;
constexpr int OTHER_LAYOUT = 2;

// FLOOR_MAP without its chairs: a customer who reaches the register waits there for good.
constexpr const char* NO_CHAIR_MAP =
    "1.0,0,0,5,5,a,b,c,d,e,0,1,2,3,4,"
    "O0020,F0000,T0000,F0000,F0000,"
    "F0000,F0000,F0000,B0001,Z0002,"
    "F0000,F0000,F0000,F0000,F0000,"
    "F0000,F0000,F0000,F0000,F0000,"
    "F0000,F0000,T0000,F0000,F0000";

// Six by six: the door (3, 0), the buy point (1, 2) before the mascot at (0, 2), a chair at (4, 4), the
// exit (3, 5).
constexpr const char* SIX_BY_SIX_MAP =
    "1.0,0,0,6,6,a,b,c,d,e,f,0,1,2,3,4,5,"
    "F0000,F0000,F0000,T0000,F0000,F0000,"
    "F0000,F0000,F0000,F0000,F0000,F0000,"
    "Z0003,B0003,F0000,F0000,F0000,F0000,"
    "F0000,F0000,F0000,F0000,F0000,F0000,"
    "F0000,F0000,F0000,F0000,C0200,F0000,"
    "F0000,F0000,F0000,T0000,F0000,F0000";

// The device's browser: it keeps the addresses it was asked to open.
class Browser : public engine::Application {
public:
    // These three only make the class complete; the tests read the opened addresses from
    // getOpenedUrls().
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class ShopFloorViewTest : public ShopFloorFixture {
protected:
    void SetUp() override {
        ShopFloorFixture::SetUp();
        srand48(3140);
        // Both wanted-flavour settings are 0, so that wished-for flavours do not affect which ices
        // are bought or what a sale brings.
        setSetting(SETTING_WANTED_FLAVOR_PERCENT, 0);
        setSetting(SETTING_WANTED_FLAVOR_BONUS, 0);
        stock({{0, 501, 50, 100, 10, PLAIN_FLAVOR}});
    }

    void TearDown() override {
        // The views leave the scene before the tables they read are purged. The vector still holds
        // them during the loop, so none is destroyed while it is being removed.
        for (HomeLayer* view : views)
            view->removeFromParent();
        views.clear();
        ShopTemplateMasterData::purge();
        EventBannerMasterData::purge();
        TelopMasterData::purge();
        FriendDetailData::purge();
        // A test that visited a friend leaves this set, and the next view would then load the
        // friend's layout.
        GameManager::getInstance()->setBackupRID(0);
        ShopFloorFixture::TearDown();
    }

    static void addTemplate(int layout, int background, const char* mapText) {
        // Copies at most one byte less than the field holds and leaves the last byte as
        // createParam made it, so a map text longer than the field would be cut.
        _SHOP_TEMPLATE_MASTER_DATA_PARAM* row = ShopTemplateMasterData::createParam();
        row->LAYOUT_ID = layout;
        row->BG_ID = background;
        std::strncpy(row->LAYOUT_DATA, mapText, sizeof(row->LAYOUT_DATA) - 1);
        ShopTemplateMasterData::getInstance()->push(row);
    }

    // A square picture of the shop's drawing area, so that a background gives the floor that size.
    void writeBackground(int background) {
        // The number is padded to three digits: background 2 is written as Main_bg002.png. The
        // file has to be there before a map with this background is set up.
        const std::string path = artDir() + engine::printfText("Main_bg%03d.png", background);
        constexpr int SIDE = 1024;
        std::vector<unsigned char> rgba(std::size_t(SIDE) * SIDE * 4, 200);
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), SIDE, SIDE));
        ASSERT_TRUE(image.saveToFile(path)) << path;
    }

    // A floor view of its own in the running scene; with a layout, its map is set up and centred.
    HomeLayer* openView(int layout = 0) {
        HomeLayer* view = HomeLayer::create();
        // ASSERT cannot be used in a function that returns a value, so a failure is reported here
        // and the caller gets null.
        EXPECT_NE(view, nullptr);
        if (!view) return nullptr;
        // In the scene before the map is set up, so the view is already running when its floor is
        // filled.
        main->addChild(view);
        // The view alone, without the hub's status tick (which would ask for the cleanliness).
        view->unschedule(HomeLayer::STATUS_TICK_KEY);
        views.pushBack(view);
        if (layout) {
            // The player's own layout id has to agree with the map that is set up. initMapData
            // then clears the floor and reads the map, and setHomeMap puts the pieces and the
            // mascot on it, so the two calls must stay in this order.
            UserData::getInstance()->getShopData()->LAYOUT_ID = layout;
            view->initMapData(layout, MapData::TEXTURE_SET_HOME);
            view->setHomeMap(true);
        }
        return view;
    }

    // Counts the mascot as well as the customers, since both are character nodes: a floor with one
    // figure is a floor without customers.
    static std::vector<CharacterBaseNode*> figuresOn(const engine::Node* floor) {
        std::vector<CharacterBaseNode*> found;
        for (engine::Node* child : floor->getChildren())
            if (auto* figure = dynamic_cast<CharacterBaseNode*>(child)) found.push_back(figure);
        return found;
    }

    static engine::Node* textOf(HomeLayer* view, const char* name) {
        return WidgetUtil::seekNodeByName(view->getRoot(), name);
    }

    // Kept until the end of the test, also after they leave the scene.
    engine::Vector<HomeLayer*> views;
};

TEST_F(ShopFloorViewTest, TheShopsLayoutPutsTheFloorUnderTheHeaderAndAHintOverIt) {
    // Opened without a layout, as the checks here concern the studio layout and not a map.
    HomeLayer* view = openView();
    EXPECT_NE(dynamic_cast<HomeLayerNode*>(view->getRoot()), nullptr)
        << "home.csb's root is the home's studio node, made by the reader registered before loading";
    engine::ui::Layout* panel = view->getFloorPanel();
    ASSERT_NE(panel, nullptr) << "home.csb should have the floor panel";
    EXPECT_EQ(panel->getContentSize(), engine::Size(640, 800))
        << "the floor reaches from its panel's place up to 20 units under the 120-unit header";
    ScrollViewCustom* scroll = view->getScrollView();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getViewSize(), panel->getContentSize());
    // The minimum scale comes from the longer side: 800 / 1024 = 0.78125, while 640 / 1024 = 0.625
    // would leave a strip of the view uncovered.
    EXPECT_FLOAT_EQ(scroll->getMinScale(), 0.78125f) << "zoomed out, the 800-high floor shows the 1024 map";
    EXPECT_FLOAT_EQ(scroll->getMaxScale(), 2.0f);
    EXPECT_FLOAT_EQ(scroll->getScale(), 1.5f);
    EXPECT_FALSE(scroll->isBounceable());
    EXPECT_EQ(view->getFloor(), scroll->getContainer());
    ASSERT_NE(view->getHeaderLayer(), nullptr);
    EXPECT_NE(qor::test::findNode(view->getHeaderLayer(), "Text_gold"), nullptr)
        << "the header bar is on top";

    // The hint: a row of the hint table at home, nothing without rows, no hint line in a friend's shop.
    const struct {
        const char* what;
        std::vector<const char*> hints;
        bool visiting;
        bool lineShown;
        bool textShown;
    } cases[] = {
        {"two hints at home", {"Clean the shop.", "Sell ices."}, false, true, true},
        {"no hints at home", {}, false, true, false},
        {"a friend's shop", {"Clean the shop."}, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The hint is chosen while the view is being made, so the rows and the visiting flag have
        // to be in place before openView().
        TelopMasterData::purge();
        for (const char* hint : c.hints) {
            _TELOP_MASTER_DATA_PARAM* row = TelopMasterData::createParam();
            std::strncpy(row->HINT, hint, sizeof(row->HINT) - 1);
            TelopMasterData::getInstance()->push(row);
        }
        // Any id other than 0 makes the view a visit; 0 is the player's own shop.
        GameManager::getInstance()->setBackupRID(c.visiting ? playertables::WORLD_PLAYER : 0);
        HomeLayer* shop = openView();
        EXPECT_EQ(shop->getRoot()->getName(), c.visiting ? "friend_shop" : "home")
            << "a visit loads friend_shop.csb";
        ASSERT_NE(textOf(shop, "Node_hint"), nullptr);
        // Two separate flags: without rows the line stays and only its text is hidden, whereas a
        // visit hides the line and leaves the text's own flag on. isVisible() gives a node's own
        // flag, not whether its parents are shown.
        EXPECT_EQ(textOf(shop, "Node_hint")->isVisible(), c.lineShown);
        auto* text = dynamic_cast<engine::ui::Text*>(textOf(shop, "Text_hint"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->isVisible(), c.textShown);
        // Either hint is accepted because the row is picked at random.
        if (!c.visiting && !c.hints.empty()) {
            EXPECT_TRUE(text->getString() == c.hints[0] || text->getString() == c.hints[1])
                << "the hint shows one of the rows, not \"" << text->getString() << "\"";
        }
    }
}

TEST_F(ShopFloorViewTest, WithoutTheHeaderPanelThereIsNoFloorAndNothingTicks) {
    const std::string layout =
        R"({"format": "qor-layout", "version": 1, "root": {"type": "Node", "name": "home", "children": [)"
        R"({"type": "Panel", "name": "Panel_shop", "position": [0, 236], "size": [640, 800]}]}})";
    // Takes the place of the home layout with one that has the shop panel but no header panel, so
    // the missing header is the only thing that can stop the floor from being built.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(layout, artDir() + "home.csb"));
    addTemplate(LAYOUT, 0, FLOOR_MAP);
    // The quickest arrival used in these tests. With a floor, customers would come within the 10.5
    // seconds below, so an empty list really means that the tick does nothing.
    setSetting(SETTING_CUSTOMER_ARRIVAL_BASE, 1);
    HomeLayer* view = openView(LAYOUT);
    EXPECT_NE(view->getFloorPanel(), nullptr);
    EXPECT_EQ(view->getScrollView(), nullptr) << "the floor's size needs the header panel";
    EXPECT_EQ(view->getFloor(), nullptr);
    EXPECT_EQ(view->getHeaderLayer(), nullptr);
    EXPECT_EQ(view->getAvatarNode(), nullptr) << "no floor, no mascot";
    tick(10.5);
    EXPECT_TRUE(view->getCharacterManager()->getCustomers().empty()) << "the tick makes no customer";
    // Must return quietly although there is no header to write to; the test is passed by getting
    // through this call.
    view->setShowHeader();
}

TEST_F(ShopFloorViewTest, TheHeaderShowsThePlayersFigures) {
    HomeLayer* view = openView();
    // The figures are changed after the view was opened, so the header shows them only because
    // setShowHeader() is called again below.
    _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
    status->GOLD = 1000;
    status->COIN = 35;
    status->LEVEL = 7;
    std::strncpy(UserData::getInstance()->getShopData()->NAME, "Kotori's", USER_SHOP_NAME_SIZE - 1);
    // Sales that are still waiting to be saved are kept apart from the gold, and the header adds
    // the two: 1000 + 250 = 1250.
    UserSalesData::getInstance()->addSales(250);
    view->setShowHeader();
    const auto shown = [view](const char* name) {
        auto* text = dynamic_cast<engine::ui::Text*>(qor::test::findNode(view->getHeaderLayer(), name));
        // A text that is not found gives a readable mismatch in the checks below instead of a null
        // access.
        return text ? text->getString() : std::string("(missing)");
    };
    EXPECT_EQ(shown("Text_gold"), "1250") << "the gold with the sales not yet saved";
    EXPECT_EQ(shown("Text_ticket"), "35");
    EXPECT_EQ(shown("Text_rank"), "7");
    EXPECT_EQ(shown("Text_shopname"), "Kotori's");
}

TEST_F(ShopFloorViewTest, BannersOfTheTwoOpenTypesTakeTurnsEveryFiveSeconds) {
    const struct {
        std::vector<int> types;
        // Positions in the catalogue, counted from 0: types 1, 3, 2 give 0 and 2, because the row
        // of type 3 opens no page. The banner index then counts within this shorter list, so it
        // runs 0, 1, 0, 1 and never reaches 2.
        std::vector<int> listed;
        std::vector<int> indexes;  // at 0, 5, 10 and 15 s
    } cases[] = {
        {{1, 3, 2}, {0, 2}, {0, 1, 0, 1}},
        {{2, 2, 1}, {0, 1, 2}, {0, 1, 2, 0}},
        {{3, 0}, {}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "catalogue of " << c.types.size() << " banners");
        // The list is built when a view opens, so each catalogue has to be complete before
        // openView().
        EventBannerMasterData::purge();
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            _EVENT_BANNER_MASTER_DATA_PARAM* row = EventBannerMasterData::createParam();
            row->ID = int(i) + 1;
            row->OPEN_TYPE = c.types[i];
            EventBannerMasterData::getInstance()->push(row);
        }
        HomeLayer* view = openView();
        EXPECT_EQ(view->getBannerList(), c.listed) << "only banners that open a page are listed";
        std::vector<int> indexes;
        for (int i = 0; i < 4; ++i) {
            // Read before the clock moves on, so the four readings belong to 0, 5, 10 and 15
            // seconds. With an empty list the index has to stay at 0 rather than wrap by a length
            // of zero.
            indexes.push_back(view->getBannerIndex());
            tick(5.0);
        }
        EXPECT_EQ(indexes, c.indexes) << "the index moves on every 5 s and wraps after the last banner";
        // The fixture's vector keeps the view alive after it leaves the scene, so its list can
        // still be read.
        view->removeFromParent();
        EXPECT_TRUE(view->getBannerList().empty()) << "leaving empties the list";
    }
}

TEST_F(ShopFloorViewTest, TheEventPageOpensOnlyWebAddressesAndMovesTheTutorialOn) {
    const std::string host = WebPage::getHost();
    // Takes the scheme off the game's own host and puts plain http in front. Other hosts may be
    // opened over http, but the game's own may not, which is why this address is expected to open
    // nothing.
    const std::string ownHostInTheClear = "http://" + host.substr(host.find("://") + 3) + "/event";
    // A path that starts with one slash is completed with the game's host, and full http and https
    // addresses pass unchanged. Two slashes name a host without a scheme, so that form must not be
    // taken for a path.
    const struct {
        std::string url;
        std::string opened;  // empty: nothing
    } cases[] = {
        {"/ice/html/qor.htm", WebPage::getUrl("/ice/html/qor.htm")},
        {"https://example.org/event", "https://example.org/event"},
        {"http://example.org/event", "http://example.org/event"},
        {ownHostInTheClear, ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"//example.org/event", ""},
        {"", ""},
    };
    // Two rows that are both listed, with the address under test in the second. The view starts at
    // the first banner, so an opened "/other.htm" would show that the page followed the banner
    // index instead of the event row.
    const auto banners = [](const std::string& url) {
        EventBannerMasterData::purge();
        for (int id = 1; id <= 2; ++id) {
            _EVENT_BANNER_MASTER_DATA_PARAM* row = EventBannerMasterData::createParam();
            row->ID = id;
            row->OPEN_TYPE = 1;
            std::strncpy(row->URL, id == 2 ? url.c_str() : "/other.htm", sizeof(row->URL) - 1);
            EventBannerMasterData::getInstance()->push(row);
        }
    };
    Browser browser;
    // A reference to the browser's own list, so it grows with each opened page; the cases compare
    // with the length just before their call.
    const std::vector<std::string>& opened = browser.getOpenedUrls();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Filled before the view opens, since a view lists the banners it finds at that moment.
        banners(c.url);
        HomeLayer* view = openView();
        const std::size_t before = opened.size();
        view->showEventPage();
        if (c.opened.empty()) {
            EXPECT_EQ(opened.size(), before) << "a server-given address that is not a web page opens nothing";
        } else {
            ASSERT_EQ(opened.size(), before + 1)
                << "the browser opens the event row's page, whichever banner";
            EXPECT_EQ(opened.back(), c.opened);
        }
        // Takes the view out so that the next case runs with just its own view in the scene.
        view->removeFromParent();
    }

    // With no banner listed nothing opens, but the tutorial's event step still moves on.
    EventBannerMasterData::purge();
    // Opened while the catalogue is empty and filled only afterwards. The event row then exists,
    // but the view's own list stays empty, so it is the list that has to stop the page from
    // opening.
    HomeLayer* view = openView();
    banners("/ice/html/qor.htm");
    // Marks the tutorial as not finished; together with step 55 this is the state in which the
    // event page has to ask for step 56.
    LocalSaveData::getInstance()->saveBooleanData(LOCAL_KEY_TUTORIAL, false);
    main->step = 55;
    const std::size_t before = opened.size();
    view->showEventPage();
    EXPECT_EQ(opened.size(), before) << "the current index is outside the empty list";
    EXPECT_EQ(main->asked, std::vector<int>{56}) << "the tutorial's banner step moves on to the event page";
    EXPECT_EQ(LocalSaveData::getInstance()->getIntegerData(LOCAL_KEY_TUTORIAL_STEP), 15)
        << "and the event page's record is saved";
}

TEST_F(ShopFloorViewTest, WaitingCustomersMayBuyEveryEighthTick) {
    addTemplate(LAYOUT, 0, NO_CHAIR_MAP);
    const struct {
        const char* what;
        // The first customer comes one tick after this number: base 1 gives tick 2 and base 15
        // gives tick 16.
        int arrivalBase;  // ticks between customers, at popularity 0
        // In the first case tick 9 tests a count of 8, and after the restart so do ticks 17 and
        // 25. In the second the count has passed 7 long before anyone waits, so the flag comes
        // with the first customer at 16 and again 8 ticks later.
        std::vector<int> flagged;
    } cases[] = {
        // The counter is tested before it grows: 8 ticks pass it over 7, then every 8th tick again.
        {"customers wait from the second tick", 1, {9, 17, 25}},
        {"the first customer comes at tick 16", 15, {16, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Purging also drops the two flavour settings made in SetUp, so they have to be set again
        // for each case.
        SettingParamData::purge();
        setSetting(SETTING_WANTED_FLAVOR_PERCENT, 0);
        setSetting(SETTING_WANTED_FLAVOR_BONUS, 0);
        setSetting(SETTING_CUSTOMER_ARRIVAL_BASE, c.arrivalBase);
        HomeLayer* view = openView(LAYOUT);
        CharacterManager* manager = view->getCharacterManager();
        // Halfway between two ticks, so that each step of a second holds exactly one.
        tick(0.5);
        std::vector<int> flagged;
        // 26 ticks reach just past the last expected flag and end before the next one would be due
        // at 32 or 33.
        for (int t = 1; t <= 26; ++t) {
            tick(1.0);
            if (!manager->isCanBuy()) continue;
            flagged.push_back(t);
            // The flag stays set until somebody takes it back. Without this, every tick after the
            // first flag would be noted as well.
            manager->resetCanBuy();
        }
        EXPECT_EQ(flagged, c.flagged) << "ticks at which the can-buy flag was set";
        // Confirms that the flag kept coming because of customers who were still there, since
        // without chairs they cannot move on.
        EXPECT_GT(manager->checkWaiting(), 0) << "customers still wait at the register without a chair";
        // A view that stayed in the scene would go on ticking beside the next case's view.
        view->removeFromParent();
    }
}

TEST_F(ShopFloorViewTest, AnotherLayoutsMapReplacesTheFloorWithNoOldFigureLeft) {
    // Both pictures are written before any map is set up, because a floor takes its size from its
    // background.
    writeBackground(1);
    writeBackground(2);
    addTemplate(LAYOUT, 1, FLOOR_MAP);
    addTemplate(OTHER_LAYOUT, 2, SIX_BY_SIX_MAP);
    setSetting(SETTING_CUSTOMER_ARRIVAL_BASE, 1);
    HomeLayer* view = openView(LAYOUT);
    engine::Node* floor = view->getFloor();
    ASSERT_NE(view->getAvatarNode(), nullptr);
    EXPECT_EQ(floor->getContentSize(), engine::Size(1024, 1024)) << "the floor takes its background's size";
    // Four figures are the mascot and at least three customers, enough for some to be walking or
    // buying when the map is changed.
    ASSERT_TRUE(playUntil(20, [&] { return figuresOn(floor).size() >= 4; }))
        << "customers should come onto the first floor";

    // Everything on the floor that is not a figure: the background and the map's furnishings. It
    // is counted anew at each call, so it can be compared before and after the change.
    const auto pieces = [&] { return floor->getChildrenCount() - figuresOn(floor).size(); };
    const std::size_t firstPieces = pieces();
    EXPECT_GE(firstPieces, 1u) << "the background at least";

    // Kept alive here, to see who else still holds them after the change.
    std::vector<engine::Node*> old(floor->getChildren().begin(), floor->getChildren().end());
    // One reference per node is held by the test. Once the floor and the managers have let go,
    // exactly this one must be left, and any higher count points to a holder that was missed.
    for (engine::Node* node : old)
        node->retain();
    AvatarNode* oldMascot = view->getAvatarNode();

    UserData::getInstance()->getShopData()->LAYOUT_ID = OTHER_LAYOUT;
    // Called on the running view with customers on the floor. This step only clears the floor and
    // reads the new map; the new pieces and the mascot come with setHomeMap(true) below, which is
    // why the floor is expected to be empty in between.
    view->initMapData(OTHER_LAYOUT, MapData::TEXTURE_SET_HOME);
    ASSERT_NE(view->getMap(), nullptr);
    EXPECT_EQ(view->getMap()->getWidth(), 6);
    EXPECT_EQ(floor->getChildrenCount(), 0u) << "the old map's pieces and figures leave with it";
    EXPECT_TRUE(view->getCharacterManager()->getCustomers().empty());
    EXPECT_EQ(view->getCharacterManager()->getAvatar(), nullptr);
    for (engine::Node* node : old)
        EXPECT_EQ(node->getParent(), nullptr);
    // What the floor let go of goes at the end of the frame.
    engine::AutoreleasePool::drain();
    // The mascot first: a sale it was showing holds its buyer.
    EXPECT_EQ(oldMascot->getReferenceCount(), 1u) << "nothing but this test holds the old mascot";
    // With the mascot gone, a customer it was serving is no longer held by it, and the counts in
    // the loop below can come down to 1.
    oldMascot->release();
    for (engine::Node* node : old) {
        // Already released above; a second release would touch a node that no longer exists.
        if (node == oldMascot) continue;
        EXPECT_EQ(node->getReferenceCount(), 1u) << "nothing but this test holds an old piece or customer";
        node->release();
    }
    view->setHomeMap(true);
    const std::vector<CharacterBaseNode*> figures = figuresOn(floor);
    ASSERT_EQ(figures.size(), 1u) << "the new floor starts with its mascot alone";
    EXPECT_NE(figures[0], oldMascot);
    EXPECT_EQ(figures[0], view->getAvatarNode());
    EXPECT_EQ(view->getCharacterManager()->getAvatar(), view->getAvatarNode());
    // The view is 640 x 800, so its middle is (320, 400), and the floor is shifted until the map's
    // centre lies there.
    const Vec2 middle = view->getMap()->getMapCenterPos();
    EXPECT_EQ(floor->getPosition(), Vec2(320 - middle.x, 400 - middle.y))
        << "the new map's centre is centred";

    EXPECT_EQ(pieces(), firstPieces) << "the new map's pieces replace the old ones rather than pile on them";

    // Customers now walk the new map to its register and sit on its only chair.
    const int before = portions();
    ASSERT_TRUE(playUntil(40, [&] {
        // The mascot is a figure too but never a customer, so the class is checked before the
        // place. (4, 4) is the one chair in the six by six map.
        for (CharacterBaseNode* figure : figuresOn(floor))
            if (dynamic_cast<CharacterNode*>(figure) && figure->getNowLocation() == Vec2(4, 4)) return true;
        return false;
    })) << "a customer should reach the new map's chair";
    EXPECT_LT(portions(), before) << "having bought from the showcase on the way";
}

}  // namespace
