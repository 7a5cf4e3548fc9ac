/*
 * Creates, checks and stores the UUID that serves as login id. registerUUID takes a text from the
 * Java side and stores it only if it passes the form check; getUUID repeats that check on every
 * read, so a damaged or deleted identity comes back as an empty string.
 */
#include "manager/UUIDUtility.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/system/UserDefault.h"
#include "platform/Services.h"

namespace {

constexpr const char* UUID_CLASS = "org/tamberlo/cpp/TMUUID";
constexpr const char* UUID_METHOD = "getUUID";
constexpr const char* UUID_SIGNATURE = "()Ljava/lang/String;";
// Where the "-" separators of the 8-4-4-4-12 form stand.
constexpr std::size_t kDashes[] = {8, 13, 18, 23};

bool isDash(std::size_t i) {
    for (std::size_t dash : kDashes) {
        if (dash == i) return true;
    }
    return false;
}

std::string storedIdentity() {
    return engine::UserDefault::getInstance()->getStringForKey(UUIDUtility::LOGIN_ID_KEY);
}

void storeIdentity(const std::string& uuid) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(UUIDUtility::LOGIN_ID_KEY, uuid);
    // The identity is the player's login: it must survive a crash right after it was made.
    store->flush();
}

}  // namespace

char* UUIDUtility::createUUID() {
    std::string uuid;
    platform::JavaBridge* java = platform::services().java();
    if (java && java->getStaticMethodInfo(UUID_CLASS, UUID_METHOD, UUID_SIGNATURE))
        uuid = java->callStaticStringMethod(UUID_CLASS, UUID_METHOD, UUID_SIGNATURE, {});
    // Cuts a longer text to 36 characters; the buffer has one more byte for the terminator.
    const std::size_t length = strnlen(uuid.c_str(), UUID_LENGTH);
    char* out = static_cast<char*>(std::malloc(UUID_LENGTH + 1));
    if (!out) return nullptr;
    std::memcpy(out, uuid.c_str(), length);
    out[length] = '\0';
    return out;
}

bool UUIDUtility::checkUUID(const char* text) {
    // Looks one character further than the wanted length: a text of 37 characters gives 37 and is
    // refused, where a limit of 36 would let it pass.
    if (!text || strnlen(text, UUID_LENGTH + 1) != UUID_LENGTH) return false;
    for (std::size_t i = 0; i < UUID_LENGTH; ++i) {
        // isxdigit is undefined for negative values, which a plain char can hold.
        const auto c = static_cast<unsigned char>(text[i]);
        if (isDash(i) ? c != '-' : !std::isxdigit(c)) return false;
    }
    return true;
}

bool UUIDUtility::checkUUID() {
    return checkUUID(storedIdentity().c_str());
}

bool UUIDUtility::registerUUID() {
    char* uuid = createUUID();
    // Null from createUUID fails the check, and free accepts null, so running out of memory needs
    // no branch of its own.
    const bool valid = checkUUID(uuid);
    if (valid) storeIdentity(uuid);
    std::free(uuid);
    return valid;
}

std::string UUIDUtility::getUUID() {
    std::string uuid = storedIdentity();
    return checkUUID(uuid.c_str()) ? uuid : std::string();
}

void UUIDUtility::deleteUUID() {
    storeIdentity("");
}
