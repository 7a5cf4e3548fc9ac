// The game's single front to the store's billing on the Java side: start, inventory query, purchase
// and consume, each answered later through a native callback and announced with
// "EVENT_IAP_REQUEST_COMPLETED". Owns its AndroidIAP.
#pragma once

#include <string>
#include <vector>

#include "data/Singleton.h"
#include "manager/AndroidIAP.h"
#include "platform/JavaBridge.h"

constexpr const char* EVENT_IAP_REQUEST_COMPLETED = "EVENT_IAP_REQUEST_COMPLETED";

constexpr int IAP_RESULT_TEXT_SIZE = 512;

// User data of "EVENT_IAP_REQUEST_COMPLETED", malloc'ed zero-filled per event; the listener that takes
// it frees it (and the further data), or the bridge does when nobody listens.
struct _IAP_RESULT_DATA {
    char text[IAP_RESULT_TEXT_SIZE];
    void* data;
    int result;
};

class AndroidIAPBridge : public Singleton<AndroidIAPBridge>, public AndroidIAPDelegate {
public:
    static constexpr const char* ACTIVITY_CLASS = "org/tamberlo/cpp/AppActivity";

    AndroidIAPBridge();
    virtual ~AndroidIAPBridge();

    // Also registers the native callbacks with the current Java side.
    void initIAB(const std::string& key);
    // Asks for every product of the ticket catalogue, in catalogue order.
    void queryInventory();
    void queryInventory(const std::vector<std::string>& productIds);
    void purchaseProduct(const std::string& productId);
    void consumeProduct(const PurchaseInfo* purchase);

    void onRequestFinish(int result) override;

    AndroidIAP* getIAP() { return &m_iap; }
    // The purchase JSON handed back for consuming.
    static std::string consumeJson(const PurchaseInfo& purchase);
    // The native callbacks, on the Java side's current bridge.
    static void registerNatives();

protected:
    // How each step reaches the store: the Java side here; the desktop variant answers itself. Each
    // step's answer comes later, through the native callbacks.
    virtual void startStore(const std::string& key);
    virtual void askInventory(const std::vector<std::string>& productIds);
    virtual void askPurchase(const std::string& productId);
    virtual void askConsume(const PurchaseInfo& purchase);

private:
    // False (and the step announced as unavailable) when the Java side lacks the method.
    bool callJava(const char* method, const char* signature, const std::vector<platform::JavaValue>& args);

    AndroidIAP m_iap;
};

// The Java side's native entry points; each hands its answer to the bridge's AndroidIAP.
void Java_org_tamberlo_cpp_AppActivity_onQueryInventory(int result, const std::string& json);
void Java_org_tamberlo_cpp_AppActivity_onPurchaseProduct(int result, const std::string& json);
void Java_org_tamberlo_cpp_AppActivity_onConsumeProduct(int result, const std::string& json);
