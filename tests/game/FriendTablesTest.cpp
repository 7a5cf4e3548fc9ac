// Friends, searches and the visited shop: the three replies of other players (avatar parts placed by
// their id, shifted records, empty results dropped), the relation requests with the ids a visit needs,
// and the visited shop's popularity and points.
#include <string>

#include "data/FriendDetailData.h"
#include "data/FriendSearchData.h"
#include "data/IceMakeHelpData.h"
#include "data/UserData.h"
#include "data/UserFriendData.h"
#include "data/UserFriendHelpData.h"
#include "network/ServerAPI.h"
#include "tests/game/support/PlayerTablesFixture.h"

namespace {

using namespace playertables;

// The number of the id picks the avatar word, not the column it was sent in: 110003 is expected in
// word 0, 120005 in word 1 and 160002 in word 5.
constexpr int HAIR_PART = 110003;
constexpr int FACE_PART = 120005;
constexpr int TOPS_PART = 160002;
// This player has to be a friend of the dev player from the start, because the profile read in the
// first test expects STATUS 1 for 20001.
constexpr int VISITED = 20001;
constexpr int REQUESTER = 20002;  // has asked the dev player for friendship

class FriendTablesTest : public PlayerTablesFixture {
protected:
    void SetUp() override {
        PlayerTablesFixture::SetUp();
        // The fixed seed makes every draw from the drand48 family repeat from run to run. It comes
        // after the base SetUp, so draws made there do not shift the sequence a test sees.
        srand48(1142);
    }
    UserFriendData* friends() { return UserFriendData::getInstance(); }
};

// Replies are scripted for the friend list and the search, so their rows are known exactly, while
// the profile of 20001 is read without a script. Each read fills its own singleton:
// UserFriendData, FriendSearchData or FriendDetailData.
TEST_F(FriendTablesTest, OtherPlayersLoadWithTheirPartsPlacedById) {
    // The record is made whole with STATUS 1 and HEAR 5 and then loses STATUS. A 5 read back as
    // STATUS can then only be the value sent as HEAR, which shows that values are taken by
    // position.
    std::map<std::string, std::string> shifted =
        fullRecord(36, {{"RID", "3"}, {"NAME", "Shift"}, {"STATUS", "1"}, {"HEAR", "5"}});
    shifted.erase("STATUS");
    // The script has to be in place before the read that consumes it. The first row crosses its
    // columns on purpose, with a face id under HEAR and a hair id under EYE, so filling the words
    // by column name would fail the checks.
    script(API_GET_FRIEND_LIST, 36,
           {fullRecord(36, {{"RID", "1"},
                            {"NAME", "Mika"},
                            {"STATUS", "1"},
                            {"HEAR", std::to_string(FACE_PART)},
                            {"EYE", std::to_string(HAIR_PART)},
                            {"TOPS", std::to_string(TOPS_PART)},
                            {"ICE_GOOD", "1"},
                            {"GOOD_ALL_COUNT", "12"},
                            {"CLEANING_PERCENT", "60"}}),
            fullRecord(36, {{"RID", "2"}, {"NAME", std::string(300, 'n')}, {"STATUS", "3"}, {"HEAR", "7"}}),
            shifted});
    read(API_GET_FRIEND_LIST, "1");
    // An assertion and not an expectation, because the lines below dereference rows 0 to 2.
    ASSERT_EQ(friends()->size(), 3);
    const _FRIEND_DETAIL_DATA_PARAM* mika = friends()->getData(0);
    EXPECT_STREQ(mika->NAME, "Mika");
    EXPECT_EQ(mika->avatar[1], FACE_PART) << "a face id sent as HEAR fills the face word";
    EXPECT_EQ(mika->avatar[0], HAIR_PART) << "and a hair id sent as EYE the hair word";
    EXPECT_EQ(mika->avatar[5], TOPS_PART);
    EXPECT_EQ(mika->ICE_GOOD, 1);
    EXPECT_EQ(mika->GOOD_ALL_COUNT, 12);
    EXPECT_EQ(mika->CLEANING_PERCENT, 60);
    EXPECT_EQ(std::string(friends()->getData(1)->NAME).size(), 255u) << "names are cut to the field";
    EXPECT_EQ(friends()->getData(1)->avatar[0], 0) << "a part id without a slot is dropped";
    EXPECT_EQ(friends()->getData(2)->STATUS, 5) << "without STATUS the next value moves into its slot";
    EXPECT_EQ(friends()->getFriendNumAll(), 0) << "the list does not change the friend total";

    // The one valid row stands between a zero and a negative RID. A loader that stopped at the
    // first bad row would list nothing, and one that kept them all would list three.
    script(API_RANDOM_SEARCH_FRIEND, 35,
           {fullRecord(35, {{"RID", "0"}, {"NAME", "Nobody"}}),
            fullRecord(35, {{"RID", "9"}, {"NAME", "Rin"}}), fullRecord(35, {{"RID", "-4"}})});
    read(API_RANDOM_SEARCH_FRIEND, "1");
    ASSERT_EQ(FriendSearchData::getInstance()->size(), 1) << "results without a positive RID are not listed";
    EXPECT_STREQ(FriendSearchData::getInstance()->getData(0)->NAME, "Rin");
    EXPECT_EQ(FriendSearchData::getInstance()->getData(0)->STATUS, 0);

    // No reply is scripted for this API here, so the relation and the layout checked below must
    // already be in the data the fixture provides.
    read(API_GET_FRIEND_DETAIL, std::to_string(VISITED).c_str());
    ASSERT_EQ(FriendDetailData::getInstance()->size(), 1);
    const _FRIEND_DETAIL_DATA_PARAM* visited = FriendDetailData::getInstance()->getData(0);
    EXPECT_EQ(visited->RID, VISITED);
    EXPECT_EQ(visited->STATUS, 1) << "the dev player and 20001 are friends";
    EXPECT_GT(visited->LAYOUT_ID, 0) << "the visited shop brings its layout";
}

// The first group of requests runs as the player at home, the second during a visit, when the
// current id is the other player's. The calls really change the relations, so their order matters
// for the friend total and for the list read afterwards.
TEST_F(FriendTablesTest, RelationRequestsCarryTheIdsAVisitNeeds) {
    read(API_GET_USER_STATUS);
    // Starting from 0 puts the cancel row at the lower bound, where a plain subtraction would give
    // -1. This comes after the status read, so nothing in that reply can replace the 0.
    friends()->setFriendNumAll(0);
    // A row holds a label, the action, the expected API and two expected texts. Relation requests
    // have the other player's id in the first text, lists and searches have their argument in the
    // second. The name "Mi ka&" must arrive as "Mi+ka%26", since a bare & would end the parameter.
    expectRequests({
        {"friend list", [&] { friends()->getFriendList(3); }, API_GET_FRIEND_LIST, "", "3"},
        {"name search", [&] { friends()->getNameSeach("Mi ka&"); }, API_SEARCH_FRIEND_NAME, "", "Mi+ka%26"},
        {"random search", [] { FriendSearchData::getInstance()->randomSearchFriend(); },
         API_RANDOM_SEARCH_FRIEND, "", "2"},
        {"cancel", [&] { friends()->friendCancel(REQUESTER); }, API_FRIEND_CANCEL, std::to_string(REQUESTER),
         ""},
        {"apply", [&] { friends()->friendRequest(REQUESTER); }, API_FRIEND_REQUEST, std::to_string(REQUESTER),
         ""},
        {"accept", [&] { friends()->addFriend(REQUESTER); }, API_ADD_FRIEND, std::to_string(REQUESTER), ""},
        {"ice-making help", [] { IceMakeHelpData::getInstance()->getHelp(); }, API_GET_ICE_MAKE_HELP, "", ""},
    });
    // The accept row comes after the apply row and leaves the total at 1, so accepting does not
    // count the friend here a second time.
    EXPECT_EQ(friends()->getFriendNumAll(), 1) << "cancelling at 0 stays at 0, applying adds one";
    read(API_GET_FRIEND_LIST, "1");
    bool listed = false;
    // The place of the new friend in the list is not assumed, so every row is searched for its
    // RID.
    for (int n = 0; n < friends()->size(); ++n)
        listed = listed || friends()->getData(n)->RID == REQUESTER;
    EXPECT_TRUE(listed) << "after accepting, a later friend list holds the new friend";

    // From here until restoreRID the current id is 20001 and the own id is kept aside. The rows
    // below therefore end with the own id, which differs from the current one.
    GameManager::getInstance()->backupRID(VISITED);
    const int own = WORLD_PLAYER;
    expectRequests({
        {"apply to the visited player", [&] { friends()->friendRequest(VISITED); }, API_FRIEND_REQUEST,
         std::to_string(VISITED), "", own},
        {"profile", [] { FriendDetailData::getInstance()->GetFriendDetail(VISITED); }, API_GET_FRIEND_DETAIL,
         "", std::to_string(VISITED), own},
        {"clean the friend's shop",
         [] { FriendDetailData::getInstance()->updateUserFriendCleaningData(0, VISITED); },
         API_UPDATE_FRIEND_CLEANING, "", "0,20001", own},
        {"help", [] { UserFriendHelpData::getInstance()->update(VISITED); }, API_UPDATE_FRIEND_HELP,
         std::to_string(VISITED), "", own},
        {"help list", [] { UserFriendHelpData::getInstance()->getHelpSelect(VISITED); }, API_GET_HELP_SELECT,
         "", std::to_string(VISITED), own},
    });
    // Ends the visit. The manager is a singleton, so without this the visited id would stay
    // current for the code that follows.
    GameManager::getInstance()->restoreRID();
    expectNothingSent(
        API_SEARCH_FRIEND_NAME, [&] { friends()->getNameSeach(nullptr); },
        "a name that cannot be encoded is not searched");
}

// The first four checks must come before the profile is read, because they cover the state in
// which no visited shop is loaded.
TEST_F(FriendTablesTest, VisitedShopPopularityAndPoints) {
    FriendDetailData* detail = FriendDetailData::getInstance();
    EXPECT_EQ(detail->getPopularity(40, -1), 40) << "without a profile the popularity passes through";
    EXPECT_EQ(detail->calcAvatarPoint(), 0) << "points before the profile arrives are 0, not a crash";
    EXPECT_EQ(detail->calcDecoPoint(), 0);
    EXPECT_EQ(detail->getCleaningGold(), 0);
    script(API_GET_FRIEND_DETAIL, 52, {fullRecord(52, {{"RID", "5"}, {"CLEANING_PERCENT", "50"}})});
    read(API_GET_FRIEND_DETAIL, "5");
    // A second argument of -1 means that the loaded profile's percentage is used: 40 * 50 / 100 =
    // 20. The next line passes 100 itself, which overrides the profile's 50 and leaves 40.
    EXPECT_EQ(detail->getPopularity(40, -1), 20) << "the visited shop's cleanliness scales it";
    EXPECT_EQ(detail->getPopularity(40, 100), 40);
    *GameManager::getInstance()->getDefaultSlotInfo() = {1, 2, 3, 4, 5, 6, 7, 8};
    // The defaults have to be set before this call, which takes them over. They are eight
    // different numbers, so a mixed-up field would show: ICE_SLOT_MAX must get the 6.
    detail->initSlotInfo();
    EXPECT_EQ(detail->getSlotInfo()->ICE_SLOT_MAX, 6);

    UserFriendHelpData::getInstance()->loadDataFriendHelp(nullptr);
    EXPECT_EQ(UserFriendHelpData::getInstance()->getFriendHelp()->size(), 0)
        << "a null reply leaves an empty list";
}

}  // namespace
