/*
 * Splits a request's update and where texts into fields and checks them against the format strings
 * of the API's route. A format is either a marker for the whole text ("-", "?", "r" or "*") or one
 * letter per comma-separated field, which takeField() checks. Fields stay text; Fields::integer()
 * and Fields::list() convert them later without checking again. On failure the reason names the
 * half at fault.
 */
#include "devserver/ValueFormat.h"

#include <cstdlib>
#include <limits>

#include "devserver/requests/RequestTable.h"

namespace devserver {
namespace {

bool isInteger(std::string_view text) {
    // A minus counts as a sign only when something follows, so a lone "-" fails the digit test.
    // The limit of ten digits, leading zeros included, keeps strtoll within range.
    std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (i == text.size() || text.size() - i > 10) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    // Room for the unsigned 32-bit "%lu" fields and the signed ones.
    const long long value = std::strtoll(std::string(text).c_str(), nullptr, 10);
    // Ten digits can still be too many: 4294967295 passes and 4294967296 does not.
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::uint32_t>::max();
}

// Each number must be closed by "_": "3_7_" passes and "3_7" does not. An empty text is an empty
// list.
bool isList(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('_', start);
        if (end == std::string_view::npos || !isInteger(text.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

// An empty text yields one empty token, not none, and "a,,b" yields three. The views point into
// text, which must outlive them.
std::vector<std::string_view> splitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(',', start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool fail(std::string& reason, std::string text) {
    reason = std::move(text);
    return false;
}

// Only 'u' stores a changed text, the decoded one; the other kinds store the token as it came. A
// letter without a case of its own accepts anything.
bool takeField(char kind, std::string_view token, std::vector<std::string>& out, std::string& reason) {
    switch (kind) {
        case 'i':
            if (!isInteger(token)) return fail(reason, "\"" + std::string(token) + "\" is not an integer");
            break;
        case 'l':
            if (!isList(token)) return fail(reason, "\"" + std::string(token) + "\" is not a \"%d_\" list");
            break;
        case 'u': {
            std::optional<std::string> text = urlDecode(token);
            if (!text) return fail(reason, "\"" + std::string(token) + "\" is not URL-encoded");
            out.push_back(std::move(*text));
            return true;
        }
        default:
            break;
    }
    out.emplace_back(token);
    return true;
}

bool parseValue(std::string_view format, std::string_view text, std::vector<std::string>& out,
                std::string& reason) {
    if (format == "-") return text.empty() || fail(reason, "a value where none belongs");
    if (format == "?") {
        if (!text.empty()) out.emplace_back(text);
        return true;
    }
    // Handled before the split because the text is kept whole, commas included.
    if (format == "r") {
        out.emplace_back(text);
        return true;
    }
    const std::vector<std::string_view> tokens = splitCommas(text);
    if (format == "*") {
        // Needed because the split gives one empty token here, which would be refused as an
        // integer.
        if (text.empty()) return true;
        for (const std::string_view token : tokens)
            if (!takeField('i', token, out, reason)) return false;
        return true;
    }
    const std::size_t rawAt = format.find('r');
    if (rawAt == std::string_view::npos) {
        if (tokens.size() != format.size())
            return fail(reason,
                        std::to_string(tokens.size()) + " fields, expected " + std::to_string(format.size()));
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (!takeField(format[i], tokens[i], out, reason)) return false;
        return true;
    }
    // Counts the adjacent 'r' letters. These texts may contain commas, so the fields around them
    // are matched from both ends. For format "irri" and text "5,a,b,c,9", rawAt is 1, rawCount 2
    // and right 1.
    const std::size_t rawCount = format.find_first_not_of('r', rawAt) == std::string_view::npos
                                     ? format.size() - rawAt
                                     : format.find_first_not_of('r', rawAt) - rawAt;
    const std::size_t right = format.size() - rawAt - rawCount;
    // Each raw text needs at least one token, though it may be empty.
    if (tokens.size() < rawAt + right + rawCount)
        return fail(reason, std::to_string(tokens.size()) + " fields, expected at least " +
                                std::to_string(rawAt + right + rawCount));
    for (std::size_t i = 0; i < rawAt; ++i)
        if (!takeField(format[i], tokens[i], out, reason)) return false;
    // The raw run spans from the end of the left tokens to the start of the right ones.
    std::size_t begin = 0;
    // Each outer token is skipped with its comma. In the example begin is 2 and end is 9 - 2 = 7,
    // which leaves "a,b,c".
    for (std::size_t i = 0; i < rawAt; ++i)
        begin += tokens[i].size() + 1;
    std::size_t end = text.size();
    for (std::size_t i = 0; i < right; ++i)
        end -= tokens[tokens.size() - 1 - i].size() + 1;
    const std::string_view raw = text.substr(begin, end - begin);
    if (rawCount == 1) {
        out.emplace_back(raw);
    } else {
        // The last comma divides the run, so only the first text can contain commas: "a,b,c"
        // becomes "a,b" and "c".
        const std::size_t comma = raw.rfind(',');
        if (comma == std::string_view::npos) return fail(reason, "two texts without a comma between them");
        out.emplace_back(raw.substr(0, comma));
        out.emplace_back(raw.substr(comma + 1));
    }
    // The token count varies but the distance from the end does not, so the format letter is found
    // by counting back. In the example token 4 takes format[4 - (5 - 4)], the final 'i'.
    for (std::size_t i = tokens.size() - right; i < tokens.size(); ++i)
        if (!takeField(format[format.size() - (tokens.size() - i)], tokens[i], out, reason)) return false;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// A missing field reads as 0, and so does a text that does not begin with a number.
std::int64_t Fields::integer(const std::vector<std::string>& fields, std::size_t i) {
    return i < fields.size() ? std::strtoll(fields[i].c_str(), nullptr, 10) : 0;
}

std::vector<std::int64_t> Fields::list(const std::vector<std::string>& fields, std::size_t i) {
    std::vector<std::int64_t> values;
    if (i >= fields.size()) return values;
    const std::string& text = fields[i];
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('_', start);
        // A tail without "_" is dropped, so "3_7" gives only 3; takeField() has already refused
        // such a text for 'l' fields.
        if (end == std::string::npos) break;
        values.push_back(std::strtoll(text.substr(start, end - start).c_str(), nullptr, 10));
        start = end + 1;
    }
    return values;
}

std::optional<std::string> urlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // A "%" with fewer than two characters after it gets -1 for a digit and is refused.
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own step passes the "%".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool hasFormat(int api) {
    return findRoute(api) != nullptr;
}

std::optional<Fields> parseFields(int api, std::string_view update, std::string_view where,
                                  std::string& reason) {
    Fields fields;
    const Route* route = findRoute(api);
    // An API without a route is no failure: each non-empty text is kept whole as a single field.
    // hasFormat() tells the two cases apart.
    if (!route) {
        if (!update.empty()) fields.update.emplace_back(update);
        if (!where.empty()) fields.where.emplace_back(where);
        return fields;
    }
    // The update text is checked first, so when both are bad only its fault is reported.
    if (!parseValue(route->update, update, fields.update, reason)) {
        reason = "update: " + reason;
        return std::nullopt;
    }
    if (!parseValue(route->where, where, fields.where, reason)) {
        reason = "where: " + reason;
        return std::nullopt;
    }
    return fields;
}

}  // namespace devserver
