#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "platform/DesktopJavaBridge.h"
#include "platform/DesktopRewardsSdk.h"
#include "platform/Services.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::DesktopJavaBridge;
using platform::JavaValue;

constexpr const char* kActivity = "org/tamberlo/cpp/AppActivity";

// 8-4-4-4-12 lower-case hex digits, version 4, RFC 4122 variant.
bool isVersion4Uuid(const std::string& text) {
    // Checking the length first keeps the fixed indexes 14 and 19 below in range; an empty text
    // fails here.
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The character must be a dash exactly where one is due: at index 8 anything but '-'
        // fails, and at index 9 a '-' fails.
        if (dash != (c == '-')) return false;
        if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    // Index 14 opens the third group (8 + 1 + 4 + 1) and holds the version; index 19 opens the
    // fourth. The variant fixes that digit's top two bits to 10, which leaves 8, 9, a and b.
    return text[14] == '4' && (text[19] == '8' || text[19] == '9' || text[19] == 'a' || text[19] == 'b');
}

// One call that reached a registered native, kept for the test to read later. `name` is the
// native's name, not the method that was called: queryInventory is answered as onQueryInventory.
struct NativeAnswer {
    std::string name;
    int result;
    std::string json;
};

class StandInsTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::services().reset();
        java = platform::services().desktopJava();
        // The three natives write to one vector, so a test can also check the order in which
        // different kinds of answer arrive. Capturing `name` by value is enough: it points to a
        // string literal.
        for (const char* name : {"onQueryInventory", "onPurchaseProduct", "onConsumeProduct"}) {
            java->registerNative(kActivity, name, [this, name](int result, const std::string& json) {
                answers.push_back({name, result, json});
            });
        }
    }
    void TearDown() override {
        platform::services().reset();
        EngineFixture::TearDown();
    }

    // Looks the method up first, so a wrong name or signature fails here with the method's name
    // and the call is not made. The assertion leaves this helper only; the test itself goes on.
    void callVoid(const char* method, const char* signature, std::vector<JavaValue> args) {
        ASSERT_TRUE(platform::services().java()->getStaticMethodInfo(kActivity, method, signature)) << method;
        platform::services().java()->callStaticVoidMethod(kActivity, method, signature, args);
    }

    // The answer that arrives in the next frame, checking that none came inside the call.
    NativeAnswer nextAnswer(const char* what) {
        EXPECT_TRUE(answers.empty()) << what
                                     << " was answered inside the call; it must come on a later frame";
        // An answer that came too early has been reported above; dropping it keeps it out of the
        // next frame's count.
        answers.clear();
        tickFrames(1);
        EXPECT_EQ(answers.size(), 1u) << what << " should be answered in the next frame's main-thread step";
        // With no answer, an empty one with result 0 is returned, so the test goes on without
        // reading the front of an empty vector.
        NativeAnswer answer = answers.empty() ? NativeAnswer{} : answers.front();
        answers.clear();
        return answer;
    }

    DesktopJavaBridge* java = nullptr;
    std::vector<NativeAnswer> answers;
};

TEST_F(StandInsTest, BillingStoreModelAnswersThroughTheNatives) {
    java->setProducts({{"jp.co.brelmoor.tuv.tovalinoparlor.001", "10 tickets", "120", "d1"},
                       {"jp.co.brelmoor.tuv.tovalinoparlor.004", "50 tickets", "480", "d2"}});
    callVoid("initIAB", "(Ljava/lang/String;)V", {JavaValue::text("store-key")});
    EXPECT_EQ(java->storeKey(), "store-key");

    // Two ids are asked for and one of them is configured, so one sku comes back, with the price
    // set above.
    callVoid("queryInventory", "([Ljava/lang/String;)V",
             {JavaValue::textArray({"jp.co.brelmoor.tuv.tovalinoparlor.004", "unknown"})});
    NativeAnswer query = nextAnswer("queryInventory");
    EXPECT_EQ(query.name, "onQueryInventory");
    EXPECT_EQ(query.result, 0);
    rapidjson::Document document;
    document.Parse(query.json.c_str());
    ASSERT_TRUE(document.IsObject()) << query.json;
    ASSERT_EQ(document["skus"].Size(), 1u) << "only configured products among the asked ids: " << query.json;
    EXPECT_STREQ(document["skus"][0]["price"].GetString(), "480");
    EXPECT_EQ(document["purchases"].Size(), 0u);

    callVoid("requestPurchasing", "(Ljava/lang/String;)V",
             {JavaValue::text("jp.co.brelmoor.tuv.tovalinoparlor.001")});
    NativeAnswer purchase = nextAnswer("requestPurchasing");
    // The same document is parsed again, which replaces the query's contents; nothing read from
    // the earlier answer may be used after this.
    document.Parse(purchase.json.c_str());
    ASSERT_TRUE(document.IsObject()) << purchase.json;
    EXPECT_STREQ(document["orderId"].GetString(), "GPA.0001-1");
    EXPECT_STREQ(document["purchaseToken"].GetString(), "token-1");
    EXPECT_EQ(java->unconsumed().size(), 1u) << "a purchase joins the unconsumed list";

    // The JSON repeats the order id and token that the purchase just returned, so this step
    // depends on the one before. Afterwards the ledger still has the entry under its token, marked
    // consumed, while the unconsumed list has lost it.
    callVoid(
        "consumePurchasing", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        {JavaValue::text("inapp"), JavaValue::text(R"({"orderId":"GPA.0001-1","purchaseToken":"token-1"})"),
         JavaValue::text("sig-1")});
    NativeAnswer consume = nextAnswer("consumePurchasing");
    EXPECT_EQ(consume.result, 0);
    ASSERT_EQ(java->ledger().count("token-1"), 1u);
    EXPECT_TRUE(java->ledger().at("token-1").consumed) << "the consume should mark token-1 consumed";
    EXPECT_TRUE(java->unconsumed().empty());

    // The result is set before the request it applies to. Product "x" was never configured, yet
    // the answer carries the set result 1.
    java->nextPurchaseResult(1);
    callVoid("requestPurchasing", "(Ljava/lang/String;)V", {JavaValue::text("x")});
    EXPECT_EQ(nextAnswer("cancelled purchase").result, 1);
    // The scripted text is delivered unchanged, which lets a test feed the game malformed JSON.
    java->nextResultText("{not json");
    callVoid("queryInventory", "([Ljava/lang/String;)V", {JavaValue::textArray({})});
    EXPECT_EQ(nextAnswer("scripted text").json, "{not json");
}

// Covers the two ways to hold an answer back: by hand until it is released, or for a set number of
// frames.
TEST_F(StandInsTest, ManualAndDelayedAnswers) {
    java->setManual(true);
    callVoid("queryInventory", "([Ljava/lang/String;)V", {JavaValue::textArray({})});
    tickFrames(5);
    EXPECT_TRUE(answers.empty()) << "a manual stand-in holds its answers";
    // This purchase answer has no request behind it. It arrives before the older query answer,
    // because that one stays held until releaseHeld; both then come in the same frame.
    java->answerPurchase(7, "{}");
    java->answers().releaseHeld();
    EXPECT_TRUE(answers.empty()) << "released answers still arrive on a later frame";
    tickFrames(1);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].name, "onPurchaseProduct");
    EXPECT_EQ(answers[1].name, "onQueryInventory");

    // The two answers above must go, or the check for an early answer below would fail on them.
    answers.clear();
    java->setManual(false);
    java->setAnswerDelayFrames(3);
    callVoid("queryInventory", "([Ljava/lang/String;)V", {JavaValue::textArray({})});
    // With a delay of 3, frames 1 and 2 bring nothing and frame 3 brings the answer; without a
    // delay it would come at frame 1.
    tickFrames(2);
    EXPECT_TRUE(answers.empty()) << "an answer delayed 3 frames came early";
    tickFrames(1);
    EXPECT_EQ(answers.size(), 1u) << "the delayed answer should come at the third frame";
}

TEST_F(StandInsTest, UuidAndNotifications) {
    platform::JavaBridge* bridge = platform::services().java();
    const std::string uuid =
        bridge->callStaticStringMethod("org/tamberlo/cpp/TMUUID", "getUUID", "()Ljava/lang/String;", {});
    // Only the form is printed: a device id never shows in a log.
    EXPECT_TRUE(isVersion4Uuid(uuid))
        << "a lower-case version-4 UUID was expected, got " << uuid.size() << " characters";
    // Compared inside EXPECT_TRUE because EXPECT_NE would print both ids on failure.
    EXPECT_TRUE(uuid != bridge->callStaticStringMethod("org/tamberlo/cpp/TMUUID", "getUUID",
                                                       "()Ljava/lang/String;", {}))
        << "each call should make a new UUID";
    // A set text is returned as it is, even when it does not have the form of a UUID.
    java->setUuid(std::string("not-a-uuid"));
    EXPECT_EQ(
        bridge->callStaticStringMethod("org/tamberlo/cpp/TMUUID", "getUUID", "()Ljava/lang/String;", {}),
        "not-a-uuid");
    // Once removed, the method is no longer found, and calling it anyway gives an empty string
    // instead of the text set above.
    java->removeMethod("org/tamberlo/cpp/TMUUID", "getUUID", "()Ljava/lang/String;");
    EXPECT_FALSE(bridge->getStaticMethodInfo("org/tamberlo/cpp/TMUUID", "getUUID", "()Ljava/lang/String;"));
    EXPECT_EQ(
        bridge->callStaticStringMethod("org/tamberlo/cpp/TMUUID", "getUUID", "()Ljava/lang/String;", {}), "");

    callVoid("showLocalNotification", "(Ljava/lang/String;II)V",
             {JavaValue::text("first"), JavaValue::integer(60), JavaValue::integer(1)});
    // Moves the virtual clock on by 5,000,000 µs, so the second notification's time differs from
    // the first's and `shownAt` shows which of them was kept.
    engine::Clock::advance(5000000);
    callVoid("showLocalNotification", "(Ljava/lang/String;II)V",
             {JavaValue::text("second"), JavaValue::integer(90), JavaValue::integer(1)});
    callVoid("showLocalNotification", "(Ljava/lang/String;II)V",
             {JavaValue::text("other"), JavaValue::integer(10), JavaValue::integer(2)});
    // The last argument of showLocalNotification is the id. Id 1 was used twice, so its second
    // text and delay 90 replace the first; id 2 is removed here, which leaves one entry.
    callVoid("cancelLocalNotification", "(I)V", {JavaValue::integer(2)});
    ASSERT_EQ(java->pendingNotifications().size(), 1u) << "id 2 was cancelled and id 1 replaced";
    const auto& pending = java->pendingNotifications().at(1);
    EXPECT_EQ(pending.text, "second");
    EXPECT_EQ(pending.delay, 90);
    EXPECT_EQ(pending.shownAt, engine::Clock::seconds());
}

// Takes the callbacks of five interfaces into one list of texts, so a test can compare both what
// was called and in which order. The currency name passed to the balance and spend callbacks is
// not recorded.
struct RewardsListener : platform::ConnectListener,
                         platform::PlacementListener,
                         platform::BalanceListener,
                         platform::SpendListener,
                         platform::VideoListener {
    std::vector<std::string> events;
    void onConnectSuccess() override { events.push_back("connected"); }
    void onRequestSuccess(platform::Placement* p) override { events.push_back("request " + p->getName()); }
    void onContentReady(platform::Placement* p) override { events.push_back("ready " + p->getName()); }
    void onContentShow(platform::Placement* p) override { events.push_back("show " + p->getName()); }
    void onContentDismiss(platform::Placement* p) override { events.push_back("dismiss " + p->getName()); }
    void onGetCurrencyBalanceResponse(const std::string&, int balance) override {
        events.push_back("balance " + std::to_string(balance));
    }
    void onSpendCurrencyResponse(const std::string&, int balance) override {
        events.push_back("spent, left " + std::to_string(balance));
    }
    void onSpendCurrencyResponseFailure(const std::string&) override { events.push_back("spend failed"); }
    void onVideoClose() override { events.push_back("video closed"); }
};

TEST_F(StandInsTest, OfferWallAnswersOnLaterFrames) {
    RewardsListener listener;
    platform::RewardsSdk* sdk = platform::services().rewards();
    platform::DesktopRewardsSdk* desktop = platform::services().desktopRewards();
    // Runs one call and expects exactly these events, in this order, one frame later. The list is
    // cleared first, so each step is judged apart from the ones before it.
    const auto step = [&](const std::function<void()>& call, std::vector<std::string> expected) {
        listener.events.clear();
        call();
        // The message is built only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(listener.events.empty()) << "answered inside the call: " << listener.events.front();
        tickFrames(1);
        EXPECT_EQ(listener.events, expected);
    };
    step([&] { sdk->connect("key", &listener); }, {"connected"});
    EXPECT_EQ(desktop->connectKey(), "key");
    // The steps share one balance: 7 awarded, 7 spent leaves 0, and spending 1 more then fails.
    desktop->award(7);
    step([&] { sdk->getCurrencyBalance(&listener); }, {"balance 7"});
    step([&] { sdk->spendCurrency(7, &listener); }, {"spent, left 0"});
    step([&] { sdk->spendCurrency(1, &listener); }, {"spend failed"});
    platform::Placement* wall = sdk->createPlacement("offerwall", &listener);
    EXPECT_FALSE(wall->isContentReady());
    // One request brings two events in the same frame, first that it succeeded and then that the
    // content is ready; before it the placement reports not ready.
    step([&] { wall->requestContent(); }, {"request offerwall", "ready offerwall"});
    EXPECT_TRUE(wall->isContentAvailable() && wall->isContentReady());
    step([&] { wall->showContent(); }, {"show offerwall"});
    step([&] { desktop->dismiss(); }, {"dismiss offerwall"});
    sdk->setVideoListener(&listener);
    step([&] { desktop->closeVideo(); }, {"video closed"});
    // Tracking has no callback, so the purchase is checked without running a frame.
    sdk->trackPurchase("ticket620", "JPY", 5000, "");
    ASSERT_EQ(desktop->trackedPurchases().size(), 1u);
    EXPECT_EQ(desktop->trackedPurchases()[0].price, 5000);
    EXPECT_EQ(desktop->shownPlacements(), std::vector<std::string>{"offerwall"});
}

TEST_F(StandInsTest, AttributionAdsShareAndSystemLog) {
    platform::DesktopAttributionSdk* attribution = platform::services().desktopAttribution();
    int attributed = 0;
    platform::services().attribution()->configure("placeholder0", "production");
    // The callback is set before start and before the attribution is fired; it counts its runs, so
    // a second delivery would show as well.
    platform::services().attribution()->setAttributionCallback(
        [&](const platform::AttributionData&) { ++attributed; });
    platform::services().attribution()->start();
    attribution->fireAttribution({{"network", "organic"}});
    EXPECT_EQ(attributed, 0) << "the attribution callback must not run inside the call";
    tickFrames(1);
    EXPECT_EQ(attributed, 1);
    EXPECT_EQ(attribution->environment(), "production");

    platform::AdSdk* ads = platform::services().ads();
    platform::DesktopAdSdk* desktopAds = platform::services().desktopAds();
    // Both shows come before their init calls and have no effect, which is why the interstitial
    // count ends at 1 although showInterADG is called twice.
    ads->showADG();
    ads->showInterADG();
    EXPECT_FALSE(desktopAds->isBannerVisible()) << "calls before creation change nothing";
    EXPECT_EQ(desktopAds->interstitialShownCount(), 0);
    ads->initADG("12345", "SP", "CENTER", "BOTTOM");
    ads->changeMarginADG(0, 0, 0, 20);
    ads->initInterADG("54321", 0, 0, 4, false, false);
    ads->hideADG();
    EXPECT_FALSE(desktopAds->isBannerVisible());
    ads->showADG();
    ads->showInterADG();
    EXPECT_TRUE(desktopAds->isBannerVisible());
    EXPECT_EQ(desktopAds->interstitialShownCount(), 1);
    // The record keeps all eight calls in order, including the first two that changed nothing.
    EXPECT_EQ(desktopAds->callNames(),
              (std::vector<std::string>{"showADG", "showInterADG", "initADG", "changeMarginADG",
                                        "initInterADG", "hideADG", "showADG", "showInterADG"}));

    platform::DesktopSocialShare* share = platform::services().desktopShare();
    const std::string picture = tempDir() + "/pic.png";
    // The temporary stream closes at the end of this statement, so the picture is on disk before
    // it is posted.
    std::ofstream(picture) << "png";
    // The set result applies to both posts. A missing picture does not change the code; it shows
    // only in `imageExisted`.
    share->setResult(3);
    std::vector<int> results;
    platform::services().share()->post(0, "hello", picture, [&](int code) { results.push_back(code); });
    platform::services().share()->post(0, "again", tempDir() + "/missing.png",
                                       [&](int code) { results.push_back(code); });
    EXPECT_TRUE(results.empty()) << "share results must not come inside the call";
    tickFrames(1);
    EXPECT_EQ(results, (std::vector<int>{3, 3}));
    ASSERT_EQ(share->posts().size(), 2u);
    EXPECT_TRUE(share->posts()[0].imageExisted);
    EXPECT_FALSE(share->posts()[1].imageExisted);

    // The log is emptied first, since lines written earlier would break the count of 1.
    platform::clearSystemLog();
    platform::systemLog("main", "init");
    ASSERT_EQ(platform::systemLogLines().size(), 1u);
    EXPECT_EQ(platform::systemLogLines()[0].tag, "main");
}

TEST_F(StandInsTest, AnswersForAReplacedStandInAreDropped) {
    callVoid("queryInventory", "([Ljava/lang/String;)V", {JavaValue::textArray({})});
    platform::services().reset();
    tickFrames(2);
    EXPECT_TRUE(answers.empty()) << "an answer of a stand-in that was replaced must not be delivered";
}

}  // namespace
