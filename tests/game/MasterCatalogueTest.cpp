// The master catalogues and the layout tables against the fake server's replies: every loader on the
// dev world, slot shifts of records with a missing key, the lookups and their misses, the parsed text
// fields, and replies that do not fit (wrong list, extra or missing keys, out-of-range values).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/AvatarCategoryMasterData.h"
#include "data/AvatarMasterData.h"
#include "data/BuildVersionData.h"
#include "data/DataManager.h"
#include "data/DecoMasterData.h"
#include "data/EventBannerMasterData.h"
#include "data/FriendDetailData.h"
#include "data/GachaMasterData.h"
#include "data/IceFlavorMasterData.h"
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
#include "data/UserData.h"
#include "data/UserDecoGroupData.h"
#include "data/UserShopRectData.h"
#include "data/UserSlotAddData.h"
#include "devserver/GameServer.h"
#include "manager/GameManager.h"
#include "network/ReceiveData.h"
#include "network/ReceiveKeyLists.h"
#include "network/ServerAPI.h"
#include "network/ServerAPIRequest.h"
#include "tests/support/EngineFixture.h"

namespace {

// SetUp hands this id to GameManager as the current player. The bought-slot records further down
// carry the same number as text, so the two have to be changed together.
constexpr int WORLD_PLAYER = 12345;  // the player of assets/devworld/player.json

using Records = std::vector<std::map<std::string, std::string>>;

// Tables that keep their rows at the title return: deleted here so that every test starts empty.
void deleteAllTables() {
    // The tables are process-wide singletons, so rows left by one test would show up in the sizes
    // and the misses of the next. DestoryData covers the tables that a title return deletes; the
    // ones purged by name below outlive it and need their own call.
    DataManager::DestoryData();
    SynthRecipeMasterData::purge();
    TelopMasterData::purge();
    DecoMasterData::purge();
    ShopDecoRelationData::purge();
    ShopMoveRootData::purge();
    FriendDetailData::purge();
}

// Each test sends a request through fetch() or one of its scripted variants, and decoding the
// reply fills the matching singleton table as a side effect. The tests then read the tables, not
// the reply, so many of them ignore what fetch() returns.
class MasterCatalogueTest : public qor::test::EngineFixture {
protected:
    // The base fixture is set up first, then the old singletons go, and the server comes last.
    // Nothing is loaded here: every test starts with empty tables and a GameManager that knows
    // only the player id.
    void SetUp() override {
        EngineFixture::SetUp();
        // A fixed seed makes anything that draws from the drand48 family repeat from run to run.
        srand48(1136);
        GameManager::purge();
        // The id must be set after the purge, because it lives in the instance that the purge
        // removes.
        GameManager::getInstance()->setRID(WORLD_PLAYER);
        deleteAllTables();
        std::string error;
        server = devserver::GameServer::create(qor::test::sourceDir() + "/assets/devworld", &error);
        // A fatal failure in SetUp keeps gtest from running the test body, so the helpers below
        // can use the server pointer without testing it.
        ASSERT_TRUE(server) << "the dev world should load: " << error;
    }

    // Runs in the reverse order of SetUp: the tables and GameManager go while the engine of the
    // base fixture still stands.
    void TearDown() override {
        deleteAllTables();
        GameManager::purge();
        EngineFixture::TearDown();
    }

    // Asks the fake server as the game would and decodes its answer, which routes it to its table.
    std::unique_ptr<ReceiveData> fetch(int api, const char* where = nullptr) {
        // The body is a C string that this function owns and releases with free() once the server
        // has answered. A null where text means that the request carries no condition; the layout
        // requests pass "1".
        char* body = ServerAPIRequest::createParam(api, nullptr, where, 0);
        EXPECT_NE(body, nullptr);
        // A null body goes on as an empty string, so the failed expectation above is reported and
        // the server still gets something to answer.
        const devserver::GameServer::Outcome outcome = server->handle(body ? body : "");
        std::free(body);
        auto reply = std::make_unique<ReceiveData>();
        // Decoding and loading are one step: when parseData() returns, the records are already in
        // their table. The returned reply is needed just for its record count and api number, or
        // for feeding it to another loader by hand.
        EXPECT_TRUE(reply->parseData(outcome.body.c_str()))
            << "the fake server's reply to " << api << " should decode: " << outcome.body;
        // The routing goes by the api number of the reply, so a mismatch here would mean that a
        // different table was filled than the one the test reads.
        EXPECT_EQ(reply->getPhpId(), api);
        return reply;
    }

    // The same with the server's records replaced by these (plain texts; a key left out is missing).
    std::unique_ptr<ReceiveData> fetchScripted(int api, const Records& records, const char* where = nullptr) {
        // A script answers the request that follows it and is then used up: a plain fetch() of the
        // same api afterwards gets the dev world's rows again, which the reload test relies on.
        devserver::Script script;
        script.records = records;
        server->script(api, script);
        return fetch(api, where);
    }

    // Records with every key of the list: the given values, "0" or "" for the others.
    std::unique_ptr<ReceiveData> fetchRows(int api, int listNo, Records records,
                                           const char* where = nullptr) {
        // The list number must belong to the api, as 20 does to API_MASTER_SYNTH_RECIPE or 5 to
        // API_MASTER_GACHA. Nothing checks the pair; with the wrong list the record would be
        // filled with the wrong keys and the values would land in other slots.
        const ReceiveKeyList* list = ReceiveKeyLists::get(listNo);
        EXPECT_NE(list, nullptr);
        // emplace() leaves a key alone that is already there, so the test's own values win and
        // just the gaps are filled. The filling matters because a missing key would move later
        // values one slot forward. With {"GACHA_ID", "7"} the id stays 7 and the other keys of the
        // list become "0" or "". A missing list leaves the records as given.
        for (auto& record : records)
            for (const ReceiveKey& key : list ? list->keys : std::vector<ReceiveKey>())
                record.emplace(std::string(key.name), key.isText ? "" : "0");
        return fetchScripted(api, records, where);
    }

    // Made anew for each test, so a script that was set but never asked for cannot reach the next
    // one.
    std::unique_ptr<devserver::GameServer> server;
};

// Every catalogue of the dev world, loaded through the reply routing, with the fields that sit at a
// different place in the record than in the key list.
TEST_F(MasterCatalogueTest, EveryCatalogueLoadsFromTheDevWorld) {
    // The size and the checks are stored as functions because the tables are still empty when the
    // array is built; the loop calls them after the load. A check returns void, which the ASSERT
    // macros need, and a failed ASSERT leaves just that check, so the remaining catalogues are
    // still tested.
    struct Case {
        const char* name;
        int api;
        std::function<int()> size;
        std::function<void()> check;
        int rowsNotListed = 0;  // boost rows set values instead of adding rows
    };
    // The expected values repeat rows of assets/devworld. Changing one of those rows there means
    // changing it here as well.
    const Case cases[] = {
        {"cups", API_MASTER_ICECUP, [] { return IcecupMasterData::getInstance()->size(); },
         [] {
             const auto* cup = IcecupMasterData::getInstance()->getDataFromID(1);
             ASSERT_NE(cup, nullptr);
             EXPECT_STREQ(cup->NAME, "Paper cup");
             EXPECT_EQ(cup->SELL_PRICE, 30);
             EXPECT_EQ(cup->BEAUTY, 5);
             // The bitwise OR is 0 just when both words are 0, so one expectation covers the pair;
             // 0 and 4, for instance, would give 4.
             EXPECT_EQ(cup->UNUSED[0] | cup->UNUSED[1], 0) << "the two spare words stay 0";
         }},
        {"toppings", API_MASTER_TOPPING, [] { return ToppingMasterData::getInstance()->size(); },
         [] {
             const auto* topping = ToppingMasterData::getInstance()->getDataFromID(1);
             ASSERT_NE(topping, nullptr);
             EXPECT_STREQ(topping->NAME, "Cherry");
             EXPECT_STREQ(topping->CAPTION, "A cherry on top");
             EXPECT_EQ(topping->DELICIOUS, 4);
         }},
        {"recipes", API_MASTER_ICE_RECIPE, [] { return IceRecipeMasterData::getInstance()->size(); },
         [] {
             const auto* recipe = IceRecipeMasterData::getInstance()->getDataFromID(1);
             ASSERT_NE(recipe, nullptr);
             EXPECT_STREQ(recipe->NAME, "Vanilla");
             EXPECT_EQ(recipe->TIME, 60);
             EXPECT_EQ(recipe->NORMAL_SPIN[0], 10);
             EXPECT_EQ(recipe->NORMAL_SPIN[1], 20) << "the spin text holds two numbers";
             EXPECT_EQ(recipe->EXCELENT, 3);
         }},
        {"recipe types", API_MASTER_ICE_RECIPE_TYPE, [] { return IceRecipeTypeData::getInstance()->size(); },
         [] {
             const auto* type = IceRecipeTypeData::getInstance()->getDataFromID(1);
             ASSERT_NE(type, nullptr);
             EXPECT_EQ(type->SPECIFIC_ID, 2);
         }},
        {"blend recipes", API_MASTER_SYNTH_RECIPE,
         [] { return SynthRecipeMasterData::getInstance()->size(); },
         [] {
             const auto* blend = SynthRecipeMasterData::getInstance()->getDataFromSynthRecipeID(1);
             ASSERT_NE(blend, nullptr);
             EXPECT_EQ(blend->ITEM_ID, 7);
         }},
        {"ice names", API_MASTER_ICE_NAME, [] { return IceNameMasterData::getInstance()->size(); },
         [] {
             const auto* name = IceNameMasterData::getInstance()->getDataFromID(1);
             ASSERT_NE(name, nullptr);
             // Integers and texts are counted separately. The id takes integer slot 0, the text
             // key between them uses a text slot, and so the category is integer 1 although it is
             // not the second key of the record.
             EXPECT_EQ(name->ICE_CATEGORY_ID, 2) << "the integer after a text key takes integer slot 1";
             EXPECT_STREQ(name->NAME_TXT, "Fluffy Cloud");
         }},
        {"avatar parts", API_MASTER_AVATAR, [] { return AvatarMasterData::getInstance()->size(); },
         [] {
             const auto* part = AvatarMasterData::getInstance()->getDataFromID(4);
             ASSERT_NE(part, nullptr);
             EXPECT_STREQ(part->NAME, "Part 4");
             // The id, DICT_NO and the guest point of this part are 4, 4 and 0, so a loader that
             // read one slot too early would show a 4 here.
             EXPECT_EQ(part->AVATAR_GUEST_POINT, 0) << "DICT_NO (4) before it is not kept";
             EXPECT_EQ(part->LEVEL, 5);
         }},
        {"avatar categories", API_MASTER_AVATAR_CATEGORY,
         [] { return AvatarCategoryMasterData::getInstance()->size(); },
         [] {
             const auto* category = AvatarCategoryMasterData::getInstance()->getDataFromID(2);
             ASSERT_NE(category, nullptr);
             EXPECT_STREQ(category->NAME, "Hair");
         }},
        {"shop layouts", API_MASTER_SHOP_TEMPLATE,
         [] { return ShopTemplateMasterData::getInstance()->size(); },
         [] {
             const auto* layout = ShopTemplateMasterData::getInstance()->getDataFromID(2);
             ASSERT_NE(layout, nullptr);
             EXPECT_STREQ(layout->NAME, "Seaside parlour");
             // The id and the count come out of a single reply value; TextFieldsAreParsed goes
             // through the rule that splits it.
             EXPECT_EQ(layout->MORVEL_ID, 1002);
             EXPECT_EQ(layout->MORVEL_NUM, 0);
             EXPECT_EQ(layout->GOLD_PRICE, 50000);
             // rfind() with start position 0 can match just at the beginning, which makes this a
             // prefix test. The rest of the long layout text is left out of the comparison.
             EXPECT_EQ(std::string(layout->LAYOUT_DATA).rfind("1.0,0,0,6,6", 0), 0u);
         }},
        {"NPCs", API_MASTER_NPC, [] { return NPCMasterData::getInstance()->size(); },
         [] {
             NPCMasterData* npcs = NPCMasterData::getInstance();
             // The counts split one table by TYPE, which is the first number of the BODY_DATA
             // text: 1 makes a customer and 2 a brand figure.
             EXPECT_EQ(npcs->getCusomerNum(), 6);
             EXPECT_EQ(npcs->getMorvelNum(), 2);
             const auto* bear = npcs->getDataFromID(1001);
             ASSERT_NE(bear, nullptr);
             EXPECT_EQ(bear->TYPE, NPCMasterData::TYPE_MORVEL);
             EXPECT_FLOAT_EQ(bear->ANIMATION_SPEED, 0.4f);
             EXPECT_STREQ(bear->NAME, "Mascot Bear");
         }},
        {"NPC weights", API_MASTER_NPC_WEIGHT, [] { return NPCWeightMasterData::getInstance()->size(); },
         [] {
             const auto* weight = NPCWeightMasterData::getInstance()->getDataFromID(1);
             ASSERT_NE(weight, nullptr);
             EXPECT_EQ(weight->WEIGHT, 10);
         }},
        {"levels", API_MASTER_LEVELUP_EXP, [] { return LevelUPEXPMasterData::getInstance()->size(); },
         [] {
             LevelUPEXPMasterData* levels = LevelUPEXPMasterData::getInstance();
             ASSERT_NE(levels->getDataFromLevel(2), nullptr);
             EXPECT_EQ(levels->getDataFromLevel(2)->EXP, 400);
             // The two agree because the highest EXP of the world stands in its last row. The
             // loader keeps the maximum and not the last value, as the 0, 900, 400 case in
             // SlotLevelsAndBoosts shows.
             EXPECT_EQ(levels->getMaxExp(), levels->getData(levels->size() - 1)->EXP);
         }},
        {"slot levels", API_MASTER_SLOT_NUM_LEVEL,
         [] {
             SlotNumLevelMasterData* slots = SlotNumLevelMasterData::getInstance();
             // The slot rows are spread over four lists by TYPE, and a list for which no row
             // arrived is null instead of empty. The sum is therefore taken with a null test, and
             // the two boost rows are added back through rowsNotListed.
             int rows = 0;
             for (auto* list : {slots->getFlavarSlotInfo(), slots->getIceSlotInfo(),
                                slots->getToppingSlotInfo(), slots->getIceFlavorSlotInfo()})
                 rows += list ? list->size() : 0;
             return rows;
         },
         [] {
             SlotNumLevelMasterData* slots = SlotNumLevelMasterData::getInstance();
             ASSERT_NE(slots->getIceSlotDataFromSlotNo(4), nullptr);
             EXPECT_EQ(slots->getIceSlotDataFromSlotNo(4)->LEVEL, 5);
             EXPECT_EQ(slots->getIceSlotDataFromSlotNo(4)->REQUIRE_COIN, 10);
             EXPECT_FLOAT_EQ(slots->getCreateIncreasePercent(), 2.0f) << "SLOT_NUM 200 is a factor of 2";
             // The price before any boost row is 10, so reading 5 shows that the row itself was
             // taken over.
             EXPECT_EQ(slots->getPopularityIncreaseTicket(), 5);
         },
         2},
        {"missions", API_MASTER_MISSION, [] { return MissionMasterData::getInstance()->size(); },
         [] {
             const auto* mission = MissionMasterData::getInstance()->getDataFromID(1);
             ASSERT_NE(mission, nullptr);
             EXPECT_EQ(mission->ORDER_NUM, 1);
             EXPECT_EQ(mission->MISSION_RELEASE_ID, 0);
             EXPECT_STREQ(mission->CLEAR_TEXT, "Cleared!");
         }},
        {"mission conditions", API_MASTER_MISSION_CLEAR_PROV,
         [] { return MissionClearProvMasterData::getInstance()->size(); },
         [] {
             const auto* condition = MissionClearProvMasterData::getInstance()->getDataFromClearID(1);
             ASSERT_NE(condition, nullptr);
             EXPECT_EQ(condition->CLEAR_COUNT, 5);
             EXPECT_STREQ(condition->CLEAR_PROVISION, "Sell 5 ice creams");
         }},
        {"mission rewards", API_MASTER_MISSION_ITEM,
         [] { return MissionItemMasterData::getInstance()->size(); },
         [] {
             const auto* reward = MissionItemMasterData::getInstance()->getDataFromID(1);
             ASSERT_NE(reward, nullptr);
             EXPECT_EQ(reward->NUM, 5);
         }},
        {"rankings", API_MASTER_RANKING, [] { return RankingMasterData::getInstance()->size(); },
         [] {
             // A closed ranking and an unknown name both answer false. The open "Likes" below is
             // what shows that the rows were loaded and compared by their description.
             EXPECT_FALSE(RankingMasterData::getInstance()->isOpenEvent("event"))
                 << "the world's event is closed";
             EXPECT_TRUE(RankingMasterData::getInstance()->isOpenEvent("Likes"));
         }},
        {"ranking rewards", API_MASTER_RANKING_ITEM,
         [] { return RankingItemMasterData::getInstance()->size(); },
         [] { EXPECT_EQ(RankingItemMasterData::getInstance()->getData(1)->RANK_LOW, 10); }},
        {"gacha", API_MASTER_GACHA, [] { return GachaMasterData::getInstance()->size(); },
         [] {
             const auto* gacha = GachaMasterData::getInstance()->getDataFromID(2);
             ASSERT_NE(gacha, nullptr);
             EXPECT_EQ(gacha->GACHA_CATEGORY, 2);
             EXPECT_EQ(gacha->POINT_TYPE, 1);
             // The file name is not part of the reply: the loader builds it from the id, padded
             // with zeros to five digits, so 2 becomes 00002.
             EXPECT_STREQ(gacha->BANNER_FILE, "gacha_00002.png");
         }},
        {"banners", API_MASTER_EVENT_BANNER, [] { return EventBannerMasterData::getInstance()->size(); },
         [] {
             const auto* banner = EventBannerMasterData::getInstance()->getDataFromId(2);
             ASSERT_NE(banner, nullptr);
             EXPECT_EQ(banner->ACTIVE_FLG, 1);
             EXPECT_STREQ(banner->URL, "/ice/html/qor.htm");
         }},
        {"hints", API_MASTER_TELOP, [] { return TelopMasterData::getInstance()->size(); },
         [] {
             EXPECT_STREQ(TelopMasterData::getInstance()->getData(0)->HINT, "Tap a customer to say hello.");
         }},
        {"tickets", API_MASTER_TICKET_ITEM, [] { return TicketItemMasterData::getInstance()->size(); },
         [] {
             // Tickets are found by their product id text, not by a number, and the comparison is
             // exact down to letter case.
             const auto* ticket = TicketItemMasterData::getInstance()->getDataFromItemCord("qor.ticket.50");
             ASSERT_NE(ticket, nullptr);
             EXPECT_EQ(ticket->ADD_COIN, 50);
             EXPECT_EQ(ticket->DISP_NO, 2);
             EXPECT_FALSE(ticket->IS_AVAILABLE) << "only the store's answer makes a product available";
         }},
        {"build switches", API_BUILD_VERSION, [] { return BuildVersionData::getInstance()->size(); },
         [] {
             EXPECT_EQ(BuildVersionData::getInstance()->getPinFlag(), 1);
             EXPECT_EQ(BuildVersionData::getInstance()->getFriendFlag(), 1);
         }},
        {"judges", API_MASTER_JUDGE, [] { return JudgeMasterData::getInstance()->size(); },
         [] {
             const auto* judge = JudgeMasterData::getInstance()->getDataFromID(2);
             ASSERT_NE(judge, nullptr);
             // JUDGE_ID is integer 0. The name, the taste and the four messages fill text slots 0
             // to 5, which leaves integer slot 1 for the weight.
             EXPECT_EQ(judge->WEIGHT, 5) << "the integer after six texts takes integer slot 1";
             EXPECT_STREQ(judge->MSG_MATCH_BOTH, "Fruit everywhere, splendid!");
         }},
    };
    for (const Case& c : cases) {
        // The cases share the same expectations below, so a failure there would not tell which
        // catalogue it came from without this name.
        SCOPED_TRACE(c.name);
        const auto reply = fetch(c.api);
        // An empty reply is not routed, so table and reply would both count 0 and the next
        // comparison would pass without having tested anything.
        EXPECT_GT(reply->size(), 0) << "the dev world should hold rows of " << c.name;
        EXPECT_EQ(c.size() + c.rowsNotListed, reply->size()) << "one record per reply record";
        c.check();
    }
}

TEST_F(MasterCatalogueTest, LayoutTablesLoadFromTheDevWorld) {
    // These tables are loaded for one layout at a time. The "1" is the layout asked for, and it is
    // passed as text because it goes into the request as its condition.
    fetch(API_DECO_MASTER_SELECT, "1");
    fetch(API_GET_SHOP_DECO, "1");
    fetch(API_GET_SHOP_RECT, "1");
    fetch(API_GET_SHOP_ROOT, "1");

    const auto* deco = DecoMasterData::getInstance()->getDataFromDecoID(102);
    ASSERT_NE(deco, nullptr) << "decoration 102 of layout 1";
    EXPECT_EQ(deco->GOLD_PRICE, 500);
    EXPECT_STREQ(deco->NAME, "Deco 102");
    EXPECT_EQ(DecoMasterData::getInstance()->getShopGuestPointFromID(102), 1);
    // Looked up by category, not by decoration: category 2 names 201 as the decoration it starts
    // with.
    EXPECT_EQ(ShopDecoRelationData::getInstance()->getDataFromCategoryID(2)->DEFAULT_DECO_ID, 201);
    const auto* rect = UserShopRectData::getInstance()->getDataFromID(3, 0);
    ASSERT_NE(rect, nullptr) << "layout 1's counter";
    EXPECT_EQ(rect->SET_Y, 80);
    EXPECT_EQ(rect->PRIORITY, 30);

    ShopMoveRootData* roots = ShopMoveRootData::getInstance();
    // The loader appends a record of its own after the routes of the reply, so the table is one
    // larger than the reply even when the reply is fine.
    ASSERT_EQ(roots->size(), 2) << "the world's one route and the end-mark record";
    // The eight numbers of the route text come first and two end marks follow directly, so a
    // reader can stop at the mark without knowing the length.
    const int expected[] = {2, 0, 2, 1, 2, 2, 1, 3, SHOP_MOVE_ROOT_END, SHOP_MOVE_ROOT_END};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(roots->getData(0)->ROOT_DATA[i], expected[i]) << "route word " << i;
    // The same mark in LAYOUT_ID closes the list of routes, as it closes the numbers inside one
    // route.
    EXPECT_EQ(roots->getData(1)->LAYOUT_ID, SHOP_MOVE_ROOT_END);
}

// A record that lacks a key gets the values after it one slot earlier, exactly as the decoder puts them.
TEST_F(MasterCatalogueTest, MissingKeysShiftTheSlotsAsTheDecoderDoes) {
    struct Case {
        const char* name;
        int api;
        Records records;
        std::function<void()> check;
    };
    // A record is a map sorted by key name, so the order in which the pairs are written here has
    // no influence. The slots follow the order of the key list, and a key that is absent takes
    // none.
    const Case cases[] = {
        {"mission without its release id",
         API_MASTER_MISSION,
         {{{"MISSION_ID", "7"},
           {"MISSION_GROUP", "2"},
           {"MISSION_RELEASE_ID", "3"},
           {"ORDER_NUM", "4"},
           {"TITLE", "Full"},
           {"CAPTION", "c"},
           {"CLEAR_TEXT", "t"},
           {"LIMIT_FLAG", "1"}},
          {{"MISSION_ID", "8"},
           {"MISSION_GROUP", "2"},
           {"ORDER_NUM", "5"},
           {"TITLE", "Short"},
           {"CAPTION", "c"},
           {"CLEAR_TEXT", "t"},
           {"LIMIT_FLAG", "1"}}},
         [] {
             // With all keys present the integers 7, 2, 3, 4, 1 fill slots 0 to 4: id, group,
             // release id, order number and limit flag. This row is the yardstick for the shifted
             // one after it.
             const auto* full = MissionMasterData::getInstance()->getDataFromID(7);
             ASSERT_NE(full, nullptr);
             EXPECT_EQ(full->MISSION_RELEASE_ID, 3);
             EXPECT_EQ(full->ORDER_NUM, 4);
             EXPECT_EQ(full->LIMIT_FLAG, 1);
             // Without the release id the integers are 8, 2, 5, 1. They fill slots 0 to 3, so the
             // id and the group are still right, while everything behind the gap is read one field
             // too early and slot 4 gets nothing.
             const auto* shifted = MissionMasterData::getInstance()->getDataFromID(8);
             ASSERT_NE(shifted, nullptr);
             EXPECT_EQ(shifted->MISSION_RELEASE_ID, 5) << "ORDER_NUM moved up into the release id's slot";
             EXPECT_EQ(shifted->ORDER_NUM, 1) << "and LIMIT_FLAG into ORDER_NUM's";
             EXPECT_EQ(shifted->LIMIT_FLAG, 0) << "the last integer slot stays empty";
             EXPECT_STREQ(shifted->TITLE, "Short") << "texts have their own slots and do not move";
         }},
        {"judge without a name",
         API_MASTER_JUDGE,
         {{{"JUDGE_ID", "4"},
           {"TASTE", "salty"},
           {"MSG_UNMATCH", "no"},
           {"MSG_MATCH_OWN", "own"},
           {"MSG_MATCH_FRIEND", "friend"},
           {"MSG_MATCH_BOTH", "both"},
           {"WEIGHT", "9"}}},
         [] {
             const auto* judge = JudgeMasterData::getInstance()->getDataFromID(4);
             ASSERT_NE(judge, nullptr);
             // Five texts are left for six slots: "salty", "no", "own", "friend", "both". Each is
             // read one field early, so slot 4, MSG_MATCH_FRIEND, holds "both", and slot 5 stays
             // an empty string.
             EXPECT_STREQ(judge->NAME, "salty") << "TASTE moved into NAME's text slot";
             EXPECT_STREQ(judge->MSG_MATCH_FRIEND, "both");
             EXPECT_STREQ(judge->MSG_MATCH_BOTH, "");
             EXPECT_EQ(judge->WEIGHT, 9) << "integers are not moved by a missing text";
         }},
        {"slot row without its level",
         API_MASTER_SLOT_NUM_LEVEL,
         {{{"LEVEL", "3"}, {"TYPE", "2"}, {"SLOT_NUM", "6"}, {"REQUIRE_GOLD", "0"}, {"REQUIRE_COIN", "20"}},
          {{"TYPE", "2"}, {"SLOT_NUM", "1"}, {"REQUIRE_GOLD", "0"}, {"REQUIRE_COIN", "0"}}},
         [] {
             SlotNumLevelMasterData* slots = SlotNumLevelMasterData::getInstance();
             // A shift can also send a row to another list. The full row has TYPE 2 and lands
             // among the ice slots. The short one holds 2, 1, 0, 0, which reads as LEVEL 2, TYPE
             // 1, SLOT_NUM 0, and so it becomes a flavour row.
             ASSERT_NE(slots->getIceSlotInfo(), nullptr);
             EXPECT_EQ(slots->getIceSlotInfo()->size(), 1) << "only the full row is a showcase row";
             ASSERT_NE(slots->getFlavarSlotInfo(), nullptr);
             EXPECT_EQ(slots->getFlavarSlotInfo()->getData(0)->LEVEL, 2)
                 << "the shifted row reads LEVEL 2 (its TYPE) and TYPE 1 (its SLOT_NUM)";
             EXPECT_EQ(slots->getFlavarSlotInfo()->getData(0)->SLOT_NUM, 0);
         }},
        {"cup without an order number",
         API_MASTER_ICECUP,
         {{{"ICE_CUP_ID", "9"},
           {"CATEGORY_ID", "2"},
           {"NAME", "Cone"},
           {"GOLD_PRICE", "80"},
           {"LEVEL", "4"}}},
         [] {
             const auto* cup = IcecupMasterData::getInstance()->getDataFromID(9);
             ASSERT_NE(cup, nullptr);
             // The integers 9, 2, 80, 4 fill the slots of the id, the order number, the category
             // and the gold price. Nothing is left for the level, which reads 0, and the name is
             // untouched because it is a text.
             EXPECT_EQ(cup->ORDER_NUM, 2) << "CATEGORY_ID moved up";
             EXPECT_EQ(cup->CATEGORY_ID, 80);
             EXPECT_EQ(cup->GOLD_PRICE, 4);
             EXPECT_EQ(cup->LEVEL, 0);
             EXPECT_STREQ(cup->NAME, "Cone");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The records go out exactly as written. fetchRows() would add the missing keys with "0"
        // or "" and so undo the shift that is tested here.
        const auto reply = fetchScripted(c.api, c.records);
        // An incomplete record still counts as a record; it is neither dropped nor merged with its
        // neighbour.
        EXPECT_EQ(reply->size(), static_cast<int>(c.records.size()));
        c.check();
    }
}

TEST_F(MasterCatalogueTest, LookupsMissWithNullOrZero) {
    // Empty tables first, then the loaded dev world: neither knows id 999999 or -1.
    for (int pass = 0; pass < 2; ++pass) {
        // The requests that fill the tables stand at the end of the loop body, so the first pass
        // looks into empty tables and the second into loaded ones.
        SCOPED_TRACE(pass == 0 ? "empty tables" : "loaded tables");
        // Some of these lookups take an id, others a level, a slot number or a position. 999999
        // lies past the end for a position and -1 before the start, so neither may be used as an
        // index unchecked.
        for (const int id : {999999, -1}) {
            EXPECT_EQ(IcecupMasterData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(ToppingMasterData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(IceRecipeMasterData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(IceRecipeTypeData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(IceNameMasterData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(IceNameMasterData::getInstance()->getDataFromCategory(id), nullptr);
            EXPECT_EQ(IceFlavorMasterData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(SynthRecipeMasterData::getInstance()->getDataFromSynthRecipeID(id), nullptr);
            EXPECT_EQ(SynthRecipeMasterData::getInstance()->getDataFromResultID(id), nullptr);
            // This lookup takes two pairs of kind and id, so the same number is passed for all
            // four parts.
            EXPECT_EQ(SynthRecipeMasterData::getInstance()->getDataFromBlendItem(id, id, id, id), nullptr);
            EXPECT_EQ(AvatarMasterData::getInstance()->getDataFromID(id), nullptr);
            // The point getters return a number and have no null to give. A miss reads 0, which a
            // caller cannot tell from an item that is worth 0 points.
            EXPECT_EQ(AvatarMasterData::getInstance()->getAvatarGuestPointFromId(id), 0);
            EXPECT_EQ(AvatarCategoryMasterData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(DecoMasterData::getInstance()->getDataFromDecoID(id), nullptr);
            EXPECT_EQ(DecoMasterData::getInstance()->getShopGuestPointFromID(id), 0);
            EXPECT_EQ(DecoMasterData::getInstance()->getMorvelPointFromID(id), 0);
            EXPECT_EQ(ShopTemplateMasterData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(ShopDecoRelationData::getInstance()->getDataFromCategoryID(id), nullptr);
            EXPECT_EQ(UserShopRectData::getInstance()->getDataFromID(id, 0), nullptr);
            EXPECT_EQ(UserDecoGroupData::getInstance()->getDataFromDecoGroupID(id), nullptr);
            EXPECT_EQ(NPCWeightMasterData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(NPCMasterData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(NPCMasterData::getInstance()->getDataFromCustomerIndex(id), nullptr);
            EXPECT_EQ(NPCMasterData::getInstance()->getDataFromMorvelIndex(id), nullptr);
            EXPECT_EQ(LevelUPEXPMasterData::getInstance()->getDataFromLevel(id), nullptr);
            SlotNumLevelMasterData* slots = SlotNumLevelMasterData::getInstance();
            // In the first pass the slot lists do not exist at all, in the second they exist
            // without such a row. Both have to end in null, for the lookups by level here and for
            // those by slot number below.
            EXPECT_EQ(slots->getFlavarSlotData(id), nullptr);
            EXPECT_EQ(slots->getIceSlotData(id), nullptr);
            EXPECT_EQ(slots->getToppingSlotData(id), nullptr);
            EXPECT_EQ(slots->getIceFlavorSlotData(id), nullptr);
            EXPECT_EQ(slots->getFlavarSlotDataFromSlotNo(id), nullptr);
            EXPECT_EQ(slots->getIceSlotDataFromSlotNo(id), nullptr);
            EXPECT_EQ(slots->getToppingSlotDataFromSlotNo(id), nullptr);
            EXPECT_EQ(slots->getIceFlavorSlotDataFromSlotNo(id), nullptr);
            EXPECT_EQ(MissionMasterData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(MissionItemMasterData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(MissionClearProvMasterData::getInstance()->getDataFromClearID(id), nullptr);
            EXPECT_EQ(MissionClearProvMasterData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(GachaMasterData::getInstance()->getDataFromID(id), nullptr);
            EXPECT_EQ(EventBannerMasterData::getInstance()->getDataFromId(id), nullptr);
            EXPECT_EQ(JudgeMasterData::getInstance()->getDataFromID(id), nullptr);
        }
        EXPECT_FALSE(RankingMasterData::getInstance()->isOpenEvent("no such ranking"));
        // The loaded world does hold this product in lower case, so the second pass is the one
        // that tests the comparison.
        EXPECT_EQ(TicketItemMasterData::getInstance()->getDataFromItemCord("QOR.TICKET.50"), nullptr)
            << "product ids differ by letter case";
        // Because the loaded hints have 0 as their id, even the plausible id 1 finds nothing;
        // hints are read by position instead.
        EXPECT_EQ(TelopMasterData::getInstance()->getDataFromID(1), nullptr) << "hint ids are all 0";
        // Positions start at 0, so 2 is the first one past the world's two brand figures, a closer
        // miss than 999999.
        EXPECT_EQ(NPCMasterData::getInstance()->getDataFromMorvelIndex(2), nullptr) << "the world has two";

        // API_BUILD_VERSION is left out on purpose: the expectations after the loop need a table
        // that never received a record.
        for (const int api : {API_MASTER_ICECUP,         API_MASTER_TOPPING,
                              API_MASTER_ICE_RECIPE,     API_MASTER_ICE_RECIPE_TYPE,
                              API_MASTER_SYNTH_RECIPE,   API_MASTER_ICE_NAME,
                              API_MASTER_AVATAR,         API_MASTER_AVATAR_CATEGORY,
                              API_MASTER_SHOP_TEMPLATE,  API_MASTER_NPC,
                              API_MASTER_NPC_WEIGHT,     API_MASTER_LEVELUP_EXP,
                              API_MASTER_SLOT_NUM_LEVEL, API_MASTER_MISSION,
                              API_MASTER_MISSION_ITEM,   API_MASTER_MISSION_CLEAR_PROV,
                              API_MASTER_RANKING,        API_MASTER_GACHA,
                              API_MASTER_EVENT_BANNER,   API_MASTER_TELOP,
                              API_MASTER_TICKET_ITEM,    API_MASTER_JUDGE})
            fetch(api);
        fetch(API_DECO_MASTER_SELECT, "1");
        fetch(API_GET_SHOP_DECO, "1");
        fetch(API_GET_SHOP_RECT, "1");
    }
    EXPECT_EQ(BuildVersionData::getInstance()->getPinFlag(), 0) << "no build-switch record: both read 0";
    EXPECT_EQ(BuildVersionData::getInstance()->getFriendFlag(), 0);
}

TEST_F(MasterCatalogueTest, LookupRules) {
    // One blend: kind 1, id 3 together with kind 4, id 7 gives kind 3, id 12. The numbers differ
    // enough that a lookup mixing up ingredient, result and recipe id would miss.
    fetchRows(API_MASTER_SYNTH_RECIPE, 20,
              {{{"SYNTH_RECIPE_ID", "1"},
                {"TYPE_ID1", "1"},
                {"ITEM_ID1", "3"},
                {"TYPE_ID2", "4"},
                {"ITEM_ID2", "7"},
                {"PROBABILITY", "50"},
                {"TYPE_ID", "3"},
                {"ITEM_ID", "12"}}});
    SynthRecipeMasterData* blends = SynthRecipeMasterData::getInstance();
    // The arguments are kind and id of one ingredient, then kind and id of the other. Here the
    // second ingredient of the row is named first.
    EXPECT_NE(blends->getDataFromBlendItem(4, 7, 1, 3), nullptr) << "ingredients match in either order";
    EXPECT_NE(blends->getDataFromBlendItem(1, 3, 4, 7), nullptr);
    // The same four numbers, but paired as 1 with 7 and 4 with 3. Comparing them without regard to
    // the pairs would wrongly find the row.
    EXPECT_EQ(blends->getDataFromBlendItem(1, 7, 4, 3), nullptr) << "kind and id belong together";
    // The result is searched by ITEM_ID, here 12, and not by the recipe's own id, which is 1.
    EXPECT_NE(blends->getDataFromResultID(12), nullptr);

    // Two rows share a name, the first closed and the second open. The search stops at the first
    // match, so the answer is false; looking for any open row of that name would give true.
    fetchRows(API_MASTER_RANKING, 78,
              {{{"ID", "1"}, {"DESCRIPTION", "event"}, {"OPEN_FLG", "0"}},
               {{"ID", "2"}, {"DESCRIPTION", "event"}, {"OPEN_FLG", "1"}}});
    EXPECT_FALSE(RankingMasterData::getInstance()->isOpenEvent("event")) << "the first row named so decides";

    // Several rewards may belong to one mission. The lookup returns the first in reply order, so
    // the others are reached just by walking the table.
    fetchRows(API_MASTER_MISSION_ITEM, 23,
              {{{"MISSION_ID", "3"}, {"NUM", "10"}}, {{"MISSION_ID", "3"}, {"NUM", "20"}}});
    EXPECT_EQ(MissionItemMasterData::getInstance()->getDataFromID(3)->NUM, 10) << "a mission's first reward";

    // The brand figure stands first on purpose. Customer position 0 is then table row 1, which
    // tells a count among customers from a plain row index.
    fetchRows(API_MASTER_NPC, 10,
              {{{"NPC_ID", "1001"}, {"BODY_DATA", "2,1,1,1,1"}},
               {{"NPC_ID", "5"}, {"BODY_DATA", "1,0.5"}},
               {{"NPC_ID", "6"}, {"BODY_DATA", "1,0.75,0.8,1.0,1.0"}}});
    NPCMasterData* npcs = NPCMasterData::getInstance();
    ASSERT_NE(npcs->getDataFromCustomerIndex(0), nullptr);
    EXPECT_EQ(npcs->getDataFromCustomerIndex(0)->NPC_ID, 5) << "brand rows before it do not count";
    EXPECT_EQ(npcs->getDataFromCustomerIndex(1)->NPC_ID, 6);
    EXPECT_EQ(npcs->getDataFromCustomerIndex(2), nullptr);
    EXPECT_EQ(npcs->getDataFromMorvelIndex(0)->NPC_ID, 1001);
    // The text "1,0.5" gives the type and the scale and then ends, so the three values that would
    // follow have nothing to read.
    const auto* small = npcs->getDataFromID(5);
    EXPECT_FLOAT_EQ(small->BODY_SCALE, 0.5f);
    EXPECT_EQ(small->ANIMATION_SPEED + small->STEP_DURATION + small->MOVE_FACTOR, 0.0f)
        << "missing body values stay 0";
    EXPECT_EQ(npcs->getCusomerNum(), 2);
    // The load refills the same instance, so the pointer taken above stays valid. One customer row
    // replaces three rows: counts that were added up would read 3 and 1 instead of 1 and 0.
    fetchRows(API_MASTER_NPC, 10, {{{"NPC_ID", "7"}, {"BODY_DATA", "1"}}});
    EXPECT_EQ(npcs->getCusomerNum(), 1) << "the counts start again at each load";
    EXPECT_EQ(npcs->getMorvelNum(), 0);

    // Five digits are a minimum width, not a limit: 7 is padded to 00007, while 123456 keeps its
    // six digits.
    fetchRows(API_MASTER_GACHA, 5, {{{"GACHA_ID", "7"}}, {{"GACHA_ID", "123456"}}});
    EXPECT_STREQ(GachaMasterData::getInstance()->getDataFromID(7)->BANNER_FILE, "gacha_00007.png");
    EXPECT_STREQ(GachaMasterData::getInstance()->getDataFromID(123456)->BANNER_FILE, "gacha_123456.png");
}

TEST_F(MasterCatalogueTest, ItemCataloguesSortByLevelAndReloadsReplaceEverything) {
    // The levels arrive as 5, 1, 3, 1, and the table has to hold them as 1, 1, 3, 5. A position in
    // this table is therefore not the position in the reply.
    fetchRows(API_MASTER_AVATAR, 1,
              {{{"AVATAR_ID", "9101"}, {"LEVEL", "5"}},
               {{"AVATAR_ID", "9102"}, {"LEVEL", "1"}},
               {{"AVATAR_ID", "9103"}, {"LEVEL", "3"}},
               {{"AVATAR_ID", "9104"}, {"LEVEL", "1"}}});
    AvatarMasterData* parts = AvatarMasterData::getInstance();
    ASSERT_EQ(parts->size(), 4);
    const int levels[] = {1, 1, 3, 5};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(parts->getData(i)->LEVEL, levels[i]) << "position " << i << " after sorting by level";
    // The order of equal levels is left open, so the ids are compared as a sum. Of the four ids no
    // other pair adds up to 18206.
    EXPECT_EQ(parts->getData(0)->AVATAR_ID + parts->getData(1)->AVATAR_ID, 9102 + 9104)
        << "the two level-1 parts come first, in either order";
    EXPECT_EQ(parts->getData(3)->AVATAR_ID, 9101);

    // No script is set now, so the dev world's parts arrive. Part 9104 must be gone and part 1
    // present, both read through the pointer taken before the reload.
    fetch(API_MASTER_AVATAR);
    EXPECT_EQ(parts->getDataFromID(9104), nullptr) << "a second load replaces the whole table";
    EXPECT_NE(parts->getDataFromID(1), nullptr);
}

TEST_F(MasterCatalogueTest, TextFieldsAreParsed) {
    struct SpinCase {
        const char* text;
        int first;
        int second;
    };
    // The text is split at commas and the first two pieces are read as integers; further ones are
    // ignored. An empty piece keeps its place, so ",9" gives 0 and 9. Text that is no number reads
    // 0, and a number out of range stops at the nearest int limit.
    const SpinCase spins[] = {{"15,25", 15, 25},
                              {"15", 15, 0},
                              {"", 0, 0},
                              {",9", 0, 9},
                              {"1,2,3", 1, 2},
                              {"x,y", 0, 0},
                              {"99999999999,-99999999999", 2147483647, -2147483647 - 1}};
    for (const SpinCase& spin : spins) {
        SCOPED_TRACE(spin.text);
        // The same id is used each time, which works because every load replaces the table; the
        // lookup cannot find the row of the spin before.
        fetchRows(API_MASTER_ICE_RECIPE, 18, {{{"ICE_RECIPE_ID", "1"}, {"GOOD_SPIN", spin.text}}});
        const auto* recipe = IceRecipeMasterData::getInstance()->getDataFromID(1);
        ASSERT_NE(recipe, nullptr);
        EXPECT_EQ(recipe->GOOD_SPIN[0], spin.first);
        EXPECT_EQ(recipe->GOOD_SPIN[1], spin.second);
    }

    struct MorvelCase {
        const char* value;
        int id;
        int count;
    };
    // From 10000 on, the last two digits are the count and the rest is the id: 100105 / 100 = 1001
    // with remainder 5, and 10000 gives 100 and 0. Below that the value is the id itself and the
    // count is 0, which also holds for negative values. 9999 and 10000 stand on either side of the
    // border.
    const MorvelCase morvels[] = {
        {"9999", 9999, 0}, {"10000", 100, 0}, {"100105", 1001, 5}, {"0", 0, 0}, {"-5", -5, 0}};
    for (const MorvelCase& morvel : morvels) {
        SCOPED_TRACE(morvel.value);
        fetchRows(API_MASTER_SHOP_TEMPLATE, 16, {{{"LAYOUT_ID", "1"}, {"MORVEL_ID", morvel.value}}});
        const auto* layout = ShopTemplateMasterData::getInstance()->getDataFromID(1);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->MORVEL_ID, morvel.id);
        EXPECT_EQ(layout->MORVEL_NUM, morvel.count);
    }

    struct ChairCase {
        const char* text;
        int chairs;
    };
    // A piece counts as a chair when it is longer than five characters, contains a C and is not
    // the first. In the first text the opening piece is skipped, F0000 is too short and has no C,
    // and 0000C00001 counts. In the second, C0000 and C0001 have just five characters, and
    // F00000C0002 counts.
    const ChairCase chairs[] = {
        {"C000000000,F0000,0000C00001", 1},  // the first piece is never a chair
        {"1.2,C0000,C0001,F00000C0002", 1},  // five characters or fewer do not count
        {"1.2,F0000000000,C,,", 0},
        {"", 0},
    };
    for (const ChairCase& chair : chairs) {
        SCOPED_TRACE(chair.text);
        // The parser is called directly first and through the loader afterwards, so a failure
        // shows whether the counting or the loading is at fault.
        EXPECT_EQ(ShopTemplateMasterData::parseChairNum(chair.text), chair.chairs);
        fetchRows(API_MASTER_SHOP_TEMPLATE, 16, {{{"LAYOUT_ID", "1"}, {"LAYOUT_DATA", chair.text}}});
        EXPECT_EQ(ShopTemplateMasterData::getInstance()->getDataFromID(1)->CHAIR_NUM, chair.chairs)
            << "the loader counts the chairs of the layout text";
    }
    // A null text counts as a layout without chairs, the same as an empty one.
    EXPECT_EQ(ShopTemplateMasterData::parseChairNum(nullptr), 0);

    struct BodyCase {
        const char* text;
        int type;
        float values[4];
    };
    // The first number is the type, and the next four are the scale, the animation speed, the step
    // duration and the move factor. Numbers after the fifth are dropped. The fourth text holds
    // values that are not finite, one that does not fit a float (-1e40) and one that is no number;
    // each of them reads 0.
    const BodyCase bodies[] = {
        {"1,0.5", 1, {0.5f, 0, 0, 0}},
        {"2,1.25,0.8,1.0,0.5", 2, {1.25f, 0.8f, 1.0f, 0.5f}},
        {"2,1,1,1,1,9,9", 2, {1, 1, 1, 1}},
        {"1,nan,inf,-1e40,x", 1, {0, 0, 0, 0}},  // nothing but real numbers reaches a figure
        {"", 0, {0, 0, 0, 0}},
    };
    for (const BodyCase& body : bodies) {
        SCOPED_TRACE(body.text);
        // The struct starts zeroed, so a field that the text does not reach compares as 0 and not
        // as leftover stack content.
        _NPC_MASTER_DATA_PARAM npc = {};
        NPCMasterData::parseBodyData(&npc, body.text);
        EXPECT_EQ(npc.TYPE, body.type);
        // Listed in the order in which the numbers stand in the text, so position i here is number
        // i + 2 of the text.
        const float read[] = {npc.BODY_SCALE, npc.ANIMATION_SPEED, npc.STEP_DURATION, npc.MOVE_FACTOR};
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(read[i], body.values[i]) << "body value " << i;
    }
    // There is no result to compare: the call has to return without writing when it is given no
    // record.
    NPCMasterData::parseBodyData(nullptr, "1,1");
}

TEST_F(MasterCatalogueTest, RoutesKeepAtMostSixtyValuesAndAlwaysEnd) {
    // The text counts from 1 to one more than the limit, so each number is also its position. The
    // word at index 59 must then be 60, and 61 must not appear.
    std::string longRoute;
    for (int i = 1; i <= SHOP_MOVE_ROOT_VALUES + 1; ++i)
        longRoute += (i > 1 ? "," : "") + std::to_string(i);
    // Three cases in one load: a route that is too long, one with an empty piece, and one without
    // text, for which fetchRows() fills in "". With the closing record added by the loader this
    // makes four.
    fetchRows(API_GET_SHOP_ROOT, 63,
              {{{"LAYOUT_ID", "1"}, {"TYPE", "1"}, {"ROOT_DATA", longRoute}},
               {{"LAYOUT_ID", "1"}, {"TYPE", "2"}, {"ROOT_DATA", "4,,6"}},
               {{"LAYOUT_ID", "1"}, {"TYPE", "3"}}},
              "1");
    ShopMoveRootData* roots = ShopMoveRootData::getInstance();
    ASSERT_EQ(roots->size(), 4);
    const auto* full = roots->getData(0);
    EXPECT_EQ(full->ROOT_DATA[SHOP_MOVE_ROOT_VALUES - 1], SHOP_MOVE_ROOT_VALUES) << "the 60th value is kept";
    EXPECT_EQ(full->ROOT_DATA[SHOP_MOVE_ROOT_VALUES], SHOP_MOVE_ROOT_END)
        << "the 61st gives way to the marks";
    // Two marks follow even a full route, so the array needs room for two words more than
    // SHOP_MOVE_ROOT_VALUES.
    EXPECT_EQ(full->ROOT_DATA[SHOP_MOVE_ROOT_VALUES + 1], SHOP_MOVE_ROOT_END);
    // An empty piece is not skipped; it keeps its place as 0. Dropping it would pull the 6 forward
    // and change the meaning of every position after it.
    const int gap[] = {4, 0, 6, SHOP_MOVE_ROOT_END, SHOP_MOVE_ROOT_END};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(roots->getData(1)->ROOT_DATA[i], gap[i]) << "an empty piece reads 0; word " << i;
    EXPECT_EQ(roots->getData(2)->ROOT_DATA[0], SHOP_MOVE_ROOT_END)
        << "a route without text is only its marks";
    EXPECT_EQ(roots->getData(3)->LAYOUT_ID, SHOP_MOVE_ROOT_END);

    // Called directly, past the routing. The three routes of the load before are gone, but the
    // closing record is written again, so a reader looking for the mark still finds one.
    roots->loadData(nullptr);
    ASSERT_EQ(roots->size(), 1) << "a null reply leaves only the end-mark record";
    EXPECT_EQ(roots->getData(0)->LAYOUT_ID, SHOP_MOVE_ROOT_END);
}

TEST_F(MasterCatalogueTest, SlotLevelsAndBoosts) {
    SlotNumLevelMasterData* slots = SlotNumLevelMasterData::getInstance();
    // Two flavour rows at levels 1 and 4 and one row of a type that has no list. No boost row is
    // among them, so the next checks see the start values. They have to run before the first boost
    // row, because boosts survive later loads.
    fetchRows(API_MASTER_SLOT_NUM_LEVEL, 17,
              {{{"LEVEL", "1"}, {"TYPE", "1"}, {"SLOT_NUM", "2"}},
               {{"LEVEL", "4"}, {"TYPE", "1"}, {"SLOT_NUM", "3"}},
               {{"LEVEL", "1"}, {"TYPE", "7"}, {"SLOT_NUM", "9"}}});
    EXPECT_FLOAT_EQ(slots->getCreateIncreasePercent(), 2.0f) << "without boost rows the factors stay 2";
    EXPECT_FLOAT_EQ(slots->getPopularityIncreasePercent(), 2.0f);
    EXPECT_EQ(slots->getCreateIncreaseTicket(), 10) << "and the prices 10";
    EXPECT_EQ(slots->getPopularityIncreaseTicket(), 10);
    EXPECT_EQ(slots->getIceSlotInfo(), nullptr) << "no showcase rows arrived";
    // There are rows for levels 1 and 4. Asking for level 2 gives null and not the row of level 1,
    // so a caller has to ask for a level that has a row.
    EXPECT_EQ(slots->getFlavarSlotData(2), nullptr) << "no nearest-level fallback";
    ASSERT_NE(slots->getFlavarSlotData(4), nullptr);
    EXPECT_EQ(slots->getFlavarSlotData(4)->SLOT_NUM, 3);
    EXPECT_EQ(slots->getFlavarSlotInfo()->size(), 2) << "a type-7 row is ignored";
    // Loading this table also writes into GameManager. The flavour rows with SLOT_NUM 2 and 3 give
    // a default of 2 - 1 = 1 and a maximum of 3.
    const _USER_SLOT_INFO* defaults = GameManager::getInstance()->getDefaultSlotInfo();
    EXPECT_EQ(defaults->FLAVOR_SLOT, 1) << "the load recomputes the default slots: first SLOT_NUM 2, minus 1";
    EXPECT_EQ(defaults->FLAVOR_SLOT_MAX, 3);
    EXPECT_EQ(defaults->ICE_SLOT + defaults->ICE_SLOT_MAX, 0) << "a type without rows has none";

    // Types 5 and 6 are not slots but boosts. SLOT_NUM is read as a percentage, so 150 becomes 1.5
    // and 300 becomes 3.0, and REQUIRE_COIN becomes the ticket price.
    fetchRows(API_MASTER_SLOT_NUM_LEVEL, 17,
              {{{"LEVEL", "1"}, {"TYPE", "5"}, {"SLOT_NUM", "150"}, {"REQUIRE_COIN", "30"}},
               {{"LEVEL", "1"}, {"TYPE", "6"}, {"SLOT_NUM", "300"}, {"REQUIRE_COIN", "40"}}});
    EXPECT_FLOAT_EQ(slots->getCreateIncreasePercent(), 1.5f);
    EXPECT_FLOAT_EQ(slots->getPopularityIncreasePercent(), 3.0f);
    EXPECT_EQ(slots->getCreateIncreaseTicket(), 30);
    EXPECT_EQ(slots->getPopularityIncreaseTicket(), 40);
    EXPECT_EQ(slots->getFlavarSlotInfo(), nullptr) << "each load replaces the slot lists";

    // Lists and boosts follow different rules: this load has no boost row, so the factor 1.5 of
    // the load before is still there, while the slot lists were replaced.
    fetchRows(API_MASTER_SLOT_NUM_LEVEL, 17, {{{"LEVEL", "1"}, {"TYPE", "2"}, {"SLOT_NUM", "1"}}});
    EXPECT_FLOAT_EQ(slots->getCreateIncreasePercent(), 1.5f)
        << "boost values stay until a boost row changes them";

    // The highest value stands in the middle. Taking the last row would give 400, and taking the
    // first would give 0.
    fetchRows(
        API_MASTER_LEVELUP_EXP, 7,
        {{{"LEVEL", "1"}, {"EXP", "0"}}, {{"LEVEL", "2"}, {"EXP", "900"}}, {{"LEVEL", "3"}, {"EXP", "400"}}});
    EXPECT_EQ(LevelUPEXPMasterData::getInstance()->getMaxExp(), 900) << "the highest EXP, not the last";
    // The maximum starts from 0 at each load, so it neither keeps the 900 from before nor falls to
    // -5.
    fetchRows(API_MASTER_LEVELUP_EXP, 7, {{{"LEVEL", "1"}, {"EXP", "-5"}}});
    EXPECT_EQ(LevelUPEXPMasterData::getInstance()->getMaxExp(), 0) << "the ceiling starts again at each load";
}

TEST_F(MasterCatalogueTest, BoughtSlotsRaiseTheCountsOfThePlayerShown) {
    // Against a start count of 2, type 1 brings a higher number and type 2 a lower one. Types 7
    // and 0 lie on either side of the known types and bring 9, which would stand out in any field
    // it reached.
    const Records bought = {{{"RID", "12345"}, {"SLOT_TYPE", "1"}, {"SLOT_NUM", "4"}},
                            {{"RID", "12345"}, {"SLOT_TYPE", "2"}, {"SLOT_NUM", "1"}},
                            {{"RID", "12345"}, {"SLOT_TYPE", "7"}, {"SLOT_NUM", "9"}},
                            {{"RID", "12345"}, {"SLOT_TYPE", "0"}, {"SLOT_NUM", "9"}}};
    // The first four values are the current counts and the last four the maxima. Using 2 and 5
    // shows at once which half a wrong write has hit.
    const _USER_SLOT_INFO start = {2, 2, 2, 2, 5, 5, 5, 5};
    *UserData::getInstance()->getSlotInfo() = start;
    *FriendDetailData::getInstance()->getSlotInfo() = start;

    // The bought number is compared with the current count and the larger one stays: flavour goes
    // from 2 to 4, while ice stays at 2 because 1 was bought.
    fetchRows(API_GET_SLOT_ADD, 51, bought);
    const _USER_SLOT_INFO& own = *UserData::getInstance()->getSlotInfo();
    EXPECT_EQ(own.FLAVOR_SLOT, 4) << "a bought flavour slot raises the count";
    EXPECT_EQ(own.ICE_SLOT, 2) << "a lower bought count never lowers one";
    EXPECT_EQ(own.TOPPING_SLOT, 2);
    EXPECT_EQ(own.ICE_FLAVOR_SLOT, 2);
    EXPECT_EQ(own.FLAVOR_SLOT_MAX, 5) << "types 0 and 7 touch nothing, the maxima included";
    // Both records started with the same values, so an untouched 2 here proves that the load wrote
    // to the player's record and not to this one.
    EXPECT_EQ(FriendDetailData::getInstance()->getSlotInfo()->FLAVOR_SLOT, 2)
        << "no visit: the friend's stay";

    *UserData::getInstance()->getSlotInfo() = start;
    // The flag decides which record the next load changes. The player's counts were put back to
    // the start values just before, so a write to the wrong record would show as 4 instead of 2.
    GameManager::getInstance()->setFriendFlag();
    fetchRows(API_GET_SLOT_ADD, 51, bought);
    const _USER_SLOT_INFO& visited = *FriendDetailData::getInstance()->getSlotInfo();
    EXPECT_EQ(visited.FLAVOR_SLOT, 4) << "during a visit: the friend's";
    // During a visit the record is first set to the default slots, and the larger number is taken
    // after that. No slot levels were loaded in this test, so the defaults are 0: flavour becomes
    // 4, ice becomes 1, and the maxima end at 0 instead of the earlier 5.
    EXPECT_EQ(visited.ICE_SLOT, 1)
        << "raised from the defaults (none loaded: 0), not from the last friend's 2";
    EXPECT_EQ(visited.FLAVOR_SLOT_MAX, 0);
    EXPECT_EQ(UserData::getInstance()->getSlotInfo()->FLAVOR_SLOT, 2) << "and the player's stay";
}

// Replies that do not fit their table: every loader fed every other catalogue's records, records with
// unknown and oversized values, and empty replies. Nothing may crash or write past a field.
TEST_F(MasterCatalogueTest, LoadersSurviveRepliesThatDoNotFit) {
    // Each entry calls one loader directly, without the routing, which would pass a table just its
    // own replies. A new table needs a line here to be covered by this test.
    const std::vector<std::function<void(ReceiveData*)>> loaders = {
        [](ReceiveData* r) { IcecupMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { ToppingMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { IceRecipeMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { IceRecipeTypeData::getInstance()->loadData(r); },
        [](ReceiveData* r) { SynthRecipeMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { IceNameMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { IceFlavorMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { AvatarMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { AvatarCategoryMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { DecoMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { ShopTemplateMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { ShopDecoRelationData::getInstance()->loadData(r); },
        [](ReceiveData* r) { UserShopRectData::getInstance()->loadData(r); },
        [](ReceiveData* r) { ShopMoveRootData::getInstance()->loadData(r); },
        [](ReceiveData* r) { UserDecoGroupData::getInstance()->loadData(r); },
        [](ReceiveData* r) { NPCMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { NPCWeightMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { SlotNumLevelMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { LevelUPEXPMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { UserSlotAddData::getInstance()->loadData(r); },
        [](ReceiveData* r) { MissionMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { MissionItemMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { MissionClearProvMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { RankingMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { RankingItemMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { GachaMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { EventBannerMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { TelopMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { TicketItemMasterData::getInstance()->loadData(r); },
        [](ReceiveData* r) { BuildVersionData::getInstance()->loadData(r); },
        [](ReceiveData* r) { JudgeMasterData::getInstance()->loadData(r); },
    };

    // Every long text and every integer at its extremes, under every key any table reads.
    const std::string longText(5000, 'C');
    std::map<std::string, std::string> extreme;
    for (const char* key : {"ICE_CUP_ID",  "TOPPING_ID",  "ICE_RECIPE_ID",   "LEVEL",         "NAME",
                            "CAPTION",     "NORMAL_SPIN", "GOOD_SPIN",       "EXCELENT_SPIN", "MORVEL_ID",
                            "LAYOUT_DATA", "BODY_DATA",   "ROOT_DATA",       "TYPE",          "SLOT_NUM",
                            "EXP",         "GACHA_ID",    "DESCRIPTION",     "ITEM_CORD",     "HINT",
                            "URL",         "TITLE",       "CLEAR_PROVISION", "UNKNOWN_KEY"})
        extreme[key] = longText;
    // Four records: long texts everywhere, integers out of range, lists of odd pieces (3000 commas
    // make 3001 empty ones), and one without a single key. Their order matters, since the checks
    // further down read positions 0 and 1.
    const Records odd = {
        extreme,
        {{"MORVEL_ID", "-99999999999"}, {"GACHA_ID", "-2147483648"}, {"TYPE", "99999999999"}},
        {{"BODY_DATA", "1,nan,inf,-1e40,x"}, {"ROOT_DATA", std::string(3000, ',')}},
        {}};
    // The replies are kept so that each can be passed to all the loaders afterwards. Fetching them
    // already loads their own tables once; the loop below is what brings them to the others.
    std::vector<std::unique_ptr<ReceiveData>> replies;
    for (const int api : {API_MASTER_ICECUP, API_MASTER_TELOP, API_MASTER_JUDGE, API_MASTER_SHOP_TEMPLATE,
                          API_MASTER_NPC, API_MASTER_AVATAR_CATEGORY})
        replies.push_back(fetch(api));
    // Sent without filling up the keys, so these records have shifted slots in addition to their
    // odd values.
    for (const int api : {API_MASTER_ICE_RECIPE, API_MASTER_SHOP_TEMPLATE, API_MASTER_NPC, API_MASTER_GACHA,
                          API_MASTER_SLOT_NUM_LEVEL})
        replies.push_back(fetchScripted(api, odd));
    replies.push_back(std::make_unique<ReceiveData>());  // no records at all

    // Nothing is compared inside the loop. The test passes this part by reaching its end, with
    // each loader having seen each of the replies.
    for (std::size_t n = 0; n < replies.size(); ++n)
        for (const auto& load : loaders) {
            load(replies[n].get());
            // A null reply comes right after a real one, so each loader meets it with a table that
            // may already hold rows.
            load(nullptr);
        }

    // The oversized values were cut to their fields and the lookups still answer.
    fetchRows(API_MASTER_ICE_RECIPE, 18, odd);
    const auto* recipe = IceRecipeMasterData::getInstance()->getData(0);
    ASSERT_NE(recipe, nullptr);
    // One less than the field's size, because the last byte holds the terminating zero. The loader
    // has to write it even when the text is cut.
    EXPECT_EQ(std::string(recipe->NAME).size(), sizeof(recipe->NAME) - 1)
        << "a long name is cut to its field";
    fetchRows(API_MASTER_SHOP_TEMPLATE, 16, odd);
    // -99999999999 stops at the lowest int. Being below 10000, it is not split into id and count,
    // so the limit itself can be read here.
    EXPECT_EQ(ShopTemplateMasterData::getInstance()->getData(1)->MORVEL_ID, -2147483647 - 1)
        << "an integer beyond the range saturates";
    fetchRows(API_MASTER_GACHA, 5, odd);
    // The lowest int has the longest text an id can have, eleven characters with its sign. The
    // name field needs room for 21 characters and the terminating zero.
    EXPECT_STREQ(GachaMasterData::getInstance()->getData(1)->BANNER_FILE, "gacha_-2147483648.png");

    // An empty reply is not routed: the loaded table stays as it was.
    fetch(API_MASTER_JUDGE);
    const int judges = JudgeMasterData::getInstance()->size();
    ASSERT_GT(judges, 0);
    devserver::Script empty;
    // This sets the answer's list itself to an empty one. fetch() still expects it to decode and
    // to carry the right api number, so an empty list counts as a valid answer.
    empty.param = "[]";
    server->script(API_MASTER_JUDGE, empty);
    fetch(API_MASTER_JUDGE);
    EXPECT_EQ(JudgeMasterData::getInstance()->size(), judges) << "an empty list changes no table";
}

TEST_F(MasterCatalogueTest, TitleReturnDeletesTheCataloguesButKeepsTheLayoutTables) {
    // Six loads for the two groups: cups, slot levels and shop rectangles go at the title return,
    // while blend recipes, hints and decorations stay.
    fetch(API_MASTER_ICECUP);
    fetch(API_MASTER_SYNTH_RECIPE);
    fetch(API_MASTER_TELOP);
    fetch(API_MASTER_SLOT_NUM_LEVEL);
    fetch(API_DECO_MASTER_SELECT, "1");
    fetch(API_GET_SHOP_RECT, "1");
    DataManager::DestoryData();
    // hasInstance() looks without creating anything. getInstance() would make a new empty table
    // and so hide whether the old one was deleted.
    EXPECT_FALSE(IcecupMasterData::hasInstance()) << "the cups are deleted at the title";
    EXPECT_EQ(SlotNumLevelMasterData::getInstance()->getFlavarSlotInfo(), nullptr);
    EXPECT_FALSE(UserShopRectData::hasInstance()) << "the shop rectangles are the player's";
    // For the tables that stay, getInstance() is enough: had the table been deleted, it would come
    // back empty and its size would be 0.
    EXPECT_GT(SynthRecipeMasterData::getInstance()->size(), 0) << "the blend recipes stay";
    EXPECT_GT(TelopMasterData::getInstance()->size(), 0) << "the hints stay";
    EXPECT_GT(DecoMasterData::getInstance()->size(), 0)
        << "a layout's decorations stay until their next load";
}

}  // namespace
