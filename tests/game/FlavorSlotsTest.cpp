// Flavour slots: the slot reply with a shifted record and slots out of range, completion from the
// virtual clock, the bounds of the slot lookups, and the bodies of the five slot requests.
#include <ctime>
#include <string>

#include "data/UserData.h"
#include "data/UserFlavorData.h"
#include "engine/base/Clock.h"
#include "network/ServerAPI.h"
#include "tests/game/support/PlayerTablesFixture.h"

namespace {

using namespace playertables;

// Builds one record of the slot reply as column name and text. The creation date lies 600 seconds
// before the completion, so every record describes a ten-minute batch; the other values are fixed
// so that the tests can look for them.
std::map<std::string, std::string> slotRecord(int recipe, int slot, long completion,
                                              const char* name = "Mint") {
    return {{"ICE_RECIPE_ID", std::to_string(recipe)},
            {"NAME", name},
            {"SLOT_NUM", std::to_string(slot)},
            {"NUM", "4"},
            {"RECIPE_NO", "3"},
            {"TIME_SAVE_NUM", "1"},
            {"TIME_SAVE_TIME", "60"},
            {"TIME_SAVE_UPDATE_DATE", "100"},
            {"CREATE_DATE", std::to_string(completion - 600)},
            {"COMPLETION_DATE", std::to_string(completion)}};
}

// The tests work on the one UserFlavorData behind slots(): read() fills it from the server's
// reply, script() puts a prepared reply in place first, and the save methods build their requests
// from what the slots hold at that moment.
class FlavorSlotsTest : public PlayerTablesFixture {
protected:
    void SetUp() override {
        PlayerTablesFixture::SetUp();
        srand48(1135);
        // Two flavour slots in use out of three.
        *UserData::getInstance()->getSlotInfo() = {2, 1, 1, 1, 3, 2, 2, 2};
    }
    UserFlavorData* slots() { return UserFlavorData::getInstance(); }
};

TEST_F(FlavorSlotsTest, SlotsLoadByTheirNumberAndCompleteByTheClock) {
    // Read once, so that slot 0 completes exactly at this second and tests the boundary: a
    // completion time equal to the clock already counts as done.
    const long now = static_cast<long>(engine::Clock::seconds());
    std::map<std::string, std::string> shifted = slotRecord(9, 2, now + 60);
    // With one column missing, the values behind it move up by one, so RECIPE_NO receives the 1
    // meant for TIME_SAVE_NUM instead of its own 3.
    shifted.erase("RECIPE_NO");
    // Besides slots 0 to 2 the reply names 3 and -1, so loading also meets numbers on both sides
    // of the array of three.
    script(API_GET_USER_FLAVOR, 29,
           {slotRecord(7, 0, now), slotRecord(8, 1, now + 3600), shifted, slotRecord(6, 3, now),
            slotRecord(6, -1, now)});
    read(API_GET_USER_FLAVOR);
    const _USER_FLAVOR_DATA_PARAM* done = slots()->getDataFromSlotNum(0);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->ICE_RECIPE_ID, 7);
    EXPECT_STREQ(done->NAME, "Mint");
    EXPECT_EQ(done->RECIPE_NO, 3);
    EXPECT_EQ(done->TIME_SAVE_TIME, 60);
    EXPECT_TRUE(done->complete) << "a completion time equal to the clock is complete";
    EXPECT_FALSE(slots()->getDataFromSlotNum(1)->complete) << "an hour ahead it is still making";
    EXPECT_EQ(slots()->getDataFromSlotNum(2), nullptr) << "slot 2 is beyond the two in use";
    // Raises the count from two to three without another read, so the record found next must have
    // been stored while its slot was not yet in use.
    slots()->setSlotNum(3);
    const _USER_FLAVOR_DATA_PARAM* third = slots()->getDataFromSlotNum(2);
    ASSERT_NE(third, nullptr) << "the array keeps the maximum size when a slot is added";
    EXPECT_EQ(third->RECIPE_NO, 1) << "without RECIPE_NO the next value moves up into its slot";
    EXPECT_EQ(slots()->getDataFromSlotNum(-1), nullptr);
    EXPECT_EQ(slots()->getDataFromSlotNum(3), nullptr) << "slot 3 lies beyond the array of three";
    slots()->setSlotNum(4);
    // The refused 4 leaves the 3 set before it, instead of being cut down or clearing the count.
    EXPECT_EQ(slots()->getSlotNum(), 3) << "a count above the maximum is not taken";
}

TEST_F(FlavorSlotsTest, RequestsCarryTheSlotsValues) {
    read(API_GET_USER_FLAVOR);  // the world's slot 0: Vanilla, recipe 1
    ASSERT_EQ(slots()->getDataFromSlotNum(0)->ICE_RECIPE_ID, 1);
    _USER_FLAVOR_DATA_PARAM* second = slots()->getDataFromSlotNum(1);
    ASSERT_NE(second, nullptr);
    // Fills slot 1 by hand, because saveFlavor takes only the slot and the number of units and
    // sends the rest from the slot itself.
    second->ICE_RECIPE_ID = 2;
    std::snprintf(second->NAME, sizeof(second->NAME), "%s", "Choco");
    second->CREATE_DATE = 1767225600;
    second->COMPLETION_DATE = 1767226200;
    second->TIME_SAVE_NUM = 2;
    second->TIME_SAVE_TIME = 90;
    // Each entry holds a label, the call, the API and the two request parts expected, update and
    // where. The start sends recipe 2, slot 1, the name, the 6 passed in and both dates.
    expectRequests({
        {"start", [&] { slots()->saveFlavor(1, 6); }, API_SAVE_FLAVOR, "2,1,Choco,6,1767225600,1767226200",
         ""},
        {"finish at once", [&] { slots()->saveFlavorComp(1, 5); }, API_SAVE_FLAVOR_COMP, "1,5", ""},
        {"collect", [&] { slots()->saveFlavorGet(0); }, API_SAVE_FLAVOR_GET, "0,1", ""},
        {"discard", [&] { slots()->saveFlavorDelete(1); }, API_SAVE_FLAVOR_DELETE, "1", ""},
    });
    // The 1 picks the slot and travels as the where part, and the 4 is the last field. The 30
    // appears nowhere: the request carries the slot's stored 2 and 90.
    slots()->saveTimeSaving(1, 30, 4);
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->last(API_SAVE_TIME_SAVING)->update,
              "2,90," + std::to_string(second->TIME_SAVE_UPDATE_DATE) + ",4")
        << "the time saving sends the time it stored, not the seconds saved";
    EXPECT_EQ(server->last(API_SAVE_TIME_SAVING)->where, "1");
    // Cleaning sets the recipe to 0 but keeps the slot usable, so collecting it still sends a
    // request, now with recipe 0.
    slots()->cleanFlavorSlot(0);
    EXPECT_EQ(slots()->getDataFromSlotNum(0)->ICE_RECIPE_ID, 0);
    expectRequests(
        {{"collect a cleaned slot", [&] { slots()->saveFlavorGet(0); }, API_SAVE_FLAVOR_GET, "0,0", ""}});
    // Slot 2 lies inside the array of three but beyond the two in use, so it is the count that
    // bounds a save and not the array's size.
    expectNothingSent(
        API_SAVE_FLAVOR, [&] { slots()->saveFlavor(2, 1); }, "a slot beyond the count sends nothing");
    expectNothingSent(
        API_SAVE_FLAVOR_GET, [&] { slots()->saveFlavorGet(-1); }, "nor does a negative slot");
}

// A round trip through the server: start a batch, forget it locally, read it back.
TEST_F(FlavorSlotsTest, AStartedBatchIsWhatALaterReadFinds) {
    read(API_GET_USER_FLAVOR);
    _USER_FLAVOR_DATA_PARAM* second = slots()->getDataFromSlotNum(1);
    second->ICE_RECIPE_ID = 3;
    std::snprintf(second->NAME, sizeof(second->NAME), "%s", "Berry");
    second->CREATE_DATE = 1767225600;
    second->COMPLETION_DATE = 1767229200;
    slots()->saveFlavor(1, 8);
    ASSERT_TRUE(settle());
    // Wipes the local copy, so the recipe, name and number checked below can only come from the
    // second read.
    slots()->cleanFlavorSlot(1);
    read(API_GET_USER_FLAVOR);
    EXPECT_EQ(slots()->getDataFromSlotNum(1)->ICE_RECIPE_ID, 3) << "the server keeps the started batch";
    // The 8 was only passed to saveFlavor and never written into the slot by this test.
    EXPECT_EQ(slots()->getDataFromSlotNum(1)->NUM, 8);
    EXPECT_STREQ(slots()->getDataFromSlotNum(1)->NAME, "Berry");
}

}  // namespace
