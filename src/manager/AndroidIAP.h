// The store's billing answers as the game keeps them: the products of the last inventory query, the
// purchases still to be checked and the last consumed purchase, parsed from the Java side's JSON.
// Owns its purchase records; tells its delegate when each step ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

// One purchase of the store.
struct PurchaseInfo {
    std::string orderId;
    std::string productId;
    std::string itemType;
    int purchaseState = 0;
    std::string purchaseToken;
    std::string signature;
};

class AndroidIAPDelegate {
public:
    virtual ~AndroidIAPDelegate() = default;
    virtual void onRequestFinish(int result) = 0;
};

class AndroidIAP {
public:
    // Result codes beside the Java side's own (0 success; the ticket shop reads 1 as cancelled).
    static constexpr int RESULT_OK = 0;
    static constexpr int RESULT_CANCELLED = 1;
    // An empty product id: no Java call is made.
    static constexpr int RESULT_EMPTY_PRODUCT = 4;
    // The answer is not JSON.
    static constexpr int RESULT_PARSE_ERROR = -2000;
    // The Java side does not offer the method.
    static constexpr int RESULT_UNAVAILABLE = -2002;

    struct Product {
        std::string title;
        std::string price;
        std::string itemType;
        std::string description;
        std::string productId;
    };

    explicit AndroidIAP(AndroidIAPDelegate* delegate) : m_delegate(delegate) {}

    // The Java side's answers. Each is announced to the delegate, whatever it holds; each returns the
    // result announced.
    int onQueryInventory(int result, const std::string& json);
    int onPurchaseProduct(int result, const std::string& json);
    int onConsumeProduct(int result, const std::string& json);

    // The purchase at the index equal to the pending count (the first while it is 0); null when none.
    PurchaseInfo* getPurchaseResult() const;
    const std::vector<Product>& getProducts() const { return m_products; }
    int getPurchaseCount() const { return static_cast<int>(m_purchases.size()); }
    PurchaseInfo* getPurchase(int n) const;
    PurchaseInfo* getConsumed() const { return m_consumed.get(); }
    void setPendingCount(int count) { m_pendingCount = count; }
    int getPendingCount() const { return m_pendingCount; }

    void clearProducts() { m_products.clear(); }
    // Also sets the pending count to 0.
    void clearPurchase();

private:
    int finish(int result);

    AndroidIAPDelegate* m_delegate;
    std::vector<Product> m_products;
    std::vector<std::unique_ptr<PurchaseInfo>> m_purchases;
    std::unique_ptr<PurchaseInfo> m_consumed;
    int m_pendingCount = 0;
};
