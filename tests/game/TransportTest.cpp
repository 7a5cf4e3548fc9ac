// The request road over real loopback HTTP to the fake game server: pending counts, resends, the
// shared resend count, empty and broken bodies, maintenance, purging, and a routed reply.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/GameServer.h"
#include "devserver/LoopbackServer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "manager/GameManager.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "network/ServerAPIRequest.h"
#include "network/ServerConnect.h"
#include "platform/BuildSettings.h"
#include "tests/game/support/ErrorPopupProbe.h"
#include "tests/game/support/LoopbackWorld.h"
#include "tests/game/support/ReplyTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "ui/ErrorPopup.h"

namespace {

using loopbackworld::WORLD_PLAYER;

// What one "EVENT_PHP_COMPLETED" carried, seen by a listener that takes the reply.
struct Seen {
    // Plain copies, because the reply is destroyed when the listener returns and the tests look at
    // these values much later.
    int phpId;
    int errorId;
    int records;
    bool finished;  // GameConnect::isConnectFinished() at the moment of the event
    // The first integer of the first record, or 0 when the reply has no records. A 0 therefore
    // does not prove that a record was there.
    int firstValue;
};

// Requests go from GameConnect through real HTTP to the server held by the world, and replies come
// back as events while frames run. Tests therefore wait with runUntil for something to happen, and
// use settle() where they must show that nothing more happens.
class TransportTest : public loopbackworld::LoopbackWorld<> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(1103);
        popupprobe::reset();
        GameManager::purge();
        GameConnect::purge();
        // The player id is set after the purge, which would discard it, and before the first
        // request is built with it.
        GameManager::getInstance()->setRID(WORLD_PLAYER);
        startWorld();
        // A failed ASSERT inside startWorld ends only that function. Without this check the set-up
        // would go on with no server to talk to.
        if (HasFatalFailure()) return;
        // Error popups go on the running scene's main layer.
        engine::Scene* scene = engine::Scene::create();
        mainLayer = engine::Layer::create();
        scene->addChild(mainLayer);
        runScene(scene);
    }

    void TearDown() override {
        // The connection goes first, so a reply still on its way has no receiver left when the
        // server is stopped and the fixture is destroyed.
        GameConnect::purge();
        GameManager::purge();
        stopWorld();
        EngineFixture::TearDown();
    }

    // Registers a listener that takes every reply, as a wait overlay does.
    void listen() {
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            EVENT_PHP_COMPLETED, [this](engine::EventCustom* event) {
                // Taking the reply makes this listener its owner, and the unique_ptr frees it on
                // return. Listeners that run later find nothing to take.
                const std::unique_ptr<ReceiveData> reply = takeReply(event);
                const _RECEIVE_DATA_PARAM* first = reply->getParam(0);
                // isConnectFinished() has to be read here, during the event; by the time a test
                // looks at the entry, later replies may have changed the answer.
                seen.push_back({reply->getPhpId(), reply->getErrorId(), reply->size(),
                                GameConnect::getInstance()->isConnectFinished(),
                                first ? first->value[0] : 0});
            });
    }

    void send(int api, const char* update = nullptr, const char* where = nullptr) {
        // The body is allocated for the caller, who must free it. It is released right after send
        // returns, long before the transfer ends, so this counts on send not reading the buffer
        // afterwards.
        char* body = ServerAPIRequest::createParam(api, update, where, 0);
        // Leaves this helper only. The test goes on and then fails in its wait for a reply.
        ASSERT_NE(body, nullptr);
        GameConnect::getInstance()->send(GameConnect::getServerAPIUrl(), body);
        std::free(body);
    }

    // Lets frames run for a while so that anything still coming would have arrived.
    void settle() { runFor(std::chrono::milliseconds(300)); }

    // Counted on the server, so each resend adds one. This is how the tests see tries that the
    // game does not announce.
    int transfers(int api) const { return server->count(api); }

    // Error popups shown so far: the game-state manager's own, or the test stand-in's count of them.
    int popupsShown() const {
        int count = popupprobe::counts().connectError + popupprobe::counts().maintain;
        for (engine::Node* child : mainLayer->getChildren())
            count += dynamic_cast<ErrorPopup*>(child) != nullptr;
        return count;
    }
    // Whether the stand-in counts the popups, which tells the two kinds apart.
    static bool countedByStandIn() {
        return popupprobe::counts().connectError + popupprobe::counts().maintain > 0;
    }

    engine::Layer* mainLayer = nullptr;
    std::vector<Seen> seen;
};

TEST_F(TransportTest, ThreeRequestsPendingAtOnce) {
    listen();
    GameConnect* connect = GameConnect::getInstance();
    connect->requestMasterSelect(API_MASTER_SETTING_PARAM);
    connect->requestMasterSelect(API_MASTER_AVATAR_CATEGORY);
    connect->requestMasterSelect(API_MASTER_LEVELUP_EXP);
    // Read before any frame has run, so no reply can have lowered the count yet.
    EXPECT_EQ(connect->getPendingCount(), 3) << "three requests sent at once are all pending";
    EXPECT_FALSE(connect->isConnectFinished());
    EXPECT_EQ(engine::network::HttpClient::getInstance()->getTimeoutForConnect(),
              ServerConnect::TIMEOUT_SECONDS);
    EXPECT_EQ(engine::network::HttpClient::getInstance()->getTimeoutForRead(),
              ServerConnect::TIMEOUT_SECONDS);

    // The wait gives up after a time and returns false. Being an ASSERT, it also protects the
    // indexing of seen below.
    ASSERT_TRUE(runUntil([&] { return seen.size() == 3; }))
        << "three replies should arrive, got " << seen.size();
    EXPECT_EQ(seen[0].phpId, API_MASTER_SETTING_PARAM) << "replies come in request order";
    EXPECT_EQ(seen[1].phpId, API_MASTER_AVATAR_CATEGORY);
    EXPECT_EQ(seen[2].phpId, API_MASTER_LEVELUP_EXP);
    // The pending count is lowered before the event is sent: with three requests the listeners see
    // 2, 1 and 0 left, so only the last one finds the connection finished.
    EXPECT_FALSE(seen[0].finished) << "two requests are still pending after the first reply";
    EXPECT_FALSE(seen[1].finished) << "one request is still pending after the second reply";
    EXPECT_TRUE(seen[2].finished) << "the third reply completes the chain";
    EXPECT_GT(seen[0].records, 0) << "the settings catalogue should have been decoded into records";
    EXPECT_TRUE(server->rejections().empty()) << "the fake server rejected a body the game built";
}

TEST_F(TransportTest, FailedTransfersAreResentUntilOneSucceeds) {
    listen();
    server->failTransfers(API_MASTER_SETTING_PARAM, 2);
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_SETTING_PARAM);
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); })) << "the third try should be answered";
    // The first reply could be followed by a needless fourth try or a second delivery. Waiting a
    // little longer gives both a chance to show up before the counts are checked.
    settle();
    EXPECT_EQ(transfers(API_MASTER_SETTING_PARAM), 3) << "two failures and one success";
    EXPECT_EQ(seen.size(), 1u) << "the reply is delivered once";
    EXPECT_EQ(GameConnect::getInstance()->getServerConnect()->getResendCount(), 0)
        << "a successful transfer resets the resend count";
    EXPECT_EQ(popupsShown(), 0);
}

// The first part uses up the resends with one request, and the second shows that another request
// inherits the exhausted count, although it is for a different API.
TEST_F(TransportTest, SixFailuresShowOnePopupAndTheCountStaysShared) {
    listen();
    // Six is the first try plus five resends, the smallest number of failures that loses the
    // request.
    server->failTransfers(API_MASTER_SETTING_PARAM, 6);
    GameConnect* connect = GameConnect::getInstance();
    connect->requestMasterSelect(API_MASTER_SETTING_PARAM);
    ASSERT_TRUE(runUntil([&] { return popupsShown() > 0; }));
    settle();
    EXPECT_EQ(transfers(API_MASTER_SETTING_PARAM), 6) << "the first try and five resends";
    EXPECT_EQ(popupsShown(), 1) << "one connection-error popup for the lost request";
    EXPECT_TRUE(seen.empty()) << "no reply is delivered for a lost request";
    // Nobody lowers the count for a lost request, so isConnectFinished() stays false from here on.
    EXPECT_EQ(connect->getPendingCount(), 1) << "the lost request stays pending until the title return";

    // One failure would normally be resent and then succeed. Here the count still stands at its
    // limit, so this single failure ends in a second popup.
    server->failTransfers(API_MASTER_AVATAR_CATEGORY, 1);
    connect->requestMasterSelect(API_MASTER_AVATAR_CATEGORY);
    ASSERT_TRUE(runUntil([&] { return popupsShown() > 1; }));
    settle();
    EXPECT_EQ(transfers(API_MASTER_AVATAR_CATEGORY), 1)
        << "after five failed resends a failure is not resent";
    EXPECT_EQ(popupsShown(), 2);
}

TEST_F(TransportTest, ServerErrorStatusCountsAsAFailedTransfer) {
    listen();
    devserver::Script error;
    error.httpStatus = 500;
    // A sticky script stays in force for the resends too. Without it the next try would get a
    // normal answer and the request would succeed.
    error.sticky = true;
    server->script(API_MASTER_SETTING_PARAM, error);
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_SETTING_PARAM);
    ASSERT_TRUE(runUntil([&] { return popupsShown() > 0; }));
    settle();
    EXPECT_EQ(transfers(API_MASTER_SETTING_PARAM), 6) << "a 500 with a body is resent like any failure";
    EXPECT_TRUE(seen.empty()) << "the 500's body must not reach the listeners";
}

// The same API is asked throughout, and results add up: popupsShown() and seen grow from step to
// step, so the expected numbers are totals and the order of the steps matters.
TEST_F(TransportTest, BodiesThatAreNotRepliesEndInTheirFailureHandling) {
    listen();
    devserver::Script empty;
    empty.body = "";
    server->script(API_MASTER_SETTING_PARAM, empty);
    GameConnect* connect = GameConnect::getInstance();
    connect->requestMasterSelect(API_MASTER_SETTING_PARAM);
    // Waits on the pending count, as an empty body sends no event to wait for.
    ASSERT_TRUE(runUntil([&] { return connect->isConnectFinished(); }));
    settle();
    EXPECT_TRUE(seen.empty()) << "an empty body lowers the pending count and dispatches nothing";
    EXPECT_EQ(popupsShown(), 0);

    devserver::Script broken;
    broken.body = "<html>502 Bad Gateway</html>";
    server->script(API_MASTER_SETTING_PARAM, broken);
    connect->requestMasterSelect(API_MASTER_SETTING_PARAM);
    // One script serves one request, so this answer comes from the broken body and not from the
    // empty one before it.
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(popupsShown(), 1) << "a body that is not JSON shows the connection error";
    EXPECT_EQ(seen[0].phpId, 0) << "and still reaches the listeners, with API id 0";

    devserver::Script maintenance;
    maintenance.errorId = 1000;
    maintenance.maintenanceText = "Maintenance until 15:00";
    server->script(API_MASTER_SETTING_PARAM, maintenance);
    connect->requestMasterSelect(API_MASTER_SETTING_PARAM);
    ASSERT_TRUE(runUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(popupsShown(), 2) << "a maintenance reply shows a popup";
    EXPECT_TRUE(GameManager::getInstance()->isMaintain());
    if (countedByStandIn()) {
        EXPECT_EQ(popupprobe::counts().maintain, 1) << "and it is the maintenance popup";
    }
    EXPECT_STREQ(GameManager::getInstance()->getMaintainText(), "Maintenance until 15:00");
    EXPECT_EQ(seen[1].errorId, 1000);

    connect->requestMasterSelect(API_MASTER_SETTING_PARAM);  // the server is fine again
    // Neither request is waited for, so the broken body may meet either of them. The checks hold
    // both ways: two more events, one more popup, and the maintenance flag already set when it
    // appears.
    server->script(API_MASTER_SETTING_PARAM, broken);
    connect->requestMasterSelect(API_MASTER_SETTING_PARAM);
    ASSERT_TRUE(runUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(popupsShown(), 3);
    if (countedByStandIn()) {
        EXPECT_EQ(popupprobe::counts().maintain, 2)
            << "with the maintenance flag set a broken body shows the maintenance popup";
    }
}

// Tests both sides of the limit: exactly the limit must decode in full, and one more must give no
// records at all instead of a shortened list.
TEST_F(TransportTest, ARepliesRecordsAreBoundedByTheBuildSetting) {
    listen();
    // Builds an array of empty records, so a count of 3 gives [{},{},{}]. Empty records keep the
    // body small while the number of them is what is tested.
    const auto records = [](int count) {
        std::string param = "[";
        for (int i = 0; i < count; ++i)
            param += i ? ",{}" : "{}";
        return replytest::reply(API_MASTER_SETTING_PARAM, 1, param + "]");
    };
    const int limit = platform::settings::kReplyRecordLimit;
    GameConnect* connect = GameConnect::getInstance();
    devserver::Script script;
    script.body = records(limit);
    server->script(API_MASTER_SETTING_PARAM, script);
    connect->requestMasterSelect(API_MASTER_SETTING_PARAM);
    ASSERT_TRUE(runUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0].records, limit) << "a reply at the limit decodes as before";
    EXPECT_EQ(popupsShown(), 0);

    // The same script object is used again, but it has to be handed to the server anew because the
    // first request used it up.
    script.body = records(limit + 1);
    server->script(API_MASTER_SETTING_PARAM, script);
    connect->requestMasterSelect(API_MASTER_SETTING_PARAM);
    ASSERT_TRUE(runUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1].records, 0) << "one record over the limit fails the decode before any record is made";
    EXPECT_EQ(popupsShown(), 1) << "and shows the connection error";
}

TEST_F(TransportTest, NameCheckReplyIsRoutedByItsApiId) {
    listen();
    GameManager* manager = GameManager::getInstance();
    // The name to check travels as the where value, with no update value.
    send(API_CHECK_NAME, nullptr, "ngword");
    ASSERT_TRUE(runUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0].phpId, API_CHECK_NAME);
    EXPECT_TRUE(manager->hasNGString()) << "the server's CHECK 1 for an NG word should set the flag";

    // The flag was set by the first name, so this request shows that a later reply also clears it.
    send(API_CHECK_NAME, nullptr, "Kotori");
    ASSERT_TRUE(runUntil([&] { return seen.size() == 2; }));
    EXPECT_FALSE(manager->hasNGString()) << "a clean name's CHECK 0 should clear it";
    const auto last = server->last(API_CHECK_NAME);
    ASSERT_TRUE(last.has_value());
    // A round trip: the name was encoded into the body by the game and must come out of the
    // server's decoder unchanged.
    EXPECT_EQ(last->where, "Kotori") << "the server decoded the name the game encoded";
    EXPECT_EQ(last->userId, WORLD_PLAYER);
    EXPECT_TRUE(server->rejections().empty());
}

TEST_F(TransportTest, TamperedBodyIsRefusedAndEndsInTheConnectionError) {
    listen();
    char* body = ServerAPIRequest::createParam(API_GET_USER_STATUS);
    ASSERT_NE(body, nullptr);
    std::string tampered(body);
    std::free(body);
    // Old and new text are both 14 characters long and the rest of the body is untouched, so the
    // check digit still belongs to -12346. Should the id not be found, replace throws and the test
    // fails instead of sending an unchanged body.
    tampered.replace(tampered.find("user_id=-12346"), 14, "user_id=-12347");  // another player, same cd
    GameConnect::getInstance()->send(GameConnect::getServerAPIUrl(), tampered.c_str());
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(server->rejections().size(), 1u) << "the check digit should no longer match";
    // The refusal is handled like the broken body in the test above: it shows the connection error
    // and still sends an event.
    EXPECT_EQ(seen[0].phpId, 0) << "the refusal is not a reply: API id 0";
    EXPECT_EQ(popupsShown(), 1);
}

TEST_F(TransportTest, ListenerAfterTheTakerFindsAnEmptySlot) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    std::vector<bool> laterSawReply;
    auto* later = engine::EventListenerCustom::create(EVENT_PHP_COMPLETED, [&](engine::EventCustom* event) {
        // Peeking leaves the reply where it is, so this listener records only whether one was
        // still there.
        laterSawReply.push_back(peekReply(event) != nullptr);
    });
    // Lower numbers run first. It is registered before the taker, so the result depends on the
    // priorities and not on the order of registration.
    dispatcher->addEventListenerWithFixedPriority(later, 2);
    listen();  // priority 1: runs first and takes the reply
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_SETTING_PARAM);
    ASSERT_TRUE(runUntil([&] { return !laterSawReply.empty(); }));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FALSE(laterSawReply[0]) << "a scene listener after the overlay must find the slot empty";
}

// Two requests are under way when the first reply's listener deletes the connection. The code that
// sent the event must not touch the connection afterwards, and the second reply has nowhere to go.
TEST_F(TransportTest, ListenerThatPurgesTheConnectionMidDispatch) {
    // The title return deletes the connection from inside its own reply's dispatch.
    int purges = 0;
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        EVENT_PHP_COMPLETED, [&](engine::EventCustom* event) {
            // The returned owner is not kept, so the reply is freed at the end of this statement,
            // before the connection is purged.
            takeReply(event);
            GameConnect::purge();
            ++purges;
        });
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_SETTING_PARAM);
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_LEVELUP_EXP);
    ASSERT_TRUE(runUntil([&] { return purges > 0; }));
    // Gives the second reply time to arrive and be dropped; checking at once would prove nothing.
    settle();
    EXPECT_EQ(purges, 1) << "the second reply must die with the old connection";
    EXPECT_TRUE(GameConnect::getInstance()->isConnectFinished());
    // The listener is on the dispatcher and survives the purge, so it also takes this reply, and
    // with it purges the new connection.
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_AVATAR_CATEGORY);
    ASSERT_TRUE(runUntil([&] { return purges == 2; })) << "a fresh connection works after the purge";
}

TEST_F(TransportTest, StatusReadIsDecodedFromTheWorld) {
    listen();
    send(API_GET_USER_STATUS);
    ASSERT_TRUE(runUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0].phpId, API_GET_USER_STATUS);
    EXPECT_EQ(seen[0].errorId, 0);
    EXPECT_EQ(seen[0].records, 1) << "the player's status record";
    EXPECT_GE(seen[0].firstValue, 1) << "LEVEL, the first integer of the status list";

    GameConnect::getInstance()->requestUserItemSub(3);
    // Goes through GameConnect's own helper instead of send(), which shows how that helper fills
    // the body.
    ASSERT_TRUE(runUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1].phpId, API_GET_USER_ITEM);
    const auto items = server->last(API_GET_USER_ITEM);
    ASSERT_TRUE(items.has_value());
    EXPECT_EQ(items->where, "3") << "the item kind travels as the where value";
    // The kind is sent as where alone; update reaches the server as an empty text.
    EXPECT_EQ(items->update, "");
}

TEST_F(TransportTest, RepliesAfterAPurgeAreDroppedAndUntakenRepliesFreed) {
    devserver::Script held;
    // The server keeps the answer back until releaseAll(), so the purge certainly happens before
    // the reply.
    held.hold = true;
    server->script(API_MASTER_SETTING_PARAM, held);
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_SETTING_PARAM);
    // Waits until the request has reached the server. Purging earlier might cancel it before it
    // was sent, and no late reply would ever come.
    ASSERT_TRUE(runUntil([&] { return transfers(API_MASTER_SETTING_PARAM) == 1; }));
    listen();
    GameConnect::purge();
    server->releaseAll();
    settle();
    EXPECT_TRUE(seen.empty()) << "a reply that arrives after the connection was purged is dropped";
    EXPECT_TRUE(GameConnect::getInstance()->isConnectFinished())
        << "a fresh connection starts with nothing pending";

    // No listener takes this one; the closure frees it (the leak checker of the sanitizer build sees it).
    engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(EVENT_PHP_COMPLETED);
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_LEVELUP_EXP);
    // With no listener there is no event to watch, so the pending count shows that the reply has
    // been handled.
    ASSERT_TRUE(runUntil([&] { return GameConnect::getInstance()->isConnectFinished(); }));
}

}  // namespace
