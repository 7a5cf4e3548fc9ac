// The game's side of the rewards offer wall: connects the SDK and turns earned currency into tickets.
#pragma once

class TapjoyIntegration {
public:
    static void init();
    // Asks the SDK for the balance; a positive balance becomes tickets.
    static void getCurrencyBalance();
};
