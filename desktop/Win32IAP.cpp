/*
 * Plays the store's side of billing by building the JSON a store would send and handing it to the
 * same native callbacks. Each of the three ask methods writes its answer into a local buffer and
 * passes it to answerLater, which posts the callback to the main thread instead of calling it at
 * once. A caller therefore gets control back before its answer arrives. The only data shared
 * between the steps is the constant product table.
 */
#include "desktop/Win32IAP.h"

#include <cstdlib>
#include <utility>

#include "engine/base/MainThread.h"
#include "manager/UUIDUtility.h"
#include "platform/BuildSettings.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace {

struct CannedProduct {
    const char* suffix;  // after the package id
    const char* price;
    const char* description;
};

// askInventory lists these rows in this order; askPurchase does not look here and accepts an id
// that is not in the table.
constexpr CannedProduct kProducts[] = {
    {".001", "120", "チケット10枚"},   {".004", "480", "チケット50枚"},   {".007", "960", "チケット120枚"},
    {".010", "3000", "チケット340枚"}, {".013", "5000", "チケット620枚"},
};
constexpr const char* kItemType = "inapp";

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
using Native = void (*)(int, const std::string&);

void text(Writer& writer, const char* name, const std::string& value) {
    writer.Key(name);
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// The JSON is copied into the task because the caller's buffer is gone by the time it runs. The
// task holds no pointer to the Win32IAP, so it does not depend on that object still existing.
void answerLater(Native native, const rapidjson::StringBuffer& json) {
    engine::MainThread::post([native, answer = std::string(json.GetString(), json.GetSize())] {
        native(AndroidIAP::RESULT_OK, answer);
    });
}

}  // namespace

Win32IAP* Win32IAP::install() {
    // Has to come before the constructor registers the new instance, or it would remove that one.
    AndroidIAPBridge::purge();
    return new Win32IAP;
}

Win32IAP::Win32IAP() {
    setInstance(this);
}

void Win32IAP::startStore(const std::string&) {}

void Win32IAP::askInventory(const std::vector<std::string>&) {
    rapidjson::StringBuffer json;
    Writer writer(json);
    writer.StartObject();
    writer.Key("skus");
    writer.StartArray();
    for (const CannedProduct& product : kProducts) {
        writer.StartObject();
        text(writer, "productId", std::string(platform::settings::kPackageId) + product.suffix);
        // The canned answer names the item type "type", so the products read with an empty item type.
        text(writer, "type", kItemType);
        text(writer, "price", product.price);
        text(writer, "description", product.description);
        writer.EndObject();
    }
    writer.EndArray();
    // Present but empty: the inventory reports no earlier purchases.
    writer.Key("purchases");
    writer.StartArray();
    writer.EndArray();
    writer.EndObject();
    answerLater(&Java_org_tamberlo_cpp_AppActivity_onQueryInventory, json);
}

void Win32IAP::askPurchase(const std::string& productId) {
    // The string belongs to this method, which frees it below; a null one gives an empty order id.
    char* uuid = UUIDUtility::createUUID();
    rapidjson::StringBuffer json;
    Writer writer(json);
    writer.StartObject();
    text(writer, "productId", productId);
    text(writer, "orderId", uuid ? uuid : "");
    writer.EndObject();
    // The writer has already put the characters into json, so the answer no longer needs uuid.
    std::free(uuid);
    answerLater(&Java_org_tamberlo_cpp_AppActivity_onPurchaseProduct, json);
}

// Only the product id of the purchase goes into the answer.
void Win32IAP::askConsume(const PurchaseInfo& purchase) {
    rapidjson::StringBuffer json;
    Writer writer(json);
    writer.StartObject();
    text(writer, "productId", purchase.productId);
    writer.Key("purchaseState");
    writer.Int(0);
    writer.EndObject();
    answerLater(&Java_org_tamberlo_cpp_AppActivity_onConsumeProduct, json);
}
