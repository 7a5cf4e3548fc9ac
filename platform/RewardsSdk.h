// The rewards offer-wall SDK as the game calls it: connect, currency balance and spending, placements
// and purchase tracking, answering through listener objects the game owns. Interface only.
#pragma once

#include <string>

namespace platform {

class Placement;

class ConnectListener {
public:
    virtual ~ConnectListener() = default;
    virtual void onConnectSuccess() {}
    virtual void onConnectFailure() {}
};

class PlacementListener {
public:
    virtual ~PlacementListener() = default;
    virtual void onRequestSuccess(Placement*) {}
    virtual void onRequestFailure(Placement*, const std::string& /*error*/) {}
    virtual void onContentReady(Placement*) {}
    virtual void onContentShow(Placement*) {}
    virtual void onContentDismiss(Placement*) {}
};

class BalanceListener {
public:
    virtual ~BalanceListener() = default;
    virtual void onGetCurrencyBalanceResponse(const std::string& /*currencyName*/, int /*balance*/) {}
    virtual void onGetCurrencyBalanceResponseFailure(const std::string& /*error*/) {}
};

class SpendListener {
public:
    virtual ~SpendListener() = default;
    virtual void onSpendCurrencyResponse(const std::string& /*currencyName*/, int /*balance*/) {}
    virtual void onSpendCurrencyResponseFailure(const std::string& /*error*/) {}
};

class EarnedCurrencyListener {
public:
    virtual ~EarnedCurrencyListener() = default;
    virtual void onEarnedCurrency(const std::string& /*currencyName*/, int /*amount*/) {}
};

class VideoListener {
public:
    virtual ~VideoListener() = default;
    virtual void onVideoStart() {}
    virtual void onVideoError(const std::string& /*error*/) {}
    virtual void onVideoComplete() {}
    virtual void onVideoClose() {}
};

// One piece of offer-wall content; the SDK owns it.
class Placement {
public:
    virtual ~Placement() = default;
    virtual const std::string& getName() const = 0;
    virtual void requestContent() = 0;
    virtual bool isContentAvailable() const = 0;
    virtual bool isContentReady() const = 0;
    virtual void showContent() = 0;
};

class RewardsSdk {
public:
    virtual ~RewardsSdk() = default;

    // Listeners are the caller's and must outlive the SDK's use of them.
    virtual void connect(const std::string& key, ConnectListener* listener) = 0;
    virtual void setEarnedCurrencyListener(EarnedCurrencyListener* listener) = 0;
    virtual void setVideoListener(VideoListener* listener) = 0;
    virtual void getCurrencyBalance(BalanceListener* listener) = 0;
    virtual void spendCurrency(int amount, SpendListener* listener) = 0;
    virtual void trackPurchase(const std::string& product, const std::string& currency, double price,
                               const std::string& campaign) = 0;
    virtual void setContext(void* activity) = 0;
    virtual void startSession() = 0;
    virtual void endSession() = 0;
    // The SDK keeps the placement until it is destroyed.
    virtual Placement* createPlacement(const std::string& name, PlacementListener* listener) = 0;
};

}  // namespace platform
