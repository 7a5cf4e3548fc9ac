/*
 * Sends store steps to static Java methods and brings their answers back to the game as one event.
 * A public method checks its input and an ask method calls Java; the answer arrives in a free
 * function at the end, goes through AndroidIAP for parsing and reaches onRequestFinish, which
 * dispatches the event. A query, purchase or consume that cannot reach Java takes the same way
 * back at once, so its event can come before the request returns.
 */
#include "manager/AndroidIAPBridge.h"

#include <cstdlib>

#include "data/TicketItemMasterData.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "platform/Services.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace {

// These are JNI signatures: one String, one String array or three Strings, with no return value.
// They must match the Java methods exactly, or the lookup in callJava fails.
constexpr const char* SIGNATURE_TEXT = "(Ljava/lang/String;)V";
constexpr const char* SIGNATURE_TEXT_ARRAY = "([Ljava/lang/String;)V";
constexpr const char* SIGNATURE_CONSUME = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

}  // namespace

// AndroidIAP gets this object as its delegate and only stores the pointer while the bridge is
// being built.
AndroidIAPBridge::AndroidIAPBridge() : m_iap(this) {
    registerNatives();
}

AndroidIAPBridge::~AndroidIAPBridge() = default;

void AndroidIAPBridge::registerNatives() {
    platform::JavaBridge* java = platform::services().java();
    // Without a Java side nothing is registered here; initIAB repeats the attempt for one that
    // appears later.
    if (!java) return;
    java->registerNative(
        ACTIVITY_CLASS, "onQueryInventory",
        platform::JavaBridge::ResultCallback(&Java_org_tamberlo_cpp_AppActivity_onQueryInventory));
    java->registerNative(
        ACTIVITY_CLASS, "onPurchaseProduct",
        platform::JavaBridge::ResultCallback(&Java_org_tamberlo_cpp_AppActivity_onPurchaseProduct));
    java->registerNative(
        ACTIVITY_CLASS, "onConsumeProduct",
        platform::JavaBridge::ResultCallback(&Java_org_tamberlo_cpp_AppActivity_onConsumeProduct));
}

bool AndroidIAPBridge::callJava(const char* method, const char* signature,
                                const std::vector<platform::JavaValue>& args) {
    platform::JavaBridge* java = platform::services().java();
    // The method is looked up before the call. False means that no callback will follow, so the
    // ask methods then supply an answer themselves.
    if (!java || !java->getStaticMethodInfo(ACTIVITY_CLASS, method, signature)) return false;
    java->callStaticVoidMethod(ACTIVITY_CLASS, method, signature, args);
    return true;
}

void AndroidIAPBridge::initIAB(const std::string& key) {
    // The callbacks are registered before the store starts, so that they are in place when it
    // answers.
    registerNatives();
    startStore(key);
}

void AndroidIAPBridge::queryInventory() {
    std::vector<std::string> productIds;
    const TicketItemMasterData* tickets = TicketItemMasterData::getInstance();
    for (int i = 0; i < tickets->size(); ++i)
        productIds.emplace_back(tickets->getData(i)->ITEM_CORD);
    queryInventory(productIds);
}

void AndroidIAPBridge::queryInventory(const std::vector<std::string>& productIds) {
    askInventory(productIds);
}

void AndroidIAPBridge::purchaseProduct(const std::string& productId) {
    if (productId.empty()) {
        // This goes straight to onRequestFinish and not through m_iap, so the stored purchases
        // stay, whereas an unavailable purchase clears them.
        onRequestFinish(AndroidIAP::RESULT_EMPTY_PRODUCT);
        return;
    }
    askPurchase(productId);
}

void AndroidIAPBridge::consumeProduct(const PurchaseInfo* purchase) {
    // Null is tested before the product id is read. As in purchaseProduct, the refusal leaves the
    // stored records alone.
    if (!purchase || purchase->productId.empty()) {
        onRequestFinish(AndroidIAP::RESULT_EMPTY_PRODUCT);
        return;
    }
    askConsume(*purchase);
}

void AndroidIAPBridge::startStore(const std::string& key) {
    // The result is not used: a start that does not reach Java sends no event.
    callJava("initIAB", SIGNATURE_TEXT, {platform::JavaValue::text(key)});
}

void AndroidIAPBridge::askInventory(const std::vector<std::string>& productIds) {
    // The code is not RESULT_OK, so the empty text is never parsed, but the old products,
    // purchases and consumed record are cleared.
    if (!callJava("queryInventory", SIGNATURE_TEXT_ARRAY, {platform::JavaValue::textArray(productIds)}))
        m_iap.onQueryInventory(AndroidIAP::RESULT_UNAVAILABLE, "");
}

void AndroidIAPBridge::askPurchase(const std::string& productId) {
    if (!callJava("requestPurchasing", SIGNATURE_TEXT, {platform::JavaValue::text(productId)}))
        m_iap.onPurchaseProduct(AndroidIAP::RESULT_UNAVAILABLE, "");
}

void AndroidIAPBridge::askConsume(const PurchaseInfo& purchase) {
    // The order is item type, JSON and signature. The first and the last travel beside the JSON
    // because consumeJson leaves them out.
    if (!callJava(
            "consumePurchasing", SIGNATURE_CONSUME,
            {platform::JavaValue::text(purchase.itemType), platform::JavaValue::text(consumeJson(purchase)),
             platform::JavaValue::text(purchase.signature)}))
        m_iap.onConsumeProduct(AndroidIAP::RESULT_UNAVAILABLE, "");
}

// PurchaseInfo has no package name, time or payload, so these keys are written with "" and 0. A
// purchase "A" of "p1" with token "t" gives
// {"orderId":"A","productId":"p1","purchaseToken":"t","purchaseState":0,"packageName":"","purchaseTime":0,"developerPayload":""}.
std::string AndroidIAPBridge::consumeJson(const PurchaseInfo& purchase) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    const auto text = [&writer](const char* name, const std::string& value) {
        writer.Key(name);
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    writer.StartObject();
    text("orderId", purchase.orderId);
    text("productId", purchase.productId);
    text("purchaseToken", purchase.purchaseToken);
    writer.Key("purchaseState");
    writer.Int(purchase.purchaseState);
    text("packageName", "");
    writer.Key("purchaseTime");
    writer.Int(0);
    text("developerPayload", "");
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void AndroidIAPBridge::onRequestFinish(int result) {
    // The zero fill leaves text empty and data null, so only the result has to be set. Memory from
    // calloc must be released with free, not delete.
    auto* data = static_cast<_IAP_RESULT_DATA*>(std::calloc(1, sizeof(_IAP_RESULT_DATA)));
    if (!data) return;
    data->result = result;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // With nobody listening (the ticket shop already closed) nobody would free it.
    if (dispatcher->listenerCount(EVENT_IAP_REQUEST_COMPLETED) == 0) {
        std::free(data);
        return;
    }
    // From here the listener owns the data, so it must not be read or freed after this call.
    dispatcher->dispatchCustomEvent(EVENT_IAP_REQUEST_COMPLETED, data);
}

// Parsing and the event both happen inside this call, before control returns to the Java side.
void Java_org_tamberlo_cpp_AppActivity_onQueryInventory(int result, const std::string& json) {
    AndroidIAPBridge::getInstance()->getIAP()->onQueryInventory(result, json);
}

void Java_org_tamberlo_cpp_AppActivity_onPurchaseProduct(int result, const std::string& json) {
    AndroidIAPBridge::getInstance()->getIAP()->onPurchaseProduct(result, json);
}

// Replaces just the consumed record, so listeners can still read the purchase list during the
// event.
void Java_org_tamberlo_cpp_AppActivity_onConsumeProduct(int result, const std::string& json) {
    AndroidIAPBridge::getInstance()->getIAP()->onConsumeProduct(result, json);
}
