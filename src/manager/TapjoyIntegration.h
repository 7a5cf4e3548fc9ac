// The game's side of the rewards offer wall: connects the SDK, prepares and shows its two placements,
// turns earned currency into tickets granted by the game server and reports store purchases to the
// SDK's tracking. Static; the module owns its listener objects and the SDK's placement handles.
#pragma once

#include <string>

class TapjoyIntegration {
public:
    static constexpr const char* PLACEMENT_OFFERWALL = "offerwall";
    static constexpr const char* PLACEMENT_CANCEL_PURCHASE = "cancel_purchase";

    // At launch, before the SDK's session starts.
    static void init();
    // Asks the SDK for the balance; a positive balance is spent and granted as tickets.
    static void getCurrencyBalance();
    // The two placements above; other names do nothing.
    static void requestPlacement(std::string name);
    // Shows the placement now, or as soon as its content is ready.
    static void showPlacement(std::string name);
    // Nothing for an amount of 0 or less.
    static void spendCurrency(int amount);
    // Has the game server grant count tickets (to the player's own id, also during a visit) behind a
    // wait overlay; nothing for a count below 1.
    static void addTicket(int count);
    // Reports a store product of the tracking table; other ids report nothing.
    static void trackPurchase(std::string productId);
    static void showOffers() {}
};

// The Java side hands over its activity; the first one is kept for the process and given to the SDK.
void Java_org_tamberlo_cpp_AppActivity_tapjoySetActivity(void* activity);
