// The request board: the catalogue from the fake server over loopback, weighted draws of a new board,
// its storage under "RequestSaveKey_<n>" in real files of a temporary folder across a restart, and the
// replacements after completions and rank-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/RequestBoardMasterData.h"
#include "data/SettingParamData.h"
#include "data/UserData.h"
#include "data/UserRequestBoardData.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "manager/LocalSaveData.h"
#include "network/ServerAPI.h"
#include "tests/game/support/TableRoadFixture.h"

namespace {

using tableroad::Records;

constexpr int LIST_REQUESTS = 68;
constexpr int PLAYER_LEVEL = 2;
// The dev world's catalogue: three normal requests 1 to 3 and the special request 4, all of level 1;
// its settings stand two normal and one special request on the board.
constexpr int WORLD_SPECIAL = 4;
constexpr int WORLD_BOARD_SIZE = 3;

// A catalogue row with every key of its list: a missing key would move the later values up a slot.
Records::value_type requestRow(int id, int lv, int weight, int type) {
    Records::value_type row = {{"ID", std::to_string(id)},
                               {"LV", std::to_string(lv)},
                               {"WEIGHT", std::to_string(weight)},
                               {"REQUEST_NAME", "Request " + std::to_string(id)},
                               {"REQUEST_TYPE", std::to_string(type)}};
    for (const char* key : {"EXP", "GOLD", "TYPE_ID", "ITEM_ID", "ITEM_NUM", "D_FLAG"})
        row[key] = "0";
    for (int n = 1; n <= 4; ++n)
        for (const char* part : {"_ITEM_TYPE", "_ITEM_ID", "_NUM"})
            row["REQUEST_" + std::to_string(n) + part] = "0";
    return row;
}

// The board depends on several singletons and a store file, so each test starts by dropping them
// and pointing the file at a temporary folder. TableRoadTest supplies that folder and the round
// trips to the fake server.
class RequestBoardTest : public tableroad::TableRoadTest {
protected:
    // The writable path is set before restart(), so the next store instance is created against the
    // temporary folder. The level is set after the purge of UserData, which would discard it.
    void SetUp() override {
        TableRoadTest::SetUp();
        srand48(1146);
        engine::FileUtils::getInstance()->setWritablePath(tempDir());
        restart();
        RequestBoardMasterData::purge();
        SettingParamData::purge();
        UserData::purge();
        UserData::getInstance()->getUserData()->LEVEL = PLAYER_LEVEL;
    }
    void TearDown() override {
        restart();
        RequestBoardMasterData::purge();
        SettingParamData::purge();
        UserData::purge();
        engine::FileUtils::destroyInstance();
        TableRoadTest::TearDown();
    }

    // As after the app was killed: memory is gone, the store file stays.
    static void restart() {
        // All three have to go: if the board, the store's values or the save layer stayed in
        // memory, a restored board would prove nothing about the file. The catalogue is left
        // loaded, so stored ids can be looked up without another request.
        UserRequestBoardData::purge();
        engine::UserDefault::destroyInstance();
        LocalSaveData::purge();
    }
    // Without the settings the board keeps its defaults of one normal and one special request;
    // with them the dev world's counts apply, two and one.
    bool loadCatalogue(bool withSettings) {
        return roundTrip([withSettings] {
            GameConnect::getInstance()->requestMasterSelect(API_MASTER_REQUEST_BOARD);
            if (withSettings) GameConnect::getInstance()->requestMasterSelect(API_MASTER_SETTING_PARAM);
        });
    }
    static UserRequestBoardData* board() { return UserRequestBoardData::getInstance(); }
    static std::vector<int> boardIds() {
        std::vector<int> ids;
        for (const auto* request : board()->getDatas())
            ids.push_back(request->ID);
        return ids;
    }
    static std::string text(const std::vector<int>& ids) {
        std::string out;
        for (const int id : ids)
            out += std::to_string(id) + " ";
        return out;
    }
    // Reads the store directly, past LocalSaveData and the board. The default -1 marks a key that
    // was never written, which differs from 0, an empty position.
    static int stored(int position) {
        return engine::UserDefault::getInstance()->getIntegerForKey(
            (std::string("RequestSaveKey_") + std::to_string(position)).c_str(), -1);
    }
};

TEST_F(RequestBoardTest, NewBoardIsDrawnStoredAndRestoredAfterARestart) {
    ASSERT_TRUE(loadCatalogue(true)) << "the catalogue and the settings should arrive";
    RequestBoardMasterData* catalogue = RequestBoardMasterData::getInstance();
    ASSERT_EQ(catalogue->size(), 4);
    EXPECT_EQ(catalogue->getNumRequest(REQUEST_TYPE_NORMAL), 3);
    EXPECT_EQ(catalogue->getNumRequest(REQUEST_TYPE_SPECIAL), 1);
    EXPECT_STREQ(catalogue->getRequestFromId(2)->REQUEST_NAME, "Request 2");

    // With nothing stored, initData() draws a board and saves it; after restart() the same call
    // finds the ids and restores them.
    board()->initData();
    const std::vector<int> drawn = boardIds();
    ASSERT_EQ(drawn.size(), std::size_t{WORLD_BOARD_SIZE}) << text(drawn);
    EXPECT_EQ(drawn[0], WORLD_SPECIAL) << "the special request stands first: " << text(drawn);
    EXPECT_NE(drawn[1], drawn[2]) << "two normal requests of one board are different rows: " << text(drawn);
    for (int position = 0; position < WORLD_BOARD_SIZE; ++position)
        EXPECT_EQ(stored(position), drawn[static_cast<std::size_t>(position)]) << "position " << position;

    restart();
    ASSERT_TRUE(
        engine::FileUtils::getInstance()->isFileExist(tempDir() + "/" + engine::UserDefault::kFileName))
        << "the board must be in the store file, or it is drawn anew at every start";
    srand48(99);  // a restored board must not depend on the random stream
    board()->initData();
    EXPECT_EQ(text(boardIds()), text(drawn)) << "the restored board keeps its requests and their order";

    // Whatever the stream, the two normal requests never repeat.
    for (long seed = 1; seed <= 20; ++seed) {
        srand48(seed);
        board()->initItems();
        const std::vector<int> ids = boardIds();
        ASSERT_EQ(ids.size(), std::size_t{WORLD_BOARD_SIZE});
        EXPECT_NE(ids[1], ids[2]) << "seed " << seed << ": " << text(ids);
    }
}

// Restoring keeps the stored ids found in the catalogue, in their order, and closes the gaps. The
// catalogue has ids 1 to 4, so a stored 12 and 3 give a board of just 3. loadData() returns false
// when nothing remains.
TEST_F(RequestBoardTest, StoredIdsTheCatalogueLacksAreDropped) {
    ASSERT_TRUE(loadCatalogue(false));
    struct Case {
        const char* name;
        int first, second;  // stored at positions 0 and 1 (defaults: one normal and one special)
        std::vector<int> expected;
    };
    const Case cases[] = {{"an id and an empty position", 2, 0, {2}},
                          {"an id the catalogue no longer has", 12, 3, {3}},
                          {"both positions", 4, 1, {4, 1}},
                          {"nothing stored but unknown ids", 12, 40, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalSaveData::getInstance()->saveIntegerData("RequestSaveKey_0", c.first);
        LocalSaveData::getInstance()->saveIntegerData("RequestSaveKey_1", c.second);
        // The values are written first and then dropped from memory, so loadData() has to read
        // them back from the file.
        restart();
        EXPECT_EQ(board()->loadData(), !c.expected.empty());
        EXPECT_EQ(text(boardIds()), text(c.expected));
    }
    // This relies on the last row, which left 12 and 40 in the store: ids are present but none can
    // be used, and initData() has to draw instead of leaving the board empty.
    board()->initData();
    EXPECT_EQ(board()->size(), 2) << "a board that comes back empty is drawn anew";
    EXPECT_GT(stored(0), 0) << "and stored";
}

TEST_F(RequestBoardTest, CompletionsKeepTheBoardFullAndNeverRedrawTheCompletedRequest) {
    ASSERT_TRUE(loadCatalogue(false));  // without settings: one normal and one special request
    board()->initData();
    ASSERT_EQ(board()->size(), 2) << text(boardIds());
    // The normal request sits at position 1, behind the special one. With three normal rows, a
    // draw that allowed the completed id would soon repeat it, so ten rounds are run.
    for (int completion = 0; completion < 10; ++completion) {
        UserRequestBoardData::Request* done = board()->getData(1);
        ASSERT_NE(done, nullptr);
        ASSERT_EQ(done->REQUEST_TYPE, REQUEST_TYPE_NORMAL) << text(boardIds());
        // The id is copied before the call because changeNewRequestItem() replaces the request
        // that done points to.
        const int doneId = done->ID;
        board()->changeNewRequestItem(PLAYER_LEVEL, done);
        const std::vector<int> ids = boardIds();
        ASSERT_EQ(ids.size(), 2u) << "completion " << completion
                                  << ": a full board must still take a replacement, or it shrinks for good";
        EXPECT_EQ(ids[0], WORLD_SPECIAL) << text(ids);
        EXPECT_NE(ids[1], doneId) << "completion " << completion << " drew the completed request again";
        EXPECT_EQ(stored(1), ids[1]) << "the board is stored after each completion";
    }
    // The catalogue has one special request, so its replacement can only be 4 again; the rule
    // against redrawing the completed request cannot hold here.
    board()->changeNewRequestItem(PLAYER_LEVEL, board()->getData(0));
    EXPECT_EQ(board()->size(), 2) << "a completed special request is replaced by a special one";
    EXPECT_EQ(board()->getData(0)->ID, WORLD_SPECIAL) << "which goes first";

    // After a rank-up the screen removes the completed request, then the board fills up again.
    board()->erase(1);
    // The back position was erased first, so index 0 still names the special request. The board is
    // empty after this, and the refill has to bring back both entries.
    board()->erase(0);
    board()->rankUpNewRequestItem(0);
    EXPECT_EQ(board()->size(), 2) << text(boardIds());
    EXPECT_EQ(board()->getData(0)->ID, WORLD_SPECIAL) << "the special refill is put first";
    EXPECT_EQ(stored(0), WORLD_SPECIAL);
}

TEST_F(RequestBoardTest, DrawsFollowTypesLevelsAndWeights) {
    // Normal rows at levels 1 and 2; special type 3 only at level 1 with a small share of its weight.
    scriptRecords(API_MASTER_REQUEST_BOARD, LIST_REQUESTS,
                  Records{requestRow(10, 1, 50, 1), requestRow(11, 2, 5, 1), requestRow(12, 2, 0, 1),
                          requestRow(13, 1, 1, 3), requestRow(14, 6, 999, 3), requestRow(15, 1, 7, 2)});
    ASSERT_TRUE(loadCatalogue(false));
    RequestBoardMasterData* catalogue = RequestBoardMasterData::getInstance();
    // The near level is the highest one, not above the given level, that has a row of the type.
    // Normal rows at 1 and 2 give 2 for the player, type-3 rows at 1 and 6 give 1 for level 5, and
    // 0 means there is none.
    EXPECT_EQ(catalogue->getNearLevelFromType(REQUEST_TYPE_NORMAL, PLAYER_LEVEL), 2);
    EXPECT_EQ(catalogue->getNearLevelFromType(REQUEST_TYPE_SPECIAL_FIRST, 5), 1);
    EXPECT_EQ(catalogue->getNearLevelFromType(REQUEST_TYPE_NORMAL, 0), 0) << "no row at or below level 0";
    // Types on either side of the known ones must give 0 or null from all three lookups.
    for (const int type : {-1, -100, 4}) {
        EXPECT_EQ(catalogue->getNearLevelFromType(type, PLAYER_LEVEL), 0) << "type " << type;
        EXPECT_EQ(catalogue->randomDataFromType(type, 1), nullptr) << "type " << type;
        EXPECT_EQ(catalogue->getNumRequest(type), 0) << "type " << type;
    }

    // Row 13 has weight 1 and row 14 has 999, and the draw runs over all 1000. A pick that falls
    // on row 14, too high for the player, gives null, so about 0.2 hits are expected in 200 draws.
    // The limit of 20 leaves ample room for chance.
    int specialsFound = 0;
    std::set<int> normalIds;
    for (int draw = 0; draw < 200; ++draw) {
        const auto* special =
            catalogue->randomDataNearLevelFromType(REQUEST_TYPE_SPECIAL_FIRST, PLAYER_LEVEL);
        if (special) {
            EXPECT_EQ(special->ID, 13) << "only the level-1 row can be drawn at level 2";
            ++specialsFound;
        }
        // Null is possible here too, so only real rows are collected. Row 10 has the largest
        // weight, 50, yet must not appear because the near level is 2.
        const auto* normal = catalogue->randomDataNearLevelFromType(REQUEST_TYPE_NORMAL, PLAYER_LEVEL);
        if (normal) normalIds.insert(normal->ID);
    }
    EXPECT_LT(specialsFound, 20) << "the draw spans all levels' weight, so it mostly comes back empty";
    EXPECT_EQ(normalIds.count(10), 0u) << "level-1 rows are not drawn for a level-2 player";

    // A new board then falls back to the type-2 request.
    int fallbacks = 0;
    for (int build = 0; build < 20; ++build) {
        board()->initItems();
        ASSERT_GE(board()->size(), 1);
        // Row 15 is the type-2 request. It is counted rather than demanded, as a rare successful
        // type-3 draw puts row 13 first instead.
        if (board()->getData(0)->ID == 15) ++fallbacks;
        // The normal request stands at the end of the board. Row 12 shares level 2, but its weight
        // of 0 gives it no chance, which leaves row 11.
        EXPECT_EQ(board()->getData(board()->size() - 1)->ID, 11)
            << "the only normal row with weight at level 2";
    }
    EXPECT_GT(fallbacks, 10) << "an empty type-3 draw falls back to type 2";
}

}  // namespace
