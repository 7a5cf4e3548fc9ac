/*
 * Turns the result code and JSON of three store steps into stored products, purchases and a
 * consumed record. A handler first clears what its step replaces, parses only a successful answer
 * and leaves through finish, so the delegate finds the new state already in place. Pointers to
 * records handed out earlier end with the clearing.
 */
#include "manager/AndroidIAP.h"

#include "rapidjson/document.h"

namespace {

// The value must be a JSON object, as FindMember requires. A missing member or one of another type
// gives an empty text.
std::string textMember(const rapidjson::Value& object, const char* name) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) return "";
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

// A fraction or a number outside the int range gives 0, just as a missing member does.
int intMember(const rapidjson::Value& object, const char* name) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsInt()) return 0;
    return member->value.GetInt();
}

// Never returns null: an element that is not an object becomes an empty record, so the indexes
// still match the JSON array.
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

AndroidIAP::Product readProduct(const rapidjson::Value& object) {
    if (!object.IsObject()) return {};
    // The values are assigned by position, so their order must follow the fields of Product.
    return {textMember(object, "title"), textMember(object, "price"), textMember(object, "itemType"),
            textMember(object, "description"), textMember(object, "productId")};
}

// False when the text is not JSON. Iterative, so that deep nesting cannot exhaust the stack.
bool parse(rapidjson::Document& document, const std::string& json) {
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    return !document.HasParseError();
}

// The pointer leads into the document and is valid only while that lives.
const rapidjson::Value* arrayMember(const rapidjson::Value& object, const char* name) {
    const auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsArray() ? &member->value : nullptr;
}

}  // namespace

int AndroidIAP::onQueryInventory(int result, const std::string& json) {
    // Everything is cleared before the result is looked at, so a failed query leaves no old
    // products or purchases.
    clearProducts();
    clearPurchase();
    m_consumed.reset();
    if (result != RESULT_OK) return finish(result);

    rapidjson::Document document;
    if (!parse(document, json)) return finish(RESULT_PARSE_ERROR);
    // Valid JSON that is no object, such as [], is reported as a success with empty lists.
    if (!document.IsObject()) return finish(result);
    if (const rapidjson::Value* skus = arrayMember(document, "skus")) {
        for (const rapidjson::Value& sku : skus->GetArray())
            m_products.push_back(readProduct(sku));
    }
    if (const rapidjson::Value* purchases = arrayMember(document, "purchases")) {
        for (const rapidjson::Value& purchase : purchases->GetArray())
            m_purchases.push_back(readPurchase(purchase));
    }
    return finish(result);
}

int AndroidIAP::onPurchaseProduct(int result, const std::string& json) {
    // The products stay, so the catalogue outlasts a purchase, even a failed one.
    clearPurchase();
    if (result != RESULT_OK) return finish(result);

    rapidjson::Document document;
    if (!parse(document, json)) return finish(RESULT_PARSE_ERROR);
    if (document.IsObject()) m_purchases.push_back(readPurchase(document));
    return finish(result);
}

int AndroidIAP::onConsumeProduct(int result, const std::string& json) {
    // Only the consumed record is replaced; the purchase list keeps its entries.
    m_consumed.reset();
    if (result != RESULT_OK) return finish(result);

    rapidjson::Document document;
    if (!parse(document, json)) return finish(RESULT_PARSE_ERROR);
    if (document.IsObject()) m_consumed = readPurchase(document);
    return finish(result);
}

PurchaseInfo* AndroidIAP::getPurchaseResult() const {
    // With three purchases, a pending count of 2 gives the third and 3 gives null.
    return getPurchase(m_pendingCount);
}

PurchaseInfo* AndroidIAP::getPurchase(int n) const {
    // The range is tested before the cast, which would turn a negative index into a huge one.
    if (n < 0 || n >= getPurchaseCount()) return nullptr;
    return m_purchases[static_cast<std::size_t>(n)].get();
}

void AndroidIAP::clearPurchase() {
    m_purchases.clear();
    m_pendingCount = 0;
}

int AndroidIAP::finish(int result) {
    // The delegate may be null. It is called last, after the handler has stored everything.
    if (m_delegate) m_delegate->onRequestFinish(result);
    return result;
}
