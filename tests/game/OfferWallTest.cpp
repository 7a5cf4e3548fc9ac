// The offer wall on the desktop rewards stand-in against the fake server over loopback: earned currency
// spent on the SDK's side and granted as tickets to the player's own id, a grant that fails for a while
// or for good, placements shown when ready, the activity hand-over and the purchase tracking table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "manager/TapjoyIntegration.h"
#include "network/ServerAPI.h"
#include "platform/BuildSettings.h"
#include "platform/DesktopRewardsSdk.h"
#include "platform/Services.h"
#include "tests/game/support/ErrorPopupProbe.h"
#include "tests/game/support/TableRoadFixture.h"
#include "ui/ConnectingLayer.h"
#include "ui/ErrorPopup.h"

namespace {

using tableroad::WORLD_FRIEND;
using tableroad::WORLD_PLAYER;

// Has to match the world the test server starts with, since every expected ticket count below is
// built on it.
constexpr int WORLD_TICKETS = 30;  // the dev player's tickets
constexpr int EARNED = 7;

// Runs the game's rewards code against both ends: the desktop SDK records what was spent and the
// server records what was granted. Most tests award currency, ask for the balance, wait for the
// traffic to settle and compare the two sides.
class OfferWallTest : public tableroad::TableRoadTest {
protected:
    void SetUp() override {
        TableRoadTest::SetUp();
        srand48(1112);
        popupprobe::reset();
        // The platform services are reset before init, so the SDK's call log and balance start
        // empty, and the scene is running first, so a wait overlay or popup has a layer to appear
        // on.
        platform::services().reset();
        engine::Scene* scene = engine::Scene::create();
        mainLayer = engine::Layer::create();
        scene->addChild(mainLayer);
        runScene(scene);
        TapjoyIntegration::init();
        // The connection answers, both placements are requested and the balance (none yet) is read.
        ASSERT_TRUE(runUntil([this] { return called("getCurrencyBalance") == 1 && answersDone(); }));
    }
    void TearDown() override {
        // The services go first, while the base fixture and its server are still up.
        platform::services().reset();
        TableRoadTest::TearDown();
    }

    // Asked for afresh on each use: a test may reset the services in the middle, and a pointer
    // kept from before would refer to the earlier SDK.
    static platform::DesktopRewardsSdk* rewards() { return platform::services().desktopRewards(); }
    static int called(const std::string& name) {
        int count = 0;
        for (const platform::Call& call : rewards()->calls())
            count += call.name == name;
        return count;
    }
    static bool answersDone() { return rewards()->answers().heldCount() == 0; }
    // Reads the ticket count from the server's own data, through withWorld, and not from the
    // game's copy. A player without a status record gives -1, which cannot be mistaken for an
    // empty balance.
    std::int64_t serverTickets(int rid) {
        return server->withWorld([rid](devserver::World& world) {
            devserver::Player* player = world.player(rid);
            return player && player->parts.count("status") ? player->single("status").integer("COIN") : -1;
        });
    }
    int overlays() const {
        int count = 0;
        for (engine::Node* child : mainLayer->getChildren())
            count += dynamic_cast<ConnectingLayer*>(child) != nullptr;
        return count;
    }
    // Adds the probe's counters to the popups found on the layer. The tests ask just for zero or
    // more than zero, so it does not matter if one popup is seen both ways.
    int popupsShown() const {
        int count = popupprobe::counts().connectError + popupprobe::counts().maintain;
        for (engine::Node* child : mainLayer->getChildren())
            count += dynamic_cast<ErrorPopup*>(child) != nullptr;
        return count;
    }
    // Asks for the balance and lets the SDK and the server answer.
    bool collect() {
        // The old count is taken before asking, so the wait is for a new grant. Checking the
        // connection alone could succeed before the request had been sent, and checking the count
        // alone could stop at a failed transfer that is about to be resent.
        const int grants = server->count(API_ADD_TICKET);
        TapjoyIntegration::getCurrencyBalance();
        return runUntil([this, grants] {
            return server->count(API_ADD_TICKET) > grants && GameConnect::getInstance()->isConnectFinished();
        });
    }

    engine::Layer* mainLayer = nullptr;
};

TEST_F(OfferWallTest, EarnedCurrencyIsSpentAndGrantedAsTicketsBehindAWaitOverlay) {
    EXPECT_EQ(rewards()->connectKey(), platform::settings::kRewardsSdkKey);
    EXPECT_EQ(called("createPlacement"), 2) << "both placements are prepared once connected";
    EXPECT_EQ(called("spendCurrency"), 0) << "a balance of 0 spends nothing";
    EXPECT_EQ(server->count(API_ADD_TICKET), 0) << "and grants nothing";

    rewards()->award(EARNED);
    TapjoyIntegration::getCurrencyBalance();
    // Two waits are needed: before the grant starts there is no overlay either, so waiting for its
    // absence alone would succeed at once.
    ASSERT_TRUE(runUntil([this] { return overlays() == 1; })) << "the grant waits behind an overlay";
    ASSERT_TRUE(runUntil([this] { return overlays() == 0; })) << "the overlay goes with the reply";
    const auto grant = server->last(API_ADD_TICKET);
    ASSERT_TRUE(grant.has_value());
    EXPECT_EQ(grant->update, "7");
    EXPECT_EQ(grant->where, "");
    EXPECT_EQ(grant->userId, WORLD_PLAYER);
    EXPECT_EQ(rewards()->balance(), 0) << "the whole balance was spent on the SDK's side";
    EXPECT_EQ(serverTickets(WORLD_PLAYER), WORLD_TICKETS + EARNED) << "and the server granted the same count";

    // The balance is asked again when a video closes.
    rewards()->award(2);
    // Closing the video triggers the balance request by itself; the test does not ask for it. The
    // 2 awarded go through the same path, taking the server from 37 to 39 tickets.
    rewards()->closeVideo();
    ASSERT_TRUE(runUntil([this] { return server->count(API_ADD_TICKET) == 2 && overlays() == 0; }));
    EXPECT_EQ(server->last(API_ADD_TICKET)->update, "2");
    EXPECT_EQ(serverTickets(WORLD_PLAYER), WORLD_TICKETS + EARNED + 2);
}

TEST_F(OfferWallTest, EachSpendGrantsWhatItTook) {
    // The three spends are issued without waiting, so their answers overlap. The 10 awarded cover
    // 7 and 3 exactly, and each grant must carry its own amount.
    rewards()->award(10);
    TapjoyIntegration::spendCurrency(7);
    TapjoyIntegration::spendCurrency(3);
    TapjoyIntegration::spendCurrency(0);
    ASSERT_TRUE(runUntil([this] {
        return server->count(API_ADD_TICKET) == 2 && GameConnect::getInstance()->isConnectFinished();
    }));
    const auto grants = server->requests(API_ADD_TICKET);
    EXPECT_EQ(grants[0].update, "7");
    EXPECT_EQ(grants[1].update, "3") << "a grant of the last balance instead would lose the difference";
    EXPECT_EQ(serverTickets(WORLD_PLAYER), WORLD_TICKETS + 10);
    EXPECT_EQ(called("spendCurrency"), 2) << "an amount of 0 is not spent";

    // Two balance answers of the same currency: the second spend finds nothing left and grants nothing.
    rewards()->award(EARNED);
    // Both answers report the same 7, so two spends are sent and the call count goes from 2 to 4.
    // The SDK can honour just one of them, and the server ends at 30 + 10 + 7 = 47 tickets.
    TapjoyIntegration::getCurrencyBalance();
    TapjoyIntegration::getCurrencyBalance();
    ASSERT_TRUE(runUntil([this] {
        return server->count(API_ADD_TICKET) == 3 && GameConnect::getInstance()->isConnectFinished();
    }));
    tickFrames(10);  // the second spend's answer has come by now
    EXPECT_EQ(called("spendCurrency"), 4);
    EXPECT_EQ(server->count(API_ADD_TICKET), 3);
    EXPECT_EQ(serverTickets(WORLD_PLAYER), WORLD_TICKETS + 10 + EARNED)
        << "the same currency is granted once";
}

TEST_F(OfferWallTest, CurrencyEarnedDuringAVisitGoesToThePlayer) {
    // Puts the game into a visit, where the current player id is the friend's; the grant has to be
    // sent under the player's own id all the same.
    GameManager::getInstance()->backupRID(WORLD_FRIEND);
    rewards()->award(EARNED);
    ASSERT_TRUE(collect());
    const auto grant = server->last(API_ADD_TICKET);
    EXPECT_EQ(grant->userId, WORLD_PLAYER) << "the visited friend would have got the player's tickets";
    EXPECT_FALSE(grant->ownExpected) << grant->reason;
    EXPECT_EQ(serverTickets(WORLD_PLAYER), WORLD_TICKETS + EARNED);
}

TEST_F(OfferWallTest, AGrantThatFailsIsResentAndOneThatFailsForGoodIsReported) {
    // The failing transfers are counted as requests as well, so two failures and one success make
    // 3, while the tickets rise by a single 7.
    server->failTransfers(API_ADD_TICKET, 2);
    rewards()->award(EARNED);
    ASSERT_TRUE(collect());
    EXPECT_EQ(server->count(API_ADD_TICKET), 3) << "two failed transfers and the resend that worked";
    EXPECT_EQ(serverTickets(WORLD_PLAYER), WORLD_TICKETS + EARNED) << "granted once, not once per transfer";
    EXPECT_EQ(popupsShown(), 0);

    // Failed for good: the SDK has already spent the currency and the grant carries no key that would
    // make a later resend safe, so the loss is shown to the player instead of passing silently.
    server->failTransfers(API_ADD_TICKET, 6);
    rewards()->award(EARNED);
    TapjoyIntegration::getCurrencyBalance();
    ASSERT_TRUE(runUntil([this] { return popupsShown() > 0; }))
        << "a grant lost for good must show the connection error";
    EXPECT_EQ(rewards()->balance(), 0) << "the SDK spent the currency before the grant";
    EXPECT_EQ(serverTickets(WORLD_PLAYER), WORLD_TICKETS + EARNED) << "no tickets arrived for it";
    EXPECT_EQ(overlays(), 1) << "the wait overlay stays until the popup's tap returns to the title";
    EXPECT_EQ(called("spendCurrency"), 2) << "nothing is spent again behind the player's back";
}

TEST_F(OfferWallTest, PlacementsAreShownAtOnceOrAsSoonAsTheyAreReady) {
    TapjoyIntegration::showPlacement(TapjoyIntegration::PLACEMENT_OFFERWALL);
    EXPECT_EQ(rewards()->shownPlacements(), std::vector<std::string>{"offerwall"})
        << "ready content shows at once";

    // A new connection has no content yet: the wall shows once the SDK reports it ready.
    platform::services().reset();
    TapjoyIntegration::init();
    // Asked for before its content is ready, so nothing shows yet and the request is remembered
    // until the SDK reports that placement.
    TapjoyIntegration::showPlacement(TapjoyIntegration::PLACEMENT_CANCEL_PURCHASE);
    EXPECT_TRUE(rewards()->shownPlacements().empty());
    ASSERT_TRUE(runUntil([] { return !rewards()->shownPlacements().empty(); }));
    // These frames give the other placement time to become ready too, which must not show
    // anything.
    tickFrames(3);
    EXPECT_EQ(rewards()->shownPlacements(), std::vector<std::string>{"cancel_purchase"})
        << "shown once, when its content became ready, and not again for the other placement";

    TapjoyIntegration::showPlacement("banner");
    TapjoyIntegration::requestPlacement("banner");
    rewards()->setContentUnavailable(true);
    TapjoyIntegration::requestPlacement(TapjoyIntegration::PLACEMENT_OFFERWALL);
    tickFrames(2);
    TapjoyIntegration::showPlacement(TapjoyIntegration::PLACEMENT_OFFERWALL);
    tickFrames(3);
    // The single entry is the cancel_purchase shown earlier, as the list is not cleared in
    // between.
    EXPECT_EQ(rewards()->shownPlacements().size(), 1u)
        << "unknown names and unavailable content show nothing";
}

TEST_F(OfferWallTest, ActivityAndPurchaseTracking) {
    // The two integers serve just as distinct addresses that stand for activities; nothing reads
    // their values.
    int first = 0, second = 0;
    Java_org_tamberlo_cpp_AppActivity_tapjoySetActivity(&first);
    Java_org_tamberlo_cpp_AppActivity_tapjoySetActivity(&second);
    EXPECT_EQ(rewards()->context(), &first)
        << "the activity kept at the first call is handed over every time";
    EXPECT_EQ(called("setContext"), 2);

    const std::string package = platform::settings::kPackageId;
    TapjoyIntegration::trackPurchase(package + ".013");
    TapjoyIntegration::trackPurchase(package + ".001");
    TapjoyIntegration::trackPurchase(package + ".017");
    // This is a product name from the table and not a store id, so it must not be found: the
    // lookup goes by the full id with the package in front. The id ending in .017 misses for want
    // of an entry.
    TapjoyIntegration::trackPurchase("ticket620");
    const auto& tracked = rewards()->trackedPurchases();
    // Fatal on purpose, as the checks after it index both entries. The order is that of the calls:
    // .013 gives ticket620 at 5000 yen, .001 gives ticket10 at 120.
    ASSERT_EQ(tracked.size(), 2u) << "ids outside the table report nothing";
    EXPECT_EQ(tracked[0].product, "ticket620");
    EXPECT_EQ(tracked[0].currency, "JPY");
    EXPECT_DOUBLE_EQ(tracked[0].price, 5000);
    EXPECT_EQ(tracked[0].campaign, "");
    EXPECT_EQ(tracked[1].product, "ticket10");
    EXPECT_DOUBLE_EQ(tracked[1].price, 120);
}

}  // namespace
