/*
 * Builds a request body in three steps: the value texts are masked, a check digit is summed over
 * the six texts as they will appear, and everything is printed into one malloc'ed buffer. The
 * digit depends on the finished texts, so masking has to come first. No state is kept between
 * calls; the player's id is read from GameManager each time.
 */
#include "network/ServerAPIRequest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "manager/GameManager.h"

namespace {

constexpr int PROTOCOL_VERSION = 2;
constexpr const char* BODY_FORMAT = "user_id=%d&php_id=%d&version=%d&version_no=%s&update=%s&where=%s&cd=%d";
// "-128@" is the longest encoding of one byte.
constexpr std::size_t MASK_BYTES_PER_CHAR = 5;
// Room for the names, separators and the four numbers of the body besides its three encoded texts.
constexpr std::size_t BODY_FIXED_BYTES = 128;
constexpr int INT_TEXT_SIZE = 16;

// invertMask gives null for an empty text as well as on failure, and a null must not reach strlen
// or "%s"; the field then stays empty, as in "update=".
const char* orEmpty(const char* text) {
    return text ? text : "";
}

}  // namespace

char* ServerAPIRequest::createParam(int apiId) {
    return createParam(apiId, nullptr, nullptr, 0);
}

char* ServerAPIRequest::createParam(int apiId, const char* update, const char* where, int backupRid) {
    GameManager* manager = GameManager::getInstance();
    const int rid = backupRid != 0 ? manager->getBackupRID() : manager->getRID();

    // A value that cannot be encoded for lack of memory is sent empty.
    char* versionNo = invertMask(CLIENT_VERSION);
    char* encodedUpdate = invertMask(update);
    char* encodedWhere = invertMask(where);

    char userIdText[INT_TEXT_SIZE];
    char phpIdText[INT_TEXT_SIZE];
    char versionText[INT_TEXT_SIZE];
    // These texts serve only the check digit. The body prints the same three numbers again below,
    // so both places must keep the same values and format: PROTOCOL_VERSION 2 is "-3" in both.
    std::snprintf(userIdText, sizeof(userIdText), "%d", ~rid);
    std::snprintf(phpIdText, sizeof(phpIdText), "%d", ~apiId);
    std::snprintf(versionText, sizeof(versionText), "%d", ~PROTOCOL_VERSION);
    const int cd = checkDigit(userIdText, phpIdText, versionText, orEmpty(versionNo), orEmpty(encodedUpdate),
                              orEmpty(encodedWhere));

    // The format's fixed text is 56 characters and four ints add at most 44, so 128 covers them
    // and the NUL.
    const std::size_t size = BODY_FIXED_BYTES + std::strlen(orEmpty(versionNo)) +
                             std::strlen(orEmpty(encodedUpdate)) + std::strlen(orEmpty(encodedWhere));
    char* body = static_cast<char*>(std::malloc(size));
    if (body) {
        std::snprintf(body, size, BODY_FORMAT, ~rid, ~apiId, ~PROTOCOL_VERSION, orEmpty(versionNo),
                      orEmpty(encodedUpdate), orEmpty(encodedWhere), cd);
    }
    std::free(versionNo);
    std::free(encodedUpdate);
    std::free(encodedWhere);
    return body;
}

char* ServerAPIRequest::invertMask(const char* text) {
    if (!text || !*text) return nullptr;
    const std::size_t length = std::strlen(text);
    char* encoded = static_cast<char*>(std::malloc(length * MASK_BYTES_PER_CHAR + 1));
    if (!encoded) return nullptr;
    char* out = encoded;
    for (std::size_t i = 0; i < length; ++i) {
        // The signed cast keeps the result within -128 to 127, so three digits are enough: 'A' is
        // 65 and gives "-66@", byte 0xFF is -1 and gives "0@".
        const int complemented = ~static_cast<int>(static_cast<signed char>(text[i]));
        // Writes the number and its "@" without a formatter: bodies are built for every request.
        unsigned magnitude = static_cast<unsigned>(complemented < 0 ? -complemented : complemented);
        if (complemented < 0) *out++ = '-';
        char digits[3];
        int count = 0;
        // Digits come out lowest first and are written back in reverse; testing at the end lets 0
        // still yield one digit.
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (count > 0)
            *out++ = digits[--count];
        *out++ = '@';
    }
    *out = '\0';
    return encoded;
}

int ServerAPIRequest::sumParam(const char* text) {
    if (!text) return 0;
    return static_cast<int>(
        sumParam(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned>(std::strlen(text))));
}

long long ServerAPIRequest::sumParam(const unsigned char* bytes, unsigned length) {
    long long sum = 0;
    for (unsigned i = 0; i < length; ++i)
        sum += bytes[i];
    return sum;
}

int ServerAPIRequest::checkDigit(const char* userId, const char* phpId, const char* version,
                                 const char* versionNo, const char* update, const char* where) {
    constexpr int DIGIT_BASE = 10;
    long long sum = 0;
    for (const char* text : {userId, phpId, version, versionNo, update, where})
        sum += sumParam(text);
    // The remainder is 0 to 9, so the result runs from -1 to -10: a sum of 347 leaves 7 and
    // returns -8.
    return ~static_cast<int>(sum % DIGIT_BASE);
}
