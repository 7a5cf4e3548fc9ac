// The Java side on the desktop: UUIDs, local notifications and a scriptable model of the store's
// billing, answering through the game's native callbacks on a later frame. Tests drive and inspect it.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Answers.h"
#include "platform/JavaBridge.h"

namespace platform {

class DesktopJavaBridge : public JavaBridge {
public:
    struct Product {
        std::string productId;
        std::string title;
        std::string price;
        std::string description;
    };
    struct Purchase {
        std::string orderId;
        std::string productId;
        std::string itemType = "inapp";
        int purchaseState = 0;
        std::string purchaseToken;
        std::string signature;
    };
    struct Notification {
        std::string text;
        int delay;
        std::time_t shownAt;
    };
    struct LedgerEntry {
        std::string productId;
        bool consumed;
    };

    static constexpr const char* kActivityClass = "org/tamberlo/cpp/AppActivity";
    static constexpr const char* kUuidClass = "org/tamberlo/cpp/TMUUID";

    DesktopJavaBridge();

    bool getStaticMethodInfo(const std::string& cls, const std::string& method,
                             const std::string& signature) override;
    void callStaticVoidMethod(const std::string& cls, const std::string& method, const std::string& signature,
                              const std::vector<JavaValue>& args) override;
    std::string callStaticStringMethod(const std::string& cls, const std::string& method,
                                       const std::string& signature,
                                       const std::vector<JavaValue>& args) override;

    // Makes one method "not found".
    void removeMethod(const std::string& cls, const std::string& method, const std::string& signature);
    // The text every "getUUID" returns (fixed, malformed or empty); unset: a new random version-4 UUID.
    void setUuid(std::optional<std::string> uuid) { _uuid = std::move(uuid); }
    // Makes the random UUIDs repeat from run to run (the host's reproducible runs).
    void seedUuids(std::uint64_t seed) { _uuidGenerator.seed(seed); }

    const std::map<int, Notification>& pendingNotifications() const { return _notifications; }

    // The store model.
    void setProducts(std::vector<Product> products) { _products = std::move(products); }
    void setUnconsumed(std::vector<Purchase> purchases) { _unconsumed = std::move(purchases); }
    const std::vector<Purchase>& unconsumed() const { return _unconsumed; }
    const std::string& storeKey() const { return _storeKey; }
    const std::map<std::string, LedgerEntry>& ledger() const { return _ledger; }
    // The result code of the next purchase (1 cancelled, other codes failure); 0 again afterwards.
    void nextPurchaseResult(int code) { _nextPurchaseResult = code; }
    // The text of the next answer of any kind, in place of the JSON (malformed JSON, say).
    void nextResultText(std::string text) { _nextResultText = std::move(text); }
    // Answers the test gives itself (typically while manual).
    void answerQuery(int code, const std::string& text);
    void answerPurchase(int code, const std::string& text);
    void answerConsume(int code, const std::string& text);
    // The host's one call after launch: hands the game the activity.
    void deliverSetActivity();

    AnswerQueue& answers() { return _answers; }
    void setAnswerDelayFrames(int frames) { _answers.setDelayFrames(frames); }
    void setManual(bool manual) { _answers.setManual(manual); }
    const std::vector<Call>& calls() const { return _log.calls(); }

private:
    using MethodKey = std::tuple<std::string, std::string, std::string>;

    void answerNative(const char* name, int code, std::string text, bool automatic);
    std::string inventoryJson(const std::vector<std::string>& ids) const;
    std::string newUuid();

    std::set<MethodKey> _methods;
    std::optional<std::string> _uuid;
    std::mt19937_64 _uuidGenerator{std::random_device{}()};
    std::map<int, Notification> _notifications;
    std::vector<Product> _products;
    std::vector<Purchase> _unconsumed;
    std::map<std::string, LedgerEntry> _ledger;
    std::string _storeKey;
    int _purchaseCount = 0;
    int _nextPurchaseResult = 0;
    std::optional<std::string> _nextResultText;
    CallLog _log;
    AnswerQueue _answers;
};

}  // namespace platform
