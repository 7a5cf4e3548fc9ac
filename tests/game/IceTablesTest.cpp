// Showcase and stock: the three ice replies split between them (and into a visited friend's showcase),
// out-of-range slots and positions, the start-up repair check, moves and the placement saves' bodies.
#include <algorithm>
#include <string>

#include "data/FriendDetailData.h"
#include "data/FriendIceData.h"
#include "data/UserData.h"
#include "data/UserIceData.h"
#include "data/UserIceStockData.h"
#include "network/ServerAPI.h"
#include "tests/game/support/PlayerTablesFixture.h"

namespace {

using namespace playertables;

// Flavour slots 1/3, showcase 2/4, toppings 2/3, flavour positions 2/3.
constexpr _USER_SLOT_INFO PLAYER_SLOTS = {1, 2, 2, 2, 3, 4, 3, 3};

// A 3080 record with every key of its list.
std::map<std::string, std::string> iceRecord(int id, int slot, int state, int num = 1) {
    // The slot and state arguments decide where the ice ends up: iceRecord(10, 1, 1) is an ice for
    // showcase slot 1, iceRecord(20, 0, 0) one for the stock. The remaining number fields are a
    // fixed 1, so a test that has to tell fields apart writes its record out by hand.
    return {{"ID", std::to_string(id)},
            {"NAME", "n"},
            {"SUB_NAME", "s"},
            {"SLOT_NUM", std::to_string(slot)},
            {"NUM", std::to_string(num)},
            {"CUP_ID", "1"},
            {"DELICIOUS", "1"},
            {"PRICE", "1"},
            {"EXP", "1"},
            {"STATE", std::to_string(state)}};
}

// A 3090 record with every key of its list.
std::map<std::string, std::string> flavorRecord(int ice, int flavor, int position) {
    // The position argument goes out as SLOT_NUM and becomes the index in the ice's flavour array:
    // flavorRecord(3, 7, 2) is read back as flavor[2].FLAVOR_ID == 7.
    return {{"ICE_ID", std::to_string(ice)},
            {"FLAVOR_ID", std::to_string(flavor)},
            {"ANGLE", "0"},
            {"Z_ORDER", "0"},
            {"X_POS", "0"},
            {"Y_POS", "0"},
            {"SLOT_NUM", std::to_string(position)}};
}

// The showcase and the stock are singletons filled from the same API_GET_ICE_DATA reply, so the
// tests here read through the fixture and then look at both tables. The slot counts have to be in
// place before a read, because they decide which slots and positions of a reply are accepted.
class IceTablesTest : public PlayerTablesFixture {
protected:
    void SetUp() override {
        PlayerTablesFixture::SetUp();
        srand48(1134);
        // The first four values are the counts in use and the last four their maxima. Several
        // tests depend on the gap between them: two showcase slots are in use, yet the array has
        // four.
        setSlotInfo(PLAYER_SLOTS);
    }
    // The ices have to come first. A placement is attached by looking up its ICE_ID among the ices
    // already loaded and is dropped when there is none, so reading the flavours before the ices
    // would lose them.
    void loadAll() {
        read(API_GET_ICE_DATA);
        read(API_GET_ICE_FLAVOR_DATA);
        read(API_GET_ICE_TOPPING_DATA);
    }
    UserIceData* showcase() { return UserIceData::getInstance(); }
    UserIceStockData* stock() { return UserIceStockData::getInstance(); }
};

TEST_F(IceTablesTest, WorldIcesSplitIntoShowcaseAndStockWithTheirPlacements) {
    loadAll();
    EXPECT_EQ(showcase()->getLoadFlags(), UserIceDataBase::LOAD_COMPLETE);
    // The ice is on sale in slot 0. The pointer is asserted before its fields are read, because
    // getDataFromSlot gives null for a slot outside the array.
    const _USER_ICE_DATA_PARAM* onSale = showcase()->getDataFromSlot(0);
    ASSERT_NE(onSale, nullptr);
    EXPECT_EQ(onSale->ID, 501);
    EXPECT_STREQ(onSale->NAME, "Sweet Cloud");
    EXPECT_STREQ(onSale->SUB_NAME, "Vanilla");
    EXPECT_EQ(onSale->PRICE, 120);
    // flavor and topping are pointers that stay null until a placement arrives for the ice, so a
    // non-null array already shows that the later replies found ice 501.
    ASSERT_NE(onSale->flavor, nullptr);
    EXPECT_EQ(onSale->flavor[0].FLAVOR_ID, 1);
    EXPECT_EQ(onSale->flavor[0].Y_POS, 10);
    ASSERT_NE(onSale->topping, nullptr);
    EXPECT_EQ(onSale->topping[0].ANGLE, 15);
    EXPECT_EQ(showcase()->getTotalIceNumber(), 5);
    ASSERT_EQ(stock()->size(), 1) << "the STATE 0 ice goes to the stock only";
    EXPECT_EQ(stock()->getDataFromId(502)->CUP_ID, 2);
    EXPECT_NE(stock()->getDataFromId(502)->flavor, nullptr) << "the stock takes its ice's placements";
    EXPECT_EQ(showcase()->getDataFromIceId(502), nullptr);
}

TEST_F(IceTablesTest, BadSlotsPositionsAndMissingKeysAreIgnored) {
    // The first two records have STATE 1 but slots 9 and -1, which do not fit the showcase's 0 to
    // 3. The third is well formed, and its numbers 3 to 8 differ from field to field, so a shift
    // by one would show. The fourth shows that values are taken by place: 0, 2, 1, 1, 1, 1 fill
    // SLOT_NUM, NUM, CUP_ID, DELICIOUS, PRICE and EXP, and nothing is left for STATE.
    script(API_GET_ICE_DATA, 30,
           {iceRecord(1, 9, 1),
            iceRecord(2, -1, 1),
            {{"ID", "3"},
             {"NAME", "e"},
             {"SUB_NAME", "f"},
             {"SLOT_NUM", "1"},
             {"NUM", "4"},
             {"CUP_ID", "5"},
             {"DELICIOUS", "6"},
             {"PRICE", "7"},
             {"EXP", "8"},
             {"STATE", "1"}},
            // without SLOT_NUM, NUM's value 0 takes the slot and STATE's slot stays 0: a stock ice
            {{"ID", "4"},
             {"NAME", "g"},
             {"SUB_NAME", "h"},
             {"NUM", "0"},
             {"CUP_ID", "2"},
             {"DELICIOUS", "1"},
             {"PRICE", "1"},
             {"EXP", "1"},
             {"STATE", "1"}}});
    read(API_GET_ICE_DATA);
    // EXP is checked as well as ID because it stands near the end of the record: 8 there means
    // that the fields before it were lined up too.
    EXPECT_EQ(showcase()->getDataFromSlot(1)->ID, 3);
    EXPECT_EQ(showcase()->getDataFromSlot(1)->EXP, 8);
    // The valid range is 0 to 3, the maximum and not the two slots in use. Both ends are tried,
    // one step below and one step past.
    EXPECT_EQ(showcase()->getDataFromSlot(-1), nullptr);
    EXPECT_EQ(showcase()->getDataFromSlot(4), nullptr) << "slot 4 is past the array of 4";
    ASSERT_EQ(stock()->size(), 1)
        << "the record without SLOT_NUM shifts STATE's value away and lands in stock";
    EXPECT_EQ(stock()->getData(0)->ID, 4);
    EXPECT_EQ(stock()->getData(0)->NUM, 2) << "NUM reads CUP_ID's value moved up by the missing key";

    // Position 2 is the last of the three possible ones and is kept although two are in use;
    // position 3 is past the maximum. The other two records name no loaded ice: 77 is unknown, and
    // 0 is the ID that an empty showcase slot holds, so a plain search by id would match slot 0.
    script(API_GET_ICE_FLAVOR_DATA, 31,
           {flavorRecord(3, 7, 2), flavorRecord(3, 8, 3), flavorRecord(0, 9, 0), flavorRecord(77, 9, 0)});
    read(API_GET_ICE_FLAVOR_DATA);
    const _USER_ICE_DATA_PARAM* ice = showcase()->getDataFromSlot(1);
    ASSERT_NE(ice->flavor, nullptr);
    EXPECT_EQ(ice->flavor[2].FLAVOR_ID, 7);
    EXPECT_EQ(showcase()->getDataFromSlot(0)->flavor, nullptr)
        << "a placement with ICE_ID 0 must not attach to an empty slot";
    EXPECT_EQ(stock()->getData(0)->flavor, nullptr) << "placements of unknown ices are dropped";
}

TEST_F(IceTablesTest, RepairCheckCancelsHalfSavedIcesAndEmptySlots) {
    // Ice 10 goes to showcase slot 1, ices 20 and 21 to the stock. Just ice 21 gets a flavour
    // placement, which makes 10 and 20 the half-saved ones. Showcase slot 0 is in use but gets no
    // ice.
    script(API_GET_ICE_DATA, 30, {iceRecord(10, 1, 1), iceRecord(20, 0, 0), iceRecord(21, 0, 0, 2)});
    script(API_GET_ICE_FLAVOR_DATA, 31, {flavorRecord(21, 3, 0)});
    // The topping record has ICE_ID -1 and so matches no ice. The reply is still needed, since the
    // check refuses to run until the ices, flavours and toppings have been read.
    script(API_GET_ICE_TOPPING_DATA, 32, {{{"ICE_ID", "-1"}, {"TOPPING_ID", "0"}, {"SLOT_NUM", "-1"}}});
    loadAll();
    server->clearLog();
    // Each table checks its own ices, so both calls are needed to get the full list of cancels.
    // The showcase walks its two slots in use: slot 0 is empty and sends id 0, slot 1 holds ice 10
    // without placements. Slots 2 and 3 are empty as well but not in use, which is why the list
    // has a single "0".
    ASSERT_TRUE(showcase()->checkLoadIceData());
    stock()->checkLoadIceData();
    ASSERT_TRUE(settle());
    std::vector<std::string> cancelled;
    for (const devserver::LogEntry& e : server->requests(API_CANCEL_ICE_DATA))
        cancelled.push_back(e.update);
    // Sorted so that the comparison does not depend on the order in which the requests were
    // logged. The ids are strings, and "0", "10", "20" is their order as text too.
    std::sort(cancelled.begin(), cancelled.end());
    EXPECT_EQ(cancelled, (std::vector<std::string>{"0", "10", "20"}))
        << "the empty slot 0 goes out as id 0, then the showcase ice and the stock ice without placements";
    EXPECT_EQ(showcase()->getLoadFlags(), UserIceDataBase::LOAD_CHECKED);
    // The two tables drop an ice differently. A showcase slot stays readable and its record goes
    // back to ID 0, while the stock gets shorter, here from two ices to one.
    EXPECT_EQ(showcase()->getDataFromSlot(1)->ID, 0) << "the half-saved showcase ice is dropped";
    ASSERT_EQ(stock()->size(), 1);
    EXPECT_EQ(stock()->getData(0)->ID, 21) << "the stock ice with placements stays";
}

TEST_F(IceTablesTest, IncompleteLoadFailsTheCheck) {
    // One reply of three leaves the load flags short of LOAD_COMPLETE, and the check then returns
    // false. Running it at this point would take ices whose placements have yet to arrive for
    // half-saved ones.
    read(API_GET_ICE_DATA);
    EXPECT_FALSE(showcase()->checkLoadIceData()) << "without the placement replies the load is incomplete";
}

TEST_F(IceTablesTest, FriendVisitFillsTheFriendShowcaseWithItsOwnCounts) {
    // The player's own tables are filled first, so that the last two expectations have something
    // that the friend's reply could overwrite.
    loadAll();
    *FriendDetailData::getInstance()->getSlotInfo() = {1, 1, 1, 1, 1, 2, 1, 1};
    // The flag decides which showcase the next ice reply fills, so it has to be set around the
    // whole read. It comes off again straight after, since a later read would otherwise go to the
    // friend's table. Slot 1 is the last one that fits the friend's maximum of 2.
    GameManager::getInstance()->setFriendFlag();
    script(API_GET_ICE_DATA, 30, {iceRecord(800, 1, 1, 9)});
    read(API_GET_ICE_DATA);
    GameManager::getInstance()->removeFriendFlag();
    EXPECT_EQ(FriendIceData::getInstance()->getSlotNumMax(), 2)
        << "the visited showcase takes the friend's counts";
    EXPECT_EQ(FriendIceData::getInstance()->getDataFromSlot(1)->ID, 800);
    EXPECT_EQ(showcase()->getDataFromSlot(0)->ID, 501) << "the player's showcase is left as it was";
    EXPECT_EQ(stock()->size(), 1) << "and so is the stock";
}

TEST_F(IceTablesTest, MovesAndSavesSendTheirBodies) {
    loadAll();
    // Zeroed first, so the values in the expected body that are not set below can be told from
    // those that are. The comma inside the name goes into the comma-separated body unchanged.
    _USER_ICE_DATA_PARAM made = {};
    std::snprintf(made.NAME, sizeof(made.NAME), "%s", "Mint, Choc");
    std::snprintf(made.SUB_NAME, sizeof(made.SUB_NAME), "%s", "Dream");
    made.NUM = 4;
    made.CUP_ID = 2;
    made.DELICIOUS = 30;
    made.PRICE = 200;
    made.EXP = 15;
    made.ID = 600;
    // The stock keeps its own copy. The placements below are therefore written to the record that
    // getDataFromId returns and not to made, whose arrays stay null.
    stock()->addIceData(&made);
    _USER_ICE_DATA_PARAM* added = stock()->getDataFromId(600);
    ASSERT_NE(added, nullptr);
    ASSERT_NE(added->flavor, nullptr) << "a stocked copy gets placement arrays";
    // The fields follow the order of a placement record: ICE_ID, FLAVOR_ID, ANGLE, Z_ORDER, X_POS,
    // Y_POS, SLOT_NUM. ICE_ID and SLOT_NUM are left 0 on purpose: the save has to fill in the
    // first and take the position from the array index.
    added->flavor[0] = {0, 5, 10, 1, 3, 4, 0};
    added->flavor[2] = {0, 6, 20, 2, 5, 6, 0};  // position 2 lies beyond the two in use
    added->flavor[1] = {0, 7, 30, 3, 7, 8, 0};
    added->topping[1] = {0, 9, 2, 45, 3, 11, 12, 0};
    // The last two strings are the request's update and where parts. A placement body holds the
    // ice id and then one list per field, each value followed by an underscore. Flavours 5 and 7
    // at positions 0 and 1 give "5_7_" for the ids and "0_1_" for the positions, and position 2 is
    // left out because two are in use. The topping body starts at position 1, as position 0 has no
    // topping.
    expectRequests({
        {"new ice", [&] { stock()->saveIceDataFromParam(&made, 0); }, API_SAVE_ICE_DATA,
         "Mint, Choc,Dream,-1,4,2,30,0,200,15,0", ""},
        {"flavour placements", [&] { stock()->saveIceFlavorData(600); }, API_SAVE_ICE_FLAVOR_DATA,
         "600,5_7_,10_30_,1_3_,3_7_,4_8_,0_1_", ""},
        {"topping placements", [&] { stock()->saveIceToppingData(600); }, API_SAVE_ICE_TOPPING_DATA,
         "600,9_,2_,45_,3_,11_,12_,1_", ""},
        {"on sale", [&] { showcase()->addFromStock(1, stock()->getDataFromId(502)); }, API_ADD_ICE_FROM_STOCK,
         "1,1", "0,502"},
        {"cancel", [&] { showcase()->cancelIceData(7); }, API_CANCEL_ICE_DATA, "7", ""},
    });
    EXPECT_EQ(added->flavor[0].ICE_ID, 600) << "the save stamps the ice id on its used positions";
    EXPECT_EQ(showcase()->getDataFromSlot(1)->flavor[0].FLAVOR_ID, 2)
        << "the showcase copy keeps the placements";
    // Of these three calls the first finds something. Index 5 is past the end and id 12345 is
    // unknown, so both leave the list alone. The one ice left is 502: addFromStock copies it into
    // the showcase and does not take it out of the stock.
    stock()->removeStockFromId(600);
    stock()->removeStockFromIndex(5);
    stock()->removeStockFromId(12345);
    EXPECT_EQ(stock()->getIndexFromId(600), -1);
    EXPECT_EQ(stock()->size(), 1);
    // Ice 502 moves for good here. The server applied the addition request, so its next reply
    // lists the ice in slot 1, and both tables are rebuilt from that.
    read(API_GET_ICE_DATA);
    EXPECT_EQ(showcase()->getDataFromSlot(1)->ID, 502) << "a later read finds the ice in showcase slot 1";
    EXPECT_EQ(stock()->getDataFromId(502), nullptr) << "and no longer in the stock";

    // The limit itself is allowed: with a maximum of 4, the count 5 is refused and the old 2
    // stays, while 4 is taken.
    showcase()->setIceSlotNum(5);
    EXPECT_EQ(showcase()->getSlotNum(), 2) << "a count above the maximum is not taken";
    showcase()->setIceSlotNum(4);
    EXPECT_EQ(showcase()->getSlotNum(), 4);
    // A slot outside the array, a null record and a null stock ice. No expectation follows; the
    // calls just have to return.
    showcase()->setIceData(9, &made);
    showcase()->setIceData(0, nullptr);
    showcase()->addFromStock(0, nullptr);
}

}  // namespace
