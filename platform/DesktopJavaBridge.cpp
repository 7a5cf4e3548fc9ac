/*
 * Plays the Java side for the game: a call is logged, looked up in the set of known methods and
 * then acted on by its name. Store calls change the purchase model at once, then queue a JSON
 * answer that reaches the game through the native registered under the activity class. Answers
 * scripted by a test take the same path through answerNative, so a pending replacement text goes
 * to whichever answer is made first. Queued deliveries capture this bridge, which must outlive
 * them.
 */
#include "platform/DesktopJavaBridge.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Clock.h"

namespace platform {

namespace {

// JNI signatures, compared as exact text: argument types in parentheses, then the return type.
// (Ljava/lang/String;II)V takes a String and two ints and returns void.
constexpr const char* kStringResult = "()Ljava/lang/String;";
constexpr const char* kShowNotification = "(Ljava/lang/String;II)V";
constexpr const char* kCancelNotification = "(I)V";
constexpr const char* kTextArgument = "(Ljava/lang/String;)V";
constexpr const char* kTextArrayArgument = "([Ljava/lang/String;)V";
constexpr const char* kThreeTextArguments = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr int kResultOk = 0;
constexpr int kOpaqueActivity = 1;

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeMember(Writer& writer, const char* name, const std::string& value) {
    writer.Key(name);
    // The explicit size keeps text with embedded NUL characters whole.
    writer.String(value.c_str(), rapidjson::SizeType(value.size()));
}

void writePurchase(Writer& writer, const DesktopJavaBridge::Purchase& purchase) {
    writer.StartObject();
    writeMember(writer, "orderId", purchase.orderId);
    writeMember(writer, "productId", purchase.productId);
    writeMember(writer, "itemType", purchase.itemType);
    writer.Key("purchaseState");
    writer.Int(purchase.purchaseState);
    writeMember(writer, "purchaseToken", purchase.purchaseToken);
    writeMember(writer, "signature", purchase.signature);
    writer.EndObject();
}

std::string argumentText(const JavaValue& value) {
    switch (value.kind) {
        case JavaValue::Kind::TEXT:
            return value.textValue;
        case JavaValue::Kind::INT:
            return std::to_string(value.intValue);
        case JavaValue::Kind::TEXT_ARRAY: {
            std::string out = "[";
            // The items a and b are logged as [a,b]; nothing is quoted, so a comma inside an item
            // looks like a separator.
            for (std::size_t i = 0; i < value.arrayValue.size(); ++i)
                out += (i ? "," : "") + value.arrayValue[i];
            return out + "]";
        }
    }
    return "";
}

const std::string& textAt(const std::vector<JavaValue>& args, std::size_t index) {
    // Static because the function returns a reference; a missing argument or one of another kind
    // yields this shared empty string.
    static const std::string empty;
    return index < args.size() && args[index].kind == JavaValue::Kind::TEXT ? args[index].textValue : empty;
}

// A missing or non-integer argument reads as 0, which callers can't tell from a real 0.
int intAt(const std::vector<JavaValue>& args, std::size_t index) {
    return index < args.size() && args[index].kind == JavaValue::Kind::INT ? args[index].intValue : 0;
}

}  // namespace

// An entry is the whole triple of class, name and signature, so a known name with a different
// signature counts as not found.
DesktopJavaBridge::DesktopJavaBridge()
    : _methods{{kUuidClass, "getUUID", kStringResult},
               {kActivityClass, "showLocalNotification", kShowNotification},
               {kActivityClass, "cancelLocalNotification", kCancelNotification},
               {kActivityClass, "initIAB", kTextArgument},
               {kActivityClass, "queryInventory", kTextArrayArgument},
               {kActivityClass, "requestPurchasing", kTextArgument},
               {kActivityClass, "consumePurchasing", kThreeTextArguments}} {}

bool DesktopJavaBridge::getStaticMethodInfo(const std::string& cls, const std::string& method,
                                            const std::string& signature) {
    return _methods.count({cls, method, signature}) > 0;
}

void DesktopJavaBridge::removeMethod(const std::string& cls, const std::string& method,
                                     const std::string& signature) {
    _methods.erase({cls, method, signature});
}

void DesktopJavaBridge::callStaticVoidMethod(const std::string& cls, const std::string& method,
                                             const std::string& signature,
                                             const std::vector<JavaValue>& args) {
    // Logging comes before the lookup, so a call to a removed or unknown method still appears in
    // the log although it has no other effect.
    std::vector<std::string> logged = {cls, signature};
    for (const JavaValue& arg : args)
        logged.push_back(argumentText(arg));
    _log.add(method, logged);
    if (!getStaticMethodInfo(cls, method, signature)) return;

    if (method == "showLocalNotification") {
        // The arguments are text, delay and id, and the id is the key: ("Hi", 60, 7) stores entry
        // 7 with delay 60, and showing 7 again replaces it.
        _notifications[intAt(args, 2)] = {textAt(args, 0), intAt(args, 1), engine::Clock::seconds()};
    } else if (method == "cancelLocalNotification") {
        _notifications.erase(intAt(args, 0));
    } else if (method == "initIAB") {
        _storeKey = textAt(args, 0);
    } else if (method == "queryInventory") {
        // Without a text array no ids are asked for: skus comes back empty, while the unconsumed
        // purchases are still listed.
        const std::vector<std::string> ids = !args.empty() && args[0].kind == JavaValue::Kind::TEXT_ARRAY
                                                 ? args[0].arrayValue
                                                 : std::vector<std::string>{};
        answerNative("onQueryInventory", kResultOk, inventoryJson(ids), true);
    } else if (method == "requestPurchasing") {
        // A scripted code serves one purchase, so it is reset before answering. On a failure the
        // counter, the unconsumed list and the ledger stay as they were.
        const int code = _nextPurchaseResult;
        _nextPurchaseResult = kResultOk;
        if (code != kResultOk) {
            answerNative("onPurchaseProduct", code, "", true);
            return;
        }
        // Counting up first makes the first purchase number 1, with order GPA.0001-1 and token
        // token-1. The token is the ledger key and what consumePurchasing later matches on.
        const std::string n = std::to_string(++_purchaseCount);
        Purchase purchase{"GPA.0001-" + n, textAt(args, 0), "inapp", 0, "token-" + n, "sig-" + n};
        _unconsumed.push_back(purchase);
        _ledger[purchase.purchaseToken] = {purchase.productId, false};
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        writePurchase(writer, purchase);
        answerNative("onPurchaseProduct", kResultOk, buffer.GetString(), true);
    } else if (method == "consumePurchasing") {
        // The second argument holds the purchase as JSON. If it doesn't parse to an object, token
        // and productId stay empty and an answer is still sent.
        rapidjson::Document document;
        document.Parse(textAt(args, 1).c_str());
        std::string token;
        std::string productId;
        if (!document.HasParseError() && document.IsObject()) {
            // RapidJSON requires the member to exist before it is indexed and to be a string
            // before GetString, so both tests come first.
            if (document.HasMember("purchaseToken") && document["purchaseToken"].IsString()) {
                token = document["purchaseToken"].GetString();
            }
            if (document.HasMember("productId") && document["productId"].IsString()) {
                productId = document["productId"].GetString();
            }
        }
        // The ledger entry is marked, not removed, so it still shows what was bought. Purchases
        // given through setUnconsumed have no entry unless their token matches one, hence the
        // test.
        const auto entry = _ledger.find(token);
        if (entry != _ledger.end()) entry->second.consumed = true;
        // Erasing invalidates the iterator, so the loop must stop right there; at most one
        // purchase is removed.
        for (auto it = _unconsumed.begin(); it != _unconsumed.end(); ++it) {
            if (it->purchaseToken == token) {
                _unconsumed.erase(it);
                break;
            }
        }
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        writer.StartObject();
        writeMember(writer, "productId", productId);
        writer.Key("purchaseState");
        writer.Int(0);
        writer.EndObject();
        answerNative("onConsumeProduct", kResultOk, buffer.GetString(), true);
    }
}

std::string DesktopJavaBridge::callStaticStringMethod(const std::string& cls, const std::string& method,
                                                      const std::string& signature,
                                                      const std::vector<JavaValue>& args) {
    std::vector<std::string> logged = {cls, signature};
    for (const JavaValue& arg : args)
        logged.push_back(argumentText(arg));
    _log.add(method, logged);
    if (!getStaticMethodInfo(cls, method, signature) || method != "getUUID") return "";
    // The test is for presence, not content: a UUID set to an empty string is returned as it is,
    // and only an unset one draws a new UUID.
    return _uuid ? *_uuid : newUuid();
}

std::string DesktopJavaBridge::inventoryJson(const std::vector<std::string>& ids) const {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("skus");
    writer.StartArray();
    // Skus follow the order of the ids, skip unknown ones and repeat duplicates: products a and b
    // with ids b, x, b give b, b. If products share an id, the first one wins.
    for (const std::string& id : ids) {
        for (const Product& product : _products) {
            if (product.productId != id) continue;
            writer.StartObject();
            writeMember(writer, "productId", product.productId);
            writeMember(writer, "title", product.title);
            writeMember(writer, "price", product.price);
            writeMember(writer, "description", product.description);
            writeMember(writer, "itemType", "inapp");
            writer.EndObject();
            break;
        }
    }
    writer.EndArray();
    writer.Key("purchases");
    writer.StartArray();
    // Purchases aren't filtered by the requested ids.
    for (const Purchase& purchase : _unconsumed)
        writePurchase(writer, purchase);
    writer.EndArray();
    writer.EndObject();
    return buffer.GetString();
}

void DesktopJavaBridge::answerNative(const char* name, int code, std::string text, bool automatic) {
    // The replacement is taken when the answer is made, not when it is delivered, and failure
    // answers use it up too. Moving the string out leaves the optional set, so the reset is what
    // limits it to one answer.
    if (_nextResultText) {
        text = std::move(*_nextResultText);
        _nextResultText.reset();
    }
    // The lambda runs after this call has returned, so code and text are copied. The name stays a
    // bare pointer, which holds because the callers pass string literals. The native is looked up
    // at delivery; if none is registered then, the answer is dropped.
    auto deliver = [this, name, code, text] { invokeNative(kActivityClass, name, code, text); };
    if (automatic) {
        _answers.answer(deliver);
    } else {
        _answers.send(deliver);
    }
}

void DesktopJavaBridge::answerQuery(int code, const std::string& text) {
    _log.add("answerQuery", {std::to_string(code), text});
    answerNative("onQueryInventory", code, text, false);
}

void DesktopJavaBridge::answerPurchase(int code, const std::string& text) {
    _log.add("answerPurchase", {std::to_string(code), text});
    answerNative("onPurchaseProduct", code, text, false);
}

void DesktopJavaBridge::answerConsume(int code, const std::string& text) {
    _log.add("answerConsume", {std::to_string(code), text});
    answerNative("onConsumeProduct", code, text, false);
}

void DesktopJavaBridge::deliverSetActivity() {
    _answers.send([this] {
        // Static storage keeps the address valid after the lambda returns, so the game may hold on
        // to the pointer.
        static int activity = kOpaqueActivity;
        invokeNative(kActivityClass, "tapjoySetActivity", &activity);
    });
}

// Two 64-bit draws supply the 16 bytes, so equal seeds give the same sequence of UUIDs.
std::string DesktopJavaBridge::newUuid() {
    const std::uint64_t high = _uuidGenerator();
    const std::uint64_t low = _uuidGenerator();
    unsigned char bytes[16];
    // Shifts run from 56 down to 0, putting the highest byte first whatever the host's byte order.
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(high >> (56 - 8 * i));
        bytes[8 + i] = static_cast<unsigned char>(low >> (56 - 8 * i));
    }
    // The masks keep the remaining random bits: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8
    // becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 split the 32 digits into groups of 8, 4, 4, 4 and 12,
        // making 36 characters.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 0xF];
    }
    return text;
}

}  // namespace platform
