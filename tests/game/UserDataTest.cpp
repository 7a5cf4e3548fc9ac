// The player record: its loaders against the fake server (shifted slots, short time texts), the caps from
// the settings, money checks, names, and the bodies of its saves as the server decoded them.
#include <cstring>
#include <string>

#include "data/UserCleaningData.h"
#include "data/UserData.h"
#include "data/UserFlavorData.h"
#include "data/UserFriendData.h"
#include "data/UserLoginBonusData.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "network/ServerAPI.h"
#include "tests/game/support/PlayerTablesFixture.h"
#include "tests/game/support/SceneSwitchProbe.h"

namespace {

using namespace playertables;

class UserDataTest : public PlayerTablesFixture {
protected:
    void SetUp() override {
        PlayerTablesFixture::SetUp();
        srand48(1131);
    }
    // Asks for the singleton at each call instead of keeping a pointer, so the tests hold no
    // address from before a purge.
    UserData* user() { return UserData::getInstance(); }
};

TEST_F(UserDataTest, StatusAndShopLoadFromTheWorld) {
    read(API_GET_USER_STATUS);
    read(API_GET_USER_SHOP);
    const _USER_STATUS_DATA_PARAM* s = user()->getUserData();
    EXPECT_EQ(s->LEVEL, 2);
    EXPECT_EQ(s->EXP, 150);
    EXPECT_EQ(s->FRIEND_NUM, 3);
    EXPECT_EQ(s->GOLD, 99500);
    EXPECT_EQ(s->COIN, 30);
    EXPECT_EQ(s->reserved10, 1001) << "status word 10 keeps its start value";
    EXPECT_STREQ(user()->getOwnerName(), "Kotori");
    EXPECT_EQ(UserFriendData::getInstance()->getFriendNumAll(), 3)
        << "FRIEND_NUM_ALL goes to the friend table";
    const _USER_SHOP_DATA_PARAM* shop = user()->getShopData();
    EXPECT_EQ(shop->LAYOUT_ID, 1);
    EXPECT_EQ(shop->WALL, 101);
    EXPECT_EQ(shop->OBJECT, 501);
    EXPECT_STREQ(user()->getShopName(), "Kotori's Parlour");
}

// Values are stored by position once a key is missing. NAME and LEVEL come before the gap and stay
// put; from there each value lands one slot early, so EXP gets 11, GOLD gets COIN's 17 and COIN
// gets FRIEND_NUM_ALL's 18. The second record, with level 99, must leave no trace.
TEST_F(UserDataTest, MissingStatusKeyShiftsTheLaterSlotsAndOnlyTheFirstRecordCounts) {
    script(API_GET_USER_STATUS, 26,
           {{{"NAME", "Shifted"},
             {"LEVEL", "7"},
             {"MAKE_HELP", "11"},
             {"HELP_POINT", "12"},
             {"FRIEND_PRESENT", "13"},
             {"RANDOM_PRESENT", "14"},
             {"FRIEND_NUM", "15"},
             {"GOLD", "16"},
             {"COIN", "17"},
             {"FRIEND_NUM_ALL", "18"},
             {"DATE_WEEK", "19"}},
            {{"NAME", "Second"}, {"LEVEL", "99"}}});
    read(API_GET_USER_STATUS);
    const _USER_STATUS_DATA_PARAM* s = user()->getUserData();
    EXPECT_EQ(s->LEVEL, 7);
    EXPECT_EQ(s->EXP, 11)
        << "without EXP the value of MAKE_HELP moves up into EXP's slot, as the decoder does";
    EXPECT_EQ(s->GOLD, 17) << "GOLD reads the slot COIN's value moved into";
    EXPECT_EQ(s->COIN, 18);
    EXPECT_EQ(s->DATE_WEEK, 0) << "the last slot is left empty by the shift";
    EXPECT_STREQ(user()->getOwnerName(), "Shifted") << "only the first record is read";
}

TEST_F(UserDataTest, ServerTimeGivesSecondsToMidnight) {
    struct Case {
        const char* time;
        int expected;  // -1: unchanged
    };
    // The result is 86400 less the seconds since midnight: 12:00:00 is 43200 seconds in and leaves
    // 43200, 23:59:59 leaves 1. Midnight itself gives the full day of 86400 and not 0.
    const Case cases[] = {
        {"2024-05-01 00:00:00", 86400}, {"2024-05-01 23:59:59", 1},
        {"2024-05-01 12:00:00", 43200}, {"2024-05-01", -1},
        {"2024-05-01 12:00", -1},       {"2024-05-01 aa:00:00", -1},
        {"2024-05-01 1:2:3:4", -1},     {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // A marker that none of the valid times produces. It is set again for each case, so a
        // rejected text cannot pass on a value left by the case before it.
        user()->setSecondsToMidnight(777);
        script(API_REQUEST_LOGIN_TIME, 86, {{{"time", c.time}}});
        read(API_REQUEST_LOGIN_TIME);
        EXPECT_EQ(user()->getSecondsToMidnight(), c.expected < 0 ? 777 : c.expected)
            << "a text that is not a date and three clock numbers must leave the counter alone";
    }
}

TEST_F(UserDataTest, LoginRepliesSetTheIdAndAppendOneBonusRowEach) {
    EXPECT_EQ(user()->getLoginBonusData(), nullptr) << "no bonus table before the first login";
    // NUM carries the number of the login, which makes the two otherwise equal rows
    // distinguishable: the second login must be found at index 1, after the first.
    for (int login = 1; login <= 2; ++login) {
        script(API_LOGIN, 25,
               {{{"RID", "777"},
                 {"ITEM_ID", "5"},
                 {"CATEGORY_ID", "10"},
                 {"SUBCATEGORY_ID", "0"},
                 {"NUM", std::to_string(login)},
                 {"SALES", "240"},
                 {"EXP", "20"},
                 {"INVITE_CODE", "123"}}});
        read(API_LOGIN);
    }
    EXPECT_EQ(GameManager::getInstance()->getRID(), 777);
    UserLoginBonusData* bonus = user()->getLoginBonusData();
    ASSERT_NE(bonus, nullptr);
    ASSERT_EQ(bonus->size(), 2) << "each login reply appends a row";
    EXPECT_EQ(bonus->getData(1)->NUM, 2);
    EXPECT_EQ(bonus->getData(0)->SALES, 240);
    EXPECT_EQ(bonus->getData(0)->EXP, 20);
    EXPECT_EQ(bonus->getData(0)->reserved, 0);
    // With two rows, 2 is the first index past the end and -1 the last one before the start. Both
    // give null instead of reading outside the table, so a caller has to check the result.
    EXPECT_EQ(bonus->getData(2), nullptr);
    EXPECT_EQ(bonus->getData(-1), nullptr);
}

TEST_F(UserDataTest, BadRepliesChangeNothing) {
    // A marker value: a loader that cleared the record before looking at its reply would lose the
    // 5.
    user()->getUserData()->GOLD = 5;
    user()->loadUserStatus(nullptr);
    user()->loadUserShopData(nullptr);
    user()->loadLoginTime(nullptr);
    user()->setLogin(nullptr);
    // A reply object without records is a different case from a null pointer, because the loader
    // gets past a null check and then finds no first record to read.
    ReceiveData empty;
    user()->loadUserStatus(&empty);
    EXPECT_EQ(user()->getUserData()->GOLD, 5);
    // One more than 86400, the largest count a valid server time gives, so the start value cannot
    // be confused with a loaded one.
    EXPECT_EQ(user()->getSecondsToMidnight(), 86401) << "unknown until the server time arrives";
    EXPECT_EQ(user()->getLoginBonusData(), nullptr);
}

TEST_F(UserDataTest, CapsFollowTheLevelOnlyWithAllThreeRowsAndAPositiveDivisor) {
    // The level and the setting rows both feed initDataFromRank, so they have to be in place
    // before it is called. Changing either of them later needs another call before the caps
    // follow.
    user()->getUserData()->LEVEL = 10;
    loadSettings({{SETTING_FRIEND_MAX_FACTOR, 3},
                  {SETTING_FRIEND_MAX_DIVISOR, 2},
                  {SETTING_FRIEND_MAX_BASE, 5},
                  {SETTING_FLAVOR_MAKE_MAX_FACTOR, 1},
                  {SETTING_FLAVOR_MAKE_MAX_DIVISOR, 0},
                  {SETTING_FLAVOR_MAKE_MAX_BASE, 9},
                  {SETTING_ICE_MAKE_MAX_FACTOR, 4},
                  {SETTING_ICE_MAKE_MAX_BASE, 1}});
    user()->initDataFromRank();
    // The product is taken before the division: 10 * 3 / 2 + 5 is 20, whereas dividing first would
    // cut 3 / 2 down to 1 and give 15.
    EXPECT_EQ(user()->getMaxFriend(), 10 * 3 / 2 + 5);
    EXPECT_EQ(user()->getMaxFlavorMake(), 0) << "a divisor of 0 keeps the previous cap";
    EXPECT_EQ(user()->getMaxIceMake(), 0) << "a missing divisor row keeps the previous cap";
}

TEST_F(UserDataTest, MoneyChecksAndNames) {
    // This points at the live record, so writing through it changes the balances that
    // checkEnoughMoney reads, and the result of addTicket can be read back through it.
    _USER_STATUS_DATA_PARAM* s = user()->getUserData();
    s->GOLD = 100;
    s->COIN = 20;
    EXPECT_TRUE(user()->checkEnoughMoney(COST_TYPE_TICKET, 20)) << "a balance equal to the price passes";
    EXPECT_FALSE(user()->checkEnoughMoney(COST_TYPE_TICKET, 21));
    EXPECT_TRUE(user()->checkEnoughMoney(COST_TYPE_GOLD, 100));
    EXPECT_FALSE(user()->checkEnoughMoney(5, 101)) << "any other cost type is gold";
    // The amount is added with its sign and without a lower bound: 20 - 30 leaves -10. A caller
    // that must not go below zero has to ask checkEnoughMoney beforehand.
    user()->addTicket(-30);
    EXPECT_EQ(s->COIN, -10) << "the callers check first";

    user()->setOwnerName("Momo");
    user()->setOwnerName(nullptr);
    // The two lengths mark the edge of what a name may be: 240 characters are refused outright and
    // not cut short, while 239 are kept whole.
    user()->setOwnerName(std::string(240, 'x').c_str());
    EXPECT_STREQ(user()->getOwnerName(), "Momo") << "null and 240-byte names are ignored";
    user()->setShopName(std::string(239, 'y').c_str());
    EXPECT_EQ(std::strlen(user()->getShopName()), 239u);

    // Slots count from 1 but the words of the avatar record from 0, and the order differs too, as
    // slot 2 lands in word 0. Slots 0 and 8 lie just outside the range and are ignored; part[0]
    // keeping 110001 shows that slot 0 did not write over it.
    user()->avatarEquip(2, 110001);
    user()->avatarEquip(0, 1);
    user()->avatarEquip(8, 1);
    EXPECT_EQ(user()->getAvatarData()->part[0], 110001) << "slot 2 (hair) is the first avatar word";
    EXPECT_EQ(user()->getAvatarPart(2), 110001);
    EXPECT_EQ(user()->getAvatarPart(8), 0);
}

TEST_F(UserDataTest, SavesCarryTheirValuesAndTheWorldKeepsTheStatus) {
    _USER_STATUS_DATA_PARAM* s = user()->getUserData();
    *s = {};
    // The fields get different values, so two of them swapped in the body would show up in the
    // comparison. EXP is close to the largest 32-bit int, 2147483647, and has to arrive with its
    // digits intact.
    s->LEVEL = 4;
    s->EXP = 2100000000;
    s->MAKE_HELP = 1;
    s->HELP_POINT = 2;
    s->FRIEND_PRESENT = 3;
    s->RANDOM_PRESENT = 4;
    s->FRIEND_NUM = 5;
    s->GOLD = 123456;
    s->COIN = 42;
    _USER_SHOP_DATA_PARAM* shop = user()->getShopData();
    // The layout travels alone in the shop save. The five decoration ids go out in a save of their
    // own, in the order wall, floor, chair, register, object, and each has its own hundred so that
    // a swap is visible.
    shop->LAYOUT_ID = 2;
    shop->WALL = 102;
    shop->FLOOR = 202;
    shop->CHAIR = 302;
    shop->REGISTER = 402;
    shop->OBJECT = 502;
    // The last two strings of an entry are separate fields of the body: most saves fill the first,
    // the boost fills the second. Within a name a space becomes a plus and a comma becomes %2C, so
    // the bare commas between the values stay the only separators. The status save comes before
    // the bought slot because the server takes the 50 tickets off the saved balance.
    expectRequests({
        {"status save", [&] { user()->saveUserStatus(); }, API_SAVE_USER_STATUS,
         "4,2100000000,1,2,3,4,5,123456,42", ""},
        {"shop save", [&] { user()->saveShop(); }, API_SAVE_SHOP, "2", ""},
        {"decoration save", [&] { user()->saveDeco(); }, API_SAVE_DECO, "102,202,302,402,502", ""},
        {"bought slot", [&] { user()->updateSlotInfo(2, 3, -50); }, API_UPDATE_SLOT_INFO, "2,3,-50", ""},
        {"boost", [&] { user()->updateUserBoost(USER_BOOST_POPULARITY_UP); }, API_UPDATE_USER_BOOST, "", "6"},
        {"names", [&] { user()->setName("Mi ka", "Shop,1", 3); }, API_SET_NAME, "Mi+ka,Shop%2C1,3", ""},
    });
    // The shop name is a good one here, so it is the null player name alone that stops the
    // request.
    expectNothingSent(
        API_SET_NAME, [&] { user()->setName(nullptr, "Shop", 0); }, "a null name sends nothing");
    *s = {};
    // The local record has just been cleared, so whatever it holds after this read came from the
    // server and is not left over from the save.
    read(API_GET_USER_STATUS);
    EXPECT_EQ(s->GOLD, 123456) << "a status read after the save must see the saved gold";
    EXPECT_EQ(s->LEVEL, 4);
    // 42 - 50 is -8: the sum is kept below zero on the server side as well.
    EXPECT_EQ(s->COIN, 42 - 50) << "the bought slot's ticket change applies on top of the saved tickets";
}

}  // namespace

namespace {

using namespace playertables;

// The tutorial's own request ids and its free cleaning, by step, with the main scene running.
class TutorialVariantsTest : public PlayerTablesFixture {
protected:
    void SetUp() override {
        PlayerTablesFixture::SetUp();
        srand48(1107);
        sceneprobe::reset();
        // The main scene is set up with a scene holding one plain layer, and one frame is run
        // after the change so that the tests start from a scene that has been through the loop.
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::Layer::create());
        runScene(scene);
        GameManager::getInstance()->ChangeScene(nullptr, SCENE_MAIN, 0);
        tickFrames(1);
    }
};

TEST_F(TutorialVariantsTest, StepsPickTheRequestAndTheCleaningPrice) {
    setSlotInfo({2, 1, 1, 1, 2, 1, 1, 1});
    read(API_GET_USER_CLEANING);  // 75 %
    // With the cleaning at 75 percent, 25 are missing. The base of 200 over the rate of 100 makes
    // 2 gold for each, so the price is 50.
    loadSettings({{SETTING_CLEANING_GOLD_RATE, 100},
                  {SETTING_CLEANING_GOLD_THRESHOLD, 1000000},
                  {SETTING_CLEANING_GOLD_BASE, 200}});
    struct Case {
        int step;
        int boostApi;
        int finishApi;
        int percent;
        int price;
    };
    // Steps 8 and 43 switch the boost request, step 19 the finish request, and 63 and 65 the
    // cleaning. Their neighbours 9 and 66 show that each exception holds for single steps and ends
    // right after them, and no listed step changes two of the three at once.
    const Case cases[] = {
        {8, API_UPDATE_USER_BOOST_TUTORIAL, API_SAVE_FLAVOR_COMP, 75, 50},
        {43, API_UPDATE_USER_BOOST_TUTORIAL, API_SAVE_FLAVOR_COMP, 75, 50},
        {9, API_UPDATE_USER_BOOST, API_SAVE_FLAVOR_COMP, 75, 50},
        {19, API_UPDATE_USER_BOOST, API_SAVE_FLAVOR_COMP_TUTORIAL, 75, 50},
        {63, API_UPDATE_USER_BOOST, API_SAVE_FLAVOR_COMP, 0, 0},
        {65, API_UPDATE_USER_BOOST, API_SAVE_FLAVOR_COMP, 0, 0},
        {66, API_UPDATE_USER_BOOST, API_SAVE_FLAVOR_COMP, 75, 50},
    };
    // The purse is empty throughout, yet the steps outside the cleaning tutorial still quote 50.
    // getCleaningGold names a price and does not say whether the player can pay it.
    UserData::getInstance()->getUserData()->GOLD = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("tutorial step " + std::to_string(c.step));
        GameManager::getInstance()->setTutorial(c.step);
        // Makes sure the step was taken over before anything is judged by it, as the requests and
        // the price below both depend on it.
        ASSERT_EQ(GameManager::getInstance()->getTutorialStep(), c.step);
        expectRequests({
            {"boost", [] { UserData::getInstance()->updateUserBoost(USER_BOOST_CREATE_UP); }, c.boostApi, "",
             "5"},
            {"finish at once", [] { UserFlavorData::getInstance()->saveFlavorComp(0, 3); }, c.finishApi,
             "0,3", ""},
        });
        // Step 66 follows two free steps and reads 75 again without a new load. The tutorial
        // therefore changes just what the getter returns and leaves the loaded cleaning data as
        // they were.
        EXPECT_EQ(UserCleaningData::getInstance()->getUserCleaningPercent(), c.percent);
        EXPECT_EQ(UserCleaningData::getInstance()->getCleaningGold(), c.price)
            << "the cleaning tutorial cleans for free; otherwise 200/100 per missing percent";
    }
}

}  // namespace
