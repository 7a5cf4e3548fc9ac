// Store billing where there is no store: the bridge's steps answered with canned data, every purchase
// succeeding. Only the desktop host and tests link it, never a release build. Answers arrive on a later
// frame, through the same native callbacks as the store's.
#pragma once

#include <string>
#include <vector>

#include "manager/AndroidIAPBridge.h"

class Win32IAP : public AndroidIAPBridge {
public:
    // Replaces the bridge's instance; AndroidIAPBridge::purge() removes it again.
    static Win32IAP* install();

protected:
    void startStore(const std::string& key) override;
    // Always the five canned products, whatever was asked for.
    void askInventory(const std::vector<std::string>& productIds) override;
    void askPurchase(const std::string& productId) override;
    void askConsume(const PurchaseInfo& purchase) override;

private:
    Win32IAP();
};
