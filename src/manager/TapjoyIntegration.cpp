/*
 * Turns currency earned in the rewards SDK into game tickets through a chain of callbacks. A
 * successful connection requests both placements and asks for the balance; a positive balance is
 * spent in full, and a successful spend has the server add that many tickets. Closing a video
 * starts the balance step again. The listeners and the public methods share one state object,
 * which holds the placement handles, the pending show request and the queue of amounts being
 * spent. init must come first, since it clears that state and connects.
 */
#include "manager/TapjoyIntegration.h"

#include <cstdio>
#include <deque>

#include "data/PlayerRequest.h"
#include "engine/base/PrintfText.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "manager/GameManager.h"
#include "network/ServerAPI.h"
#include "platform/BuildSettings.h"
#include "platform/RewardsSdk.h"
#include "platform/Services.h"
#include "ui/ConnectingLayer.h"

namespace {

constexpr int MAIN_LAYER_INDEX = 1;  // the running scene's second child
constexpr double PRICE_TIER_1 = 120;
constexpr double PRICE_TIER_2 = 500;
constexpr double PRICE_TIER_3 = 1000;
constexpr double PRICE_TIER_4 = 3000;
constexpr double PRICE_TIER_5 = 5000;
constexpr const char* TRACK_CURRENCY = "JPY";

// One purchase as reported to the SDK; trackPurchase finds the row by package id plus suffix.
struct TrackRow {
    const char* name;
    const char* currency;
    double price;
    const char* productSuffix;  // after the app's package id
};

// The store products in order .001 to .016 with the names and prices the SDK reports.
const TrackRow tapjoyTrackPuschaseTable[] = {
    {"ticket10", TRACK_CURRENCY, PRICE_TIER_1, ".001"},  {"ticket11", TRACK_CURRENCY, PRICE_TIER_1, ".002"},
    {"ticket12", TRACK_CURRENCY, PRICE_TIER_1, ".003"},  {"ticket50", TRACK_CURRENCY, PRICE_TIER_2, ".004"},
    {"ticket55", TRACK_CURRENCY, PRICE_TIER_2, ".005"},  {"ticket60", TRACK_CURRENCY, PRICE_TIER_2, ".006"},
    {"ticket120", TRACK_CURRENCY, PRICE_TIER_3, ".007"}, {"ticket135", TRACK_CURRENCY, PRICE_TIER_3, ".008"},
    {"ticket150", TRACK_CURRENCY, PRICE_TIER_3, ".009"}, {"ticket340", TRACK_CURRENCY, PRICE_TIER_4, ".010"},
    {"ticket380", TRACK_CURRENCY, PRICE_TIER_4, ".011"}, {"ticket420", TRACK_CURRENCY, PRICE_TIER_4, ".012"},
    {"ticket620", TRACK_CURRENCY, PRICE_TIER_5, ".013"}, {"ticket690", TRACK_CURRENCY, PRICE_TIER_5, ".014"},
    {"ticket760", TRACK_CURRENCY, PRICE_TIER_5, ".015"}, {"ticket840", TRACK_CURRENCY, PRICE_TIER_5, ".016"},
};

platform::RewardsSdk* sdk() {
    return platform::services().rewards();
}

}  // namespace

// Placements are requested only once the connection stands, so that their content can be ready
// before the player opens them. The balance query picks up currency earned earlier.
class MyTJConnectListener : public platform::ConnectListener {
public:
    void onConnectSuccess() override {
        TapjoyIntegration::requestPlacement(TapjoyIntegration::PLACEMENT_OFFERWALL);
        TapjoyIntegration::requestPlacement(TapjoyIntegration::PLACEMENT_CANCEL_PURCHASE);
        TapjoyIntegration::getCurrencyBalance();
    }
};

class MyTJPlacementListener : public platform::PlacementListener {
public:
    void onContentReady(platform::Placement* placement) override;
};

class MyGetCurrencyBalanceListener : public platform::BalanceListener {
public:
    void onGetCurrencyBalanceResponse(const std::string& currencyName, int balance) override;
};

class MySpendCurrencyListener : public platform::SpendListener {
public:
    void onSpendCurrencyResponse(const std::string& currencyName, int balance) override;
    void onSpendCurrencyResponseFailure(const std::string& error) override;
};

// Overrides nothing: tickets come from the balance query, not from this callback.
class MyEarnedCurrencyListener : public platform::EarnedCurrencyListener {};

// A video may have earned currency, so the balance is asked for again when it closes.
class MyVideoListener : public platform::VideoListener {
public:
    void onVideoClose() override { TapjoyIntegration::getCurrencyBalance(); }
};

namespace {

// The module's state for the whole process; the SDK keeps pointers to the listeners.
struct OfferWall {
    // Set when showPlacement finds no ready content; cleared by init, by a new showPlacement and
    // once content has been shown.
    bool showWhenReady = false;
    platform::Placement* offerwall = nullptr;
    platform::Placement* cancelPurchase = nullptr;
    // The last positive balance received, used for a grant only when the queue is empty.
    int spentAmount = 0;
    // Amounts asked to be spent, oldest first: the SDK answers spends in order, and each answer grants
    // what its own spend took even when a later balance has already replaced the spent amount.
    std::deque<int> spending;
    void* activity = nullptr;
    MyTJConnectListener connectListener;
    MyTJPlacementListener placementListener;
    MyGetCurrencyBalanceListener balanceListener;
    MySpendCurrencyListener spendListener;
    MyEarnedCurrencyListener earnedListener;
    MyVideoListener videoListener;
};

OfferWall& offerWall() {
    static OfferWall* state = new OfferWall;  // never destroyed: the SDK may call back until the end
    return *state;
}

// Returns the address of the handle, not the handle, so that requestPlacement can store a new
// placement through it. Names are compared as text; an unknown one gives null.
platform::Placement** placementSlot(const std::string& name) {
    if (name == TapjoyIntegration::PLACEMENT_OFFERWALL) return &offerWall().offerwall;
    if (name == TapjoyIntegration::PLACEMENT_CANCEL_PURCHASE) return &offerWall().cancelPurchase;
    return nullptr;
}

// Content must be both available and ready; a handle that is still null counts as not showable.
bool isShowable(const platform::Placement* placement) {
    return placement && placement->isContentAvailable() && placement->isContentReady();
}

}  // namespace

// Content that becomes ready while no show is pending is left for a later showPlacement.
void MyTJPlacementListener::onContentReady(platform::Placement* placement) {
    if (!offerWall().showWhenReady || !isShowable(placement)) return;
    placement->showContent();
    offerWall().showWhenReady = false;
}

// The whole balance is spent at once; a balance of 0 or less ends the chain here.
void MyGetCurrencyBalanceListener::onGetCurrencyBalanceResponse(const std::string&, int balance) {
    if (balance <= 0) return;
    offerWall().spentAmount = balance;
    TapjoyIntegration::spendCurrency(balance);
}

void MySpendCurrencyListener::onSpendCurrencyResponse(const std::string&, int) {
    std::deque<int>& spending = offerWall().spending;
    // If balances of 30 and then 20 are spent before any answer, spentAmount is 20 but the queue
    // holds 30, 20. The first answer grants 30 and the second 20.
    const int spent = spending.empty() ? offerWall().spentAmount : spending.front();
    if (!spending.empty()) spending.pop_front();
    TapjoyIntegration::addTicket(spent);
}

// A failed spend grants nothing, but its amount must leave the queue, or the next success would
// grant this amount instead of its own.
void MySpendCurrencyListener::onSpendCurrencyResponseFailure(const std::string&) {
    if (!offerWall().spending.empty()) offerWall().spending.pop_front();
}

void TapjoyIntegration::init() {
    OfferWall& state = offerWall();
    state.showWhenReady = false;
    // Placements belong to the SDK being connected; handles of an earlier connection are not kept.
    state.offerwall = state.cancelPurchase = nullptr;
    // Amounts still waiting from an earlier connection would otherwise be matched with the new
    // connection's answers.
    state.spending.clear();
    platform::RewardsSdk* rewards = sdk();
    if (!rewards) return;
    rewards->connect(platform::settings::kRewardsSdkKey, &state.connectListener);
    rewards->setEarnedCurrencyListener(&state.earnedListener);
    rewards->setVideoListener(&state.videoListener);
}

void TapjoyIntegration::getCurrencyBalance() {
    if (platform::RewardsSdk* rewards = sdk()) rewards->getCurrencyBalance(&offerWall().balanceListener);
}

// Each request creates a new placement and replaces the stored handle. If creation fails the slot
// becomes null, which isShowable treats as not ready.
void TapjoyIntegration::requestPlacement(std::string name) {
    platform::Placement** slot = placementSlot(name);
    platform::RewardsSdk* rewards = sdk();
    if (!slot || !rewards) return;
    *slot = rewards->createPlacement(name, &offerWall().placementListener);
    if (*slot) (*slot)->requestContent();
}

void TapjoyIntegration::showPlacement(std::string name) {
    // Drops an earlier pending request, so that it cannot open content after this call has dealt
    // with its own placement.
    offerWall().showWhenReady = false;
    platform::Placement** slot = placementSlot(name);
    if (!slot) return;
    if (isShowable(*slot)) {
        (*slot)->showContent();
        return;
    }
    // Set before the request, so that a ready callback arriving during the call already finds it.
    offerWall().showWhenReady = true;
    requestPlacement(name);
}

void TapjoyIntegration::spendCurrency(int amount) {
    platform::RewardsSdk* rewards = sdk();
    if (amount <= 0 || !rewards) return;
    // Queued before the SDK is called, so that even an immediate answer finds its amount.
    offerWall().spending.push_back(amount);
    rewards->spendCurrency(amount, &offerWall().spendListener);
}

// The overlay needs a second child in the running scene; the request to the server goes out with
// or without it.
void TapjoyIntegration::addTicket(int count) {
    if (count < 1) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene && scene->getChildrenCount() > MAIN_LAYER_INDEX) {
        if (ConnectingLayer* overlay = ConnectingLayer::create()) {
            overlay->setCallback([](ReceiveData*) {});
            scene->getChildren().at(MAIN_LAYER_INDEX)->addChild(overlay);
        }
    }
    // The balance can come in during a friend visit; the tickets are the player's, not the friend's.
    sendPlayerRequest(API_ADD_TICKET, engine::printfText("%d", count).c_str(), nullptr,
                      GameManager::getInstance()->getBackupRID());
}

// The product id must equal package id plus suffix exactly. The one ending in .004, for example,
// is reported as ticket50 at 500 JPY. The first match ends the search.
void TapjoyIntegration::trackPurchase(std::string productId) {
    platform::RewardsSdk* rewards = sdk();
    if (!rewards) return;
    for (const TrackRow& row : tapjoyTrackPuschaseTable) {
        if (!*row.name) continue;
        if (productId != std::string(platform::settings::kPackageId) + row.productSuffix) continue;
        rewards->trackPurchase(row.name, row.currency, row.price, std::string());
        return;
    }
}

void Java_org_tamberlo_cpp_AppActivity_tapjoySetActivity(void* activity) {
    OfferWall& state = offerWall();
    // A null activity does not take the slot, so the first one that is not null is kept.
    if (!state.activity) state.activity = activity;
    if (platform::RewardsSdk* rewards = sdk()) rewards->setContext(state.activity);
}
