/*
 * Splits a request body into its pairs, decodes the values and confirms the closing check digit.
 * The digit covers the values as they arrived, so the raw views are kept beside the decoded
 * results. The first check to fail sets the reason and ends the work, and the output is filled
 * only after all have passed.
 */
#include "devserver/RequestBody.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace devserver {
namespace {

// In the order of the body; decodeRequestBody() relies on these positions when it indexes the
// values.
constexpr std::array<std::string_view, 7> kNames = {"user_id", "php_id", "version", "version_no",
                                                    "update",  "where",  "cd"};
// The complements of the digits 9 and 0: ~9 is -10 and ~0 is -1.
constexpr int kMinCheckValue = -10;
constexpr int kMaxCheckValue = -1;
constexpr int kMinByte = -128;
constexpr int kMaxByte = 127;
constexpr int kDigitModulus = 10;

// An optional "-" and one or more digits, nothing else, within int32.
std::optional<int> parseInt32(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    // Refuses both an empty text and a lone "-".
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Tested after each digit, so a long run of digits cannot overflow the 64-bit value. The
        // one extra lets 2147483648 through for the negative case; the range check after the loop
        // refuses it when there is no minus.
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

// A run of "<n>@" with n in -128..127, each byte being ~n.
std::optional<std::string> decodeBytes(std::string_view text) {
    // "-73@" gives ~(-73) = 72, the letter H. An empty text decodes to an empty string, while
    // characters after the last "@" refuse the whole value.
    std::string out;
    out.reserve(text.size() / 3);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t at = text.find('@', start);
        if (at == std::string_view::npos) return std::nullopt;
        const std::string_view number = text.substr(start, at - start);
        // Four characters hold every number of the range; a longer one cannot be valid.
        if (number.size() > 4) return std::nullopt;
        const std::optional<int> n = parseInt32(number);
        if (!n || *n < kMinByte || *n > kMaxByte) return std::nullopt;
        out += static_cast<char>(static_cast<std::uint8_t>(~*n));
        start = at + 1;
    }
    return out;
}

int byteSum(std::string_view text) {
    int sum = 0;
    // The cast makes bytes above 127 count as positive where char is signed.
    for (const char c : text)
        sum += static_cast<std::uint8_t>(c);
    return sum;
}

bool refuse(std::string& reason, std::string text) {
    reason = std::move(text);
    return false;
}

}  // namespace

int checkValue(std::string_view userId, std::string_view phpId, std::string_view version,
               std::string_view versionNo, std::string_view update, std::string_view where) {
    // The sums are taken modulo 10 as they go, so no body length can overflow them.
    int digit = 0;
    // Only the values are summed, not the names or separators. A user_id text of "-2" sums to 45 +
    // 50 = 95 and contributes 5; with the other five empty the result is ~5 = -6.
    for (const std::string_view text : {userId, phpId, version, versionNo, update, where})
        digit = (digit + byteSum(text) % kDigitModulus) % kDigitModulus;
    return ~digit;
}

bool decodeRequestBody(std::string_view body, RequestBody& out, std::string& reason) {
    if (body.size() > kMaxBodyBytes) return refuse(reason, "body over 64 KiB");
    std::array<std::string_view, kNames.size()> values;
    std::size_t start = 0;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // The last pair takes the rest of the body, so a surplus "&" ends up in its value and is
        // caught after the loop.
        const std::size_t end = i + 1 < kNames.size() ? body.find('&', start) : body.size();
        if (end == std::string_view::npos) return refuse(reason, "fewer than 7 pairs");
        const std::string_view pair = body.substr(start, end - start);
        // The first "=" separates name and value; later ones stay in the value.
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos || pair.substr(0, eq) != kNames[i])
            return refuse(reason,
                          "pair " + std::to_string(i + 1) + " is not \"" + std::string(kNames[i]) + "=\"");
        values[i] = pair.substr(eq + 1);
        start = end + 1;
    }
    if (values.back().find('&') != std::string_view::npos) return refuse(reason, "more than 7 pairs");

    const std::optional<int> userId = parseInt32(values[0]);
    const std::optional<int> phpId = parseInt32(values[1]);
    const std::optional<int> version = parseInt32(values[2]);
    if (!userId) return refuse(reason, "user_id is not an int32");
    if (!phpId) return refuse(reason, "php_id is not an int32");
    // The number travels complemented, so the body must carry -3.
    if (!version || ~*version != kProtocolVersion) return refuse(reason, "version is not ~2");
    const std::optional<std::string> versionNo = decodeBytes(values[3]);
    if (!versionNo || *versionNo != kClientVersion) return refuse(reason, "version_no is not \"1.3.0\"");
    std::optional<std::string> update = decodeBytes(values[4]);
    if (!update) return refuse(reason, "update is not byte-encoded");
    std::optional<std::string> where = decodeBytes(values[5]);
    if (!where) return refuse(reason, "where is not byte-encoded");
    const std::optional<int> cd = parseInt32(values[6]);
    if (!cd || *cd < kMinCheckValue || *cd > kMaxCheckValue) return refuse(reason, "cd is not -10..-1");
    // Uses the raw texts, since summing the decoded ones would give a different digit.
    const int expected = checkValue(values[0], values[1], values[2], values[3], values[4], values[5]);
    if (*cd != expected)
        return refuse(reason, "cd " + std::to_string(*cd) + ", expected " + std::to_string(expected));

    // The ids leave their complemented form here: a php_id of -6 becomes API 5.
    out.userId = ~*userId;
    out.api = ~*phpId;
    out.update = std::move(*update);
    out.where = std::move(*where);
    out.cd = *cd;
    return true;
}

}  // namespace devserver
