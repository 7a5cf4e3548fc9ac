// The offer wall on the desktop: a settable currency balance, placements that become ready on request,
// and listener answers on a later frame. Tests award currency, fail steps, dismiss content, read calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Answers.h"
#include "platform/RewardsSdk.h"

namespace platform {

class DesktopRewardsSdk : public RewardsSdk {
public:
    struct TrackedPurchase {
        std::string product;
        std::string currency;
        double price;
        std::string campaign;
    };

    static constexpr const char* kCurrencyName = "TICKET";

    DesktopRewardsSdk();
    ~DesktopRewardsSdk() override;

    void connect(const std::string& key, ConnectListener* listener) override;
    void setEarnedCurrencyListener(EarnedCurrencyListener* listener) override;
    void setVideoListener(VideoListener* listener) override;
    void getCurrencyBalance(BalanceListener* listener) override;
    void spendCurrency(int amount, SpendListener* listener) override;
    void trackPurchase(const std::string& product, const std::string& currency, double price,
                       const std::string& campaign) override;
    void setContext(void* activity) override;
    void startSession() override;
    void endSession() override;
    Placement* createPlacement(const std::string& name, PlacementListener* listener) override;

    // Scripting.
    void setConnectFails(bool fails) { _connectFails = fails; }
    void setBalance(int balance) { _balance = balance; }
    void award(int amount) { _balance += amount; }
    int balance() const { return _balance; }
    void setBalanceFails(bool fails) { _balanceFails = fails; }
    // Content requests succeed but leave the content unavailable.
    void setContentUnavailable(bool unavailable) { _contentUnavailable = unavailable; }
    // The content last shown is closed: content dismiss on its listener.
    void dismiss();
    // The video listener's close.
    void closeVideo();

    // Inspection.
    const std::string& connectKey() const { return _connectKey; }
    void* context() const { return _context; }
    bool isSessionRunning() const { return _sessionRunning; }
    const std::vector<std::string>& shownPlacements() const { return _shown; }
    const std::vector<TrackedPurchase>& trackedPurchases() const { return _tracked; }

    AnswerQueue& answers() { return _answers; }
    void setAnswerDelayFrames(int frames) { _answers.setDelayFrames(frames); }
    void setManual(bool manual) { _answers.setManual(manual); }
    const std::vector<Call>& calls() const { return _log.calls(); }

private:
    class DesktopPlacement;

    std::string _connectKey;
    bool _connectFails = false;
    int _balance = 0;
    bool _balanceFails = false;
    bool _contentUnavailable = false;
    bool _sessionRunning = false;
    void* _context = nullptr;
    EarnedCurrencyListener* _earnedListener = nullptr;
    VideoListener* _videoListener = nullptr;
    DesktopPlacement* _lastShown = nullptr;
    std::vector<std::unique_ptr<DesktopPlacement>> _placements;
    std::vector<std::string> _shown;
    std::vector<TrackedPurchase> _tracked;
    CallLog _log;
    AnswerQueue _answers;
};

}  // namespace platform
