// The requests of the layout and decoration-group tables over real loopback HTTP to the fake server:
// the body each one sends, as the server decoded it, and the replies loaded into the tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "data/AvatarCategoryMasterData.h"
#include "data/AvatarMasterData.h"
#include "data/BuildVersionData.h"
#include "data/DataManager.h"
#include "data/DecoMasterData.h"
#include "data/EventBannerMasterData.h"
#include "data/GachaMasterData.h"
#include "data/IceNameMasterData.h"
#include "data/IceRecipeMasterData.h"
#include "data/IceRecipeTypeData.h"
#include "data/IcecupMasterData.h"
#include "data/JudgeMasterData.h"
#include "data/LevelUPEXPMasterData.h"
#include "data/MissionClearProvMasterData.h"
#include "data/MissionItemMasterData.h"
#include "data/MissionMasterData.h"
#include "data/NPCMasterData.h"
#include "data/NPCWeightMasterData.h"
#include "data/RankingItemMasterData.h"
#include "data/RankingMasterData.h"
#include "data/ShopDecoRelationData.h"
#include "data/ShopMoveRootData.h"
#include "data/ShopTemplateMasterData.h"
#include "data/SlotNumLevelMasterData.h"
#include "data/SynthRecipeMasterData.h"
#include "data/TelopMasterData.h"
#include "data/TicketItemMasterData.h"
#include "data/ToppingMasterData.h"
#include "data/UserDecoGroupData.h"
#include "data/UserShopRectData.h"
#include "manager/GameManager.h"
#include "network/GameConnect.h"
#include "network/ServerAPI.h"
#include "network/ServerAPIRequest.h"
#include "tests/game/support/TableRoadFixture.h"

namespace {

using tableroad::WORLD_FRIEND;
using tableroad::WORLD_PLAYER;
// The layout id passed to the four layout reads. The server should decode it as the text "2" in
// the where field, and the loaded routes should carry it.
constexpr int WORLD_LAYOUT = 2;

// Gives each test empty layout tables. The tables are singletons that outlive a test, so rows left
// by one could make the next pass without its own reply.
class CatalogueRequestTest : public tableroad::TableRoadTest {
protected:
    // The base fixture comes first, then the seed for repeatable random numbers, then the clearing
    // of whatever tables an earlier test in the process left.
    void SetUp() override {
        TableRoadTest::SetUp();
        srand48(1137);
        deleteLayoutTables();
    }

    // Undoes the setup in reverse: the tables go while the base fixture is still standing.
    void TearDown() override {
        deleteLayoutTables();
        TableRoadTest::TearDown();
    }

    // Runs before and after each test, so it has to work whether or not the tables were ever
    // created.
    static void deleteLayoutTables() {
        DataManager::DestoryData();
        SynthRecipeMasterData::purge();
        TelopMasterData::purge();
        DecoMasterData::purge();
        ShopDecoRelationData::purge();
        ShopMoveRootData::purge();
    }
};

TEST_F(CatalogueRequestTest, EachRequestSendsItsValueAndItsReplyFillsTheTable) {
    // The sender is kept as a function so that building the table of cases sends nothing; the
    // requests start inside the round trip. The last two fields are what the server should have
    // decoded, so a purchase carries its group id in update and a layout read its layout id in
    // where.
    struct Case {
        const char* name;
        int api;
        std::function<void()> send;
        const char* update;
        const char* where;
    };
    const Case cases[] = {
        {"decorations of a layout", API_DECO_MASTER_SELECT,
         [] { DecoMasterData::getInstance()->decoMasterSelect(WORLD_LAYOUT); }, "", "2"},
        {"decoration relations", API_GET_SHOP_DECO,
         [] { ShopDecoRelationData::getInstance()->getShopDeco(WORLD_LAYOUT); }, "", "2"},
        {"shop rectangles", API_GET_SHOP_RECT,
         [] { UserShopRectData::getInstance()->getShopRect(WORLD_LAYOUT); }, "", "2"},
        {"walking routes", API_GET_SHOP_ROOT,
         [] { ShopMoveRootData::getInstance()->getShopRoot(WORLD_LAYOUT); }, "", "2"},
        {"owned decoration groups", API_GET_DECO_GROUP,
         [] { UserDecoGroupData::getInstance()->getDecoGroup(); }, "", ""},
        {"buying a decoration group", API_BUY_DECO_GROUP,
         [] { UserDecoGroupData::getInstance()->buyDecoGroup(4003); }, "4003", ""},
    };
    // The requests share one round trip, so their replies are outstanding together and each has to
    // find its own table. The ASSERT stops the test if one stays unanswered, because the later
    // checks would read unfilled tables.
    ASSERT_TRUE(roundTrip([&] {
        for (const Case& c : cases)
            c.send();
        // Counted inside the sending function, before the replies are waited for. The number has
        // to follow the list of cases above.
        EXPECT_EQ(GameConnect::getInstance()->getPendingCount(), 6) << "the six requests go out at once";
    })) << "every request should have been answered";

    EXPECT_TRUE(server->rejections().empty()) << "the fake server refused a body the tables built";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server may have no request for this id, so the optional must be tested before it is
        // read. A failed ASSERT ends the whole test, not just this case.
        const auto request = server->last(c.api);
        ASSERT_TRUE(request.has_value()) << "the server never saw the request";
        EXPECT_EQ(request->userId, WORLD_PLAYER);
        EXPECT_EQ(request->update, c.update);
        EXPECT_EQ(request->where, c.where);
        EXPECT_FALSE(request->badValue) << "the server found a value out of its format";
    }

    EXPECT_EQ(DecoMasterData::getInstance()->size(), 15) << "layout 2's decorations were loaded";
    EXPECT_NE(ShopDecoRelationData::getInstance()->getDataFromCategoryID(1), nullptr);
    EXPECT_GT(UserShopRectData::getInstance()->size(), 0);
    ShopMoveRootData* roots = ShopMoveRootData::getInstance();
    // The table adds a closing row after the routes it received, so one route gives a size of 2.
    // The ASSERT guards the reads of rows 0 and 1 below.
    ASSERT_EQ(roots->size(), 2) << "one route and the end mark";
    EXPECT_EQ(roots->getData(0)->LAYOUT_ID, WORLD_LAYOUT);
    EXPECT_EQ(roots->getData(1)->LAYOUT_ID, SHOP_MOVE_ROOT_END);
    // Read after both group requests were answered, so neither the list reply nor the purchase
    // reply leaves a row here.
    EXPECT_EQ(UserDecoGroupData::getInstance()->size(), 0) << "the world's player owns no groups";
}

TEST_F(CatalogueRequestTest, DuringAVisitOnlyTheCardsReadsCarryTheVisitedId) {
    // Makes the friend's id the current one. It has to happen before the bodies are built and sent
    // below, since those are expected to carry that id.
    GameManager::getInstance()->backupRID(WORLD_FRIEND);
    const int cardReads[] = {API_GET_SLOT_ADD, API_GET_ICE_DATA, API_GET_ICE_FLAVOR_DATA,
                             API_GET_ICE_TOPPING_DATA};
    ASSERT_TRUE(roundTrip([&] {
        for (const int api : cardReads) {
            // The body belongs to this code and goes back through free, not delete. It is released
            // as soon as send() returns, so the sending must not need the pointer after that.
            char* body = ServerAPIRequest::createParam(api);
            GameConnect::getInstance()->send(GameConnect::getServerAPIUrl(), body);
            std::free(body);
        }
    }));
    for (const int api : cardReads) {
        const auto request = server->last(api);
        ASSERT_TRUE(request.has_value()) << api << " should reach the server during a visit";
        // The four reads are checked one by one because each api id has to be let through with the
        // visited id.
        EXPECT_EQ(request->userId, WORLD_FRIEND) << api << " reads the visited player's shop";
    }

    // The card sends its layout reads before the visited id becomes current. Sent with it, a request
    // made for the player would reach the friend; the debug build stops such a send.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test again in a child process up to this statement instead of
    // only forking, which matters when other threads are running. The pattern is matched against
    // the child's error output. In a build without debug checks the macro simply executes the
    // statement and expects no death.
    EXPECT_DEBUG_DEATH(ShopDecoRelationData::getInstance()->getShopDeco(1), "only the card's reads")
        << "a layout read with the visited id should have stopped the debug build";
}

TEST_F(CatalogueRequestTest, AllCataloguesAtOnceFillEveryTable) {
    struct Case {
        int api;
        // A function rather than a number, because the size has to be read after the replies have
        // come in.
        std::function<int()> rows;
    };
    const Case cases[] = {
        {API_MASTER_AVATAR, [] { return AvatarMasterData::getInstance()->size(); }},
        {API_MASTER_AVATAR_CATEGORY, [] { return AvatarCategoryMasterData::getInstance()->size(); }},
        {API_MASTER_TICKET_ITEM, [] { return TicketItemMasterData::getInstance()->size(); }},
        {API_MASTER_GACHA, [] { return GachaMasterData::getInstance()->size(); }},
        {API_MASTER_LEVELUP_EXP, [] { return LevelUPEXPMasterData::getInstance()->size(); }},
        {API_MASTER_MISSION, [] { return MissionMasterData::getInstance()->size(); }},
        {API_MASTER_MISSION_CLEAR_PROV, [] { return MissionClearProvMasterData::getInstance()->size(); }},
        {API_MASTER_MISSION_ITEM, [] { return MissionItemMasterData::getInstance()->size(); }},
        {API_MASTER_NPC, [] { return NPCMasterData::getInstance()->size(); }},
        {API_MASTER_NPC_WEIGHT, [] { return NPCWeightMasterData::getInstance()->size(); }},
        {API_MASTER_ICE_NAME, [] { return IceNameMasterData::getInstance()->size(); }},
        {API_MASTER_SHOP_TEMPLATE, [] { return ShopTemplateMasterData::getInstance()->size(); }},
        {API_MASTER_SLOT_NUM_LEVEL,
         [] {
             // This table has no overall size to ask for, so one of its lists stands for it. A
             // missing list counts as 0 rows, which fails the final check with a message instead
             // of dereferencing null.
             const auto* list = SlotNumLevelMasterData::getInstance()->getFlavarSlotInfo();
             return list ? list->size() : 0;
         }},
        {API_MASTER_ICE_RECIPE, [] { return IceRecipeMasterData::getInstance()->size(); }},
        {API_MASTER_SYNTH_RECIPE, [] { return SynthRecipeMasterData::getInstance()->size(); }},
        {API_MASTER_TOPPING, [] { return ToppingMasterData::getInstance()->size(); }},
        {API_MASTER_ICECUP, [] { return IcecupMasterData::getInstance()->size(); }},
        {API_MASTER_JUDGE, [] { return JudgeMasterData::getInstance()->size(); }},
        {API_MASTER_EVENT_BANNER, [] { return EventBannerMasterData::getInstance()->size(); }},
        {API_BUILD_VERSION, [] { return BuildVersionData::getInstance()->size(); }},
        {API_MASTER_RANKING, [] { return RankingMasterData::getInstance()->size(); }},
        {API_MASTER_RANKING_ITEM, [] { return RankingItemMasterData::getInstance()->size(); }},
        {API_MASTER_ICE_RECIPE_TYPE, [] { return IceRecipeTypeData::getInstance()->size(); }},
        {API_MASTER_TELOP, [] { return TelopMasterData::getInstance()->size(); }},
    };
    // Sends the whole set before waiting, so replies for different catalogues are under way
    // together. A reply loaded into the wrong table would leave its own table empty and show up
    // below.
    ASSERT_TRUE(roundTrip([&] {
        for (const Case& c : cases)
            GameConnect::getInstance()->requestMasterSelect(c.api);
    })) << "every catalogue request should have been answered";
    EXPECT_TRUE(server->rejections().empty());
    for (const Case& c : cases) {
        // Adds the api id to failure messages, the only thing that tells the cases apart here.
        SCOPED_TRACE(c.api);
        const auto request = server->last(c.api);
        ASSERT_TRUE(request.has_value());
        // Separates two causes of an empty table: a catalogue the fake server does not hold, and a
        // reply that was sent but not loaded.
        EXPECT_FALSE(request->unknownId) << "the fake server should hold this catalogue";
        // Asks for at least one row rather than an exact count, so adding rows to a catalogue does
        // not break the test.
        EXPECT_GT(c.rows(), 0) << "the catalogue's reply should have filled its table";
    }
}

}  // namespace
