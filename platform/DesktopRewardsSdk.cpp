/*
 * Plays the offer wall in memory: SDK calls are logged, change plain fields at once and leave the
 * listener's answer to the queue. Failure flags and balances are copied at the call, so scripting
 * a new outcome doesn't alter an answer already queued. Placements work on the SDK's own log,
 * queue and switches through a reference to it. Queued answers hold bare pointers to listeners and
 * placements, which must live until those answers have run.
 */
#include "platform/DesktopRewardsSdk.h"

#include <charconv>

namespace platform {

namespace {
std::string number(double value) {
    char buffer[32];
    // Gives the shortest text that reads back as the same double, so 0.99 is logged as 0.99. No
    // terminating NUL is written, so the end comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
}  // namespace

// Being nested gives it access to the SDK's private log, queue and list of shown names.
class DesktopRewardsSdk::DesktopPlacement : public Placement {
public:
    DesktopPlacement(DesktopRewardsSdk& sdk, std::string name, PlacementListener* listener)
        : _sdk(sdk), _name(std::move(name)), _listener(listener) {}

    const std::string& getName() const override { return _name; }

    void requestContent() override {
        _sdk._log.add("requestContent", {_name});
        const bool available = !_sdk._contentUnavailable;
        // Both flags change at once, ahead of the callbacks. When content is unavailable the
        // request still succeeds, but onContentReady isn't called, and a placement that was ready
        // stops being so.
        _available = _ready = available;
        _sdk._answers.answer([this, available] {
            if (!_listener) return;
            _listener->onRequestSuccess(this);
            if (available) _listener->onContentReady(this);
        });
    }
    bool isContentAvailable() const override { return _available; }
    bool isContentReady() const override { return _ready; }
    void showContent() override {
        _sdk._log.add("showContent", {_name});
        _sdk._shown.push_back(_name);
        // Set at the call and not at delivery, so a dismiss right after showContent already finds
        // this placement.
        _sdk._lastShown = this;
        _sdk._answers.answer([this] {
            if (_listener) _listener->onContentShow(this);
        });
    }
    void dismiss() {
        _sdk._answers.answer([this] {
            if (_listener) _listener->onContentDismiss(this);
        });
    }

private:
    DesktopRewardsSdk& _sdk;
    std::string _name;
    PlacementListener* _listener;
    bool _available = false;
    bool _ready = false;
};

// Defined here because destroying the vector of unique_ptr needs the complete DesktopPlacement,
// which the header only declares.
DesktopRewardsSdk::DesktopRewardsSdk() = default;
DesktopRewardsSdk::~DesktopRewardsSdk() = default;

void DesktopRewardsSdk::connect(const std::string& key, ConnectListener* listener) {
    _log.add("connect", {key});
    _connectKey = key;
    const bool fails = _connectFails;
    _answers.answer([listener, fails] {
        if (!listener) return;
        if (fails) {
            listener->onConnectFailure();
        } else {
            listener->onConnectSuccess();
        }
    });
}

void DesktopRewardsSdk::setEarnedCurrencyListener(EarnedCurrencyListener* listener) {
    _log.add("setEarnedCurrencyListener");
    _earnedListener = listener;
}

void DesktopRewardsSdk::setVideoListener(VideoListener* listener) {
    _log.add("setVideoListener");
    _videoListener = listener;
}

void DesktopRewardsSdk::getCurrencyBalance(BalanceListener* listener) {
    _log.add("getCurrencyBalance");
    const bool fails = _balanceFails;
    const int balance = _balance;
    _answers.answer([listener, fails, balance] {
        if (!listener) return;
        if (fails) {
            listener->onGetCurrencyBalanceResponseFailure("balance unavailable");
        } else {
            listener->onGetCurrencyBalanceResponse(kCurrencyName, balance);
        }
    });
}

void DesktopRewardsSdk::spendCurrency(int amount, SpendListener* listener) {
    _log.add("spendCurrency", {std::to_string(amount)});
    // Checked and deducted at once, so two spends can't use the same currency. From 50, spending
    // 30 answers with 20; another 30 then fails and leaves 20.
    const bool enough = amount <= _balance;
    if (enough) _balance -= amount;
    const int balance = _balance;
    _answers.answer([listener, enough, balance] {
        if (!listener) return;
        if (enough) {
            listener->onSpendCurrencyResponse(kCurrencyName, balance);
        } else {
            listener->onSpendCurrencyResponseFailure("balance too low");
        }
    });
}

void DesktopRewardsSdk::trackPurchase(const std::string& product, const std::string& currency, double price,
                                      const std::string& campaign) {
    _log.add("trackPurchase", {product, currency, number(price), campaign});
    _tracked.push_back({product, currency, price, campaign});
}

void DesktopRewardsSdk::setContext(void* activity) {
    _log.add("setContext");
    _context = activity;
}

void DesktopRewardsSdk::startSession() {
    _log.add("startSession");
    _sessionRunning = true;
}

void DesktopRewardsSdk::endSession() {
    _log.add("endSession");
    _sessionRunning = false;
}

Placement* DesktopRewardsSdk::createPlacement(const std::string& name, PlacementListener* listener) {
    _log.add("createPlacement", {name});
    // The placement lives on the heap, so the returned pointer stays valid as the vector grows. A
    // repeated name makes a separate placement.
    _placements.push_back(std::make_unique<DesktopPlacement>(*this, name, listener));
    return _placements.back().get();
}

void DesktopRewardsSdk::dismiss() {
    _log.add("dismiss");
    // Before anything has been shown, the call is only logged.
    if (_lastShown) _lastShown->dismiss();
}

void DesktopRewardsSdk::closeVideo() {
    _log.add("closeVideo");
    // Taken now, so a listener set before delivery doesn't receive this close.
    VideoListener* listener = _videoListener;
    _answers.answer([listener] {
        if (listener) listener->onVideoClose();
    });
}

}  // namespace platform
