#include "manager/AndroidIAP.h"

#include "rapidjson/document.h"

namespace {

std::string textMember(const rapidjson::Value& object, const char* name) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) return "";
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

int intMember(const rapidjson::Value& object, const char* name) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsInt()) return 0;
    return member->value.GetInt();
}

std::unique_ptr<PurchaseInfo> readPurchase(const rapidjson::Value& object) {
    auto purchase = std::make_unique<PurchaseInfo>();
    if (!object.IsObject()) return purchase;
    purchase->orderId = textMember(object, "orderId");
    purchase->productId = textMember(object, "productId");
    purchase->itemType = textMember(object, "itemType");
    purchase->purchaseState = intMember(object, "purchaseState");
    purchase->purchaseToken = textMember(object, "purchaseToken");
    purchase->signature = textMember(object, "signature");
    return purchase;
}

// An object, or null when the text is not JSON or not an object.
bool parseObject(rapidjson::Document& document, const std::string& json) {
    document.Parse(json.c_str(), json.size());
    return !document.HasParseError() && document.IsObject();
}

const rapidjson::Value* arrayMember(const rapidjson::Value& object, const char* name) {
    const auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsArray() ? &member->value : nullptr;
}

}  // namespace

int AndroidIAP::onQueryInventory(int result, const std::string& json) {
    if (!m_queryWaiting) return RESULT_NOT_REQUESTED;
    m_queryWaiting = false;
    clearProducts();
    clearPurchase();
    m_consumed.reset();
    if (result != RESULT_OK) return finish(result);

    rapidjson::Document document;
    if (!parseObject(document, json)) return finish(RESULT_PARSE_ERROR);
    if (const rapidjson::Value* skus = arrayMember(document, "skus")) {
        for (const rapidjson::Value& sku : skus->GetArray()) {
            if (!sku.IsObject()) continue;
            m_products.push_back({textMember(sku, "title"), textMember(sku, "price"),
                                  textMember(sku, "itemType"), textMember(sku, "description"),
                                  textMember(sku, "productId")});
        }
    }
    if (const rapidjson::Value* purchases = arrayMember(document, "purchases")) {
        for (const rapidjson::Value& purchase : purchases->GetArray())
            m_purchases.push_back(readPurchase(purchase));
    }
    return finish(RESULT_OK);
}

int AndroidIAP::onPurchaseProduct(int result, const std::string& json) {
    if (m_purchaseWaiting.empty()) return RESULT_NOT_REQUESTED;
    const std::string asked = m_purchaseWaiting;
    m_purchaseWaiting.clear();
    clearPurchase();
    if (result != RESULT_OK) return finish(result);

    rapidjson::Document document;
    if (!parseObject(document, json)) return finish(RESULT_PARSE_ERROR);
    std::unique_ptr<PurchaseInfo> purchase = readPurchase(document);
    // Without these the receipt cannot be checked or consumed; another product is not what was paid for.
    if (purchase->productId != asked || purchase->purchaseToken.empty()) return finish(RESULT_PARSE_ERROR);
    m_purchases.push_back(std::move(purchase));
    return finish(RESULT_OK);
}

int AndroidIAP::onConsumeProduct(int result, const std::string& json) {
    if (!m_consumeWaiting) return RESULT_NOT_REQUESTED;
    m_consumeWaiting = false;
    m_consumed.reset();
    if (result != RESULT_OK) return finish(result);

    rapidjson::Document document;
    if (!parseObject(document, json)) return finish(RESULT_PARSE_ERROR);
    m_consumed = readPurchase(document);
    return finish(RESULT_OK);
}

PurchaseInfo* AndroidIAP::getPurchaseResult() const {
    return getPurchase(m_pendingCount);
}

PurchaseInfo* AndroidIAP::getPurchase(int n) const {
    if (n < 0 || n >= getPurchaseCount()) return nullptr;
    return m_purchases[static_cast<std::size_t>(n)].get();
}

void AndroidIAP::clearPurchase() {
    m_purchases.clear();
    m_pendingCount = 0;
}

int AndroidIAP::finish(int result) {
    if (m_delegate) m_delegate->onRequestFinish(result);
    return result;
}
