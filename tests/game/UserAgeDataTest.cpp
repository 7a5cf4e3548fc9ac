// The age data: the monthly limit by bracket, and the age requests over real loopback HTTP to the fake
// game server, with the player's own id also while a friend is visited.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "data/UserAgeData.h"
#include "devserver/GameServer.h"
#include "devserver/LoopbackServer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Director.h"
#include "manager/GameManager.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "tests/game/support/LoopbackWorld.h"
#include "tests/support/EngineFixture.h"

namespace {

constexpr int WORLD_PLAYER = loopbackworld::WORLD_PLAYER;  // in bracket 2, nothing spent
// Must differ from WORLD_PLAYER, since the userId checks below can only tell the two players apart
// when a request built from the visited friend's id would carry another number.
constexpr int FRIEND_PLAYER = 20001;

// A reply of one record with the two age slots.
ReceiveData* ageReply(int bracket, int spent) {
    auto* reply = new ReceiveData;
    // calloc leaves the other slots of the record at zero, so a case is decided by its bracket and
    // spent amount alone. After the push the record belongs with the reply, and the test deletes
    // just the reply.
    auto* record = static_cast<_RECEIVE_DATA_PARAM*>(std::calloc(1, sizeof(_RECEIVE_DATA_PARAM)));
    record->value[0] = bracket;
    record->value[1] = spent;
    reply->push(record);
    return reply;
}

class UserAgeDataTest : public loopbackworld::LoopbackWorld<> {
protected:
    // The singletons are purged first so no bracket or player id is carried over from another
    // test. The id has to be set after GameManager::purge, which would otherwise throw it away
    // together with the old instance.
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(1113);
        UserAgeData::purge();
        GameManager::purge();
        GameConnect::purge();
        GameManager::getInstance()->setRID(WORLD_PLAYER);
    }
    void TearDown() override {
        // The listener set in startServer captures this fixture by pointer, so it has to go before
        // the fixture does. A later event would otherwise count into a destroyed object.
        engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(
            EVENT_PHP_COMPLETED);
        GameConnect::purge();
        GameManager::purge();
        UserAgeData::purge();
        stopWorld();
        EngineFixture::TearDown();
    }

    void startServer() {
        startWorld();
        // A fatal assertion inside startWorld returns from that function alone, so the failure is
        // checked here before a listener is added for a world that did not start.
        if (HasFatalFailure()) return;
        // As the ticket shop's callback does: the age reply is loaded by its taker.
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            EVENT_PHP_COMPLETED, [this](engine::EventCustom* event) {
                // The callback takes ownership of the reply, and the unique_ptr frees it on
                // return. setAgeData therefore gets a pointer that is good for the length of the
                // call.
                const std::unique_ptr<ReceiveData> reply = takeReply(event);
                if (reply->getPhpId() == API_SELECT_AGE_DATA)
                    UserAgeData::getInstance()->setAgeData(reply.get());
                // Counted after the load, so a test that waits for a number of replies finds the
                // bracket already stored. Replies to an update are counted too, though their
                // content is not loaded.
                ++replies;
            });
    }

    int replies = 0;
};

TEST_F(UserAgeDataTest, MonthlyLimitByBracket) {
    struct Case {
        const char* name;
        int bracket;
        int spent;
        int limit;
    };
    // The limit is the bracket's monthly sum less what was spent: 5000 - 4880 = 120 in bracket 1,
    // and 30000 - 30500 = -500 in bracket 2, which is not raised to 0. Bracket 3 gives 50000
    // whatever was spent.
    const Case cases[] = {
        {"under 13 with 4880 spent: only the 120-yen pack fits", 1, 4880, 120},
        {"13 to 19 over the limit: nothing fits", 2, 30500, -500},
        {"13 to 19 with nothing spent", 2, 0, 30000},
        {"adults are not limited by what they spent", 3, 999999, 50000},
        {"not asked yet", 0, 0, 0},
        {"an unknown bracket", 7, 0, 0},
    };
    for (const Case& c : cases) {
        ReceiveData* reply = ageReply(c.bracket, c.spent);
        UserAgeData::getInstance()->setAgeData(reply);
        delete reply;
        EXPECT_EQ(UserAgeData::getInstance()->getMonthlyLimit(), c.limit) << c.name;
        // Bracket 0 alone means the question is still open. The unknown bracket 7 counts as
        // answered, yet its limit is 0.
        EXPECT_EQ(UserAgeData::getInstance()->isAgeCheck(), c.bracket == 0) << c.name;
    }

    // The last case left bracket 7 behind, so reading 0 here shows that the empty reply really
    // reset it.
    ReceiveData empty;
    UserAgeData::getInstance()->setAgeData(&empty);
    EXPECT_EQ(UserAgeData::getInstance()->getAgeCheck(), 0) << "a reply without a record clears the bracket";
    UserAgeData::getInstance()->setAgeData(nullptr);
    EXPECT_TRUE(UserAgeData::getInstance()->isAgeCheck());
}

TEST_F(UserAgeDataTest, AskedAndStoredOnTheServerWithTheOwnId) {
    startServer();
    UserAgeData* age = UserAgeData::getInstance();
    age->selectAgeData();
    ASSERT_TRUE(runUntil([&] { return replies == 1; })) << "the age reply should arrive";
    EXPECT_EQ(age->getAgeCheck(), 2) << "the dev world's player is in bracket 2";
    EXPECT_EQ(age->getMonthlyLimit(), 30000);

    // Chosen in the age question while visiting a friend: still the player's own record.
    GameManager::getInstance()->backupRID(FRIEND_PLAYER);
    age->updateAgeData(1);
    // Read before the loop runs again, so the value comes from updateAgeData itself and not from
    // the server's answer. With nothing spent, bracket 1 leaves its full 5000.
    EXPECT_EQ(age->getMonthlyLimit(), 5000) << "the chosen bracket counts at once";
    ASSERT_TRUE(runUntil([&] { return replies == 2; }));
    const auto update = server->last(API_UPDATE_AGE_DATA);
    ASSERT_TRUE(update.has_value()) << "the bracket should have been sent";
    EXPECT_EQ(update->update, "1");
    EXPECT_EQ(update->userId, WORLD_PLAYER) << "the age data are the player's, not the visited friend's";

    // Asking again overwrites the local bracket with the server's. Had the update been lost, the 2
    // from the first reply would come back here.
    age->selectAgeData();
    ASSERT_TRUE(runUntil([&] { return replies == 3; }));
    EXPECT_EQ(server->last(API_SELECT_AGE_DATA)->userId, WORLD_PLAYER);
    EXPECT_EQ(age->getAgeCheck(), 1) << "the server should hold the bracket the player chose";
    EXPECT_TRUE(server->rejections().empty()) << "the fake server rejected a body the game built";

    age->updateAgeData(0);
    EXPECT_EQ(age->getMonthlyLimit(), 0) << "a dismissed question leaves nothing to spend";
    // The reply to the dismissed question is waited for as well, so this request is finished
    // before TearDown purges the connection.
    ASSERT_TRUE(runUntil([&] { return replies == 4; }));
}

}  // namespace
