#include "devserver/ValueFormat.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace devserver {
namespace {

// One letter a field: i integer, u URL-encoded text, s plain token, r raw text (may hold commas; at most
// one run of r a value, taken with the counts of the other fields from both ends; "rr" splits that run at
// its last comma), l "%d_" list, * any number of integers. "-" means no value; "?" a raw text or none.
struct Format {
    int api;
    std::string_view update;
    std::string_view where;
};

constexpr Format kFormats[] = {
    {1000, "-", "-"},      {1010, "-", "-"},         {1030, "-", "-"},        {1060, "-", "-"},
    {1120, "-", "-"},      {1140, "-", "-"},         {1150, "-", "-"},        {1160, "-", "-"},
    {1180, "-", "-"},      {1190, "-", "-"},         {1220, "-", "-"},        {1230, "-", "-"},
    {1260, "-", "-"},      {1280, "-", "-"},         {1300, "-", "-"},        {1320, "-", "-"},
    {1340, "-", "-"},      {1350, "-", "-"},         {1380, "-", "-"},        {1390, "-", "-"},
    {1400, "-", "-"},      {1410, "-", "-"},         {1420, "-", "-"},        {1430, "-", "-"},
    {1440, "-", "-"},      {1460, "-", "-"},         {2000, "-", "r"},        {2010, "r", "-"},
    {2020, "uui", "-"},    {2030, "iiiiiiiii", "-"}, {2040, "i", "-"},        {2050, "iiiiiiii", "-"},
    {2060, "iiriii", "-"}, {2061, "iiii", "i"},      {2070, "ii", "-"},       {2080, "rriiiiiiii", "-"},
    {2081, "ii", "ii"},    {2090, "illllll", "-"},   {2100, "illlllll", "-"}, {2130, "iiiiiii", "-"},
    {2140, "i", "-"},      {2150, "i", "-"},         {2160, "i", "-"},        {2170, "i", "-"},
    {2180, "-", "i"},      {2230, "iriiii", "-"},    {2260, "ii", "-"},       {2265, "ii", "-"},
    {2270, "i", "-"},      {2280, "illl", "-"},      {2290, "ssr", "-"},      {2291, "i", "-"},
    {2310, "riiii", "-"},  {2320, "iiiii", "-"},     {2340, "iii", "-"},      {2350, "-", "-"},
    {2360, "i", "-"},      {2370, "-", "i"},         {2380, "i", "-"},        {2390, "iu", "-"},
    {2400, "-", "i"},      {2405, "-", "i"},         {2410, "-", "i"},        {2420, "-", "ii"},
    {2430, "-", "i"},      {2440, "-", "i"},         {2450, "-", "i"},        {2460, "-", "i"},
    {2470, "-", "i"},      {2490, "i", "-"},         {2500, "*", "-"},        {3030, "?", "-"},
    {3040, "-", "-"},      {3050, "-", "i"},         {3060, "-", "-"},        {3080, "-", "-"},
    {3090, "-", "-"},      {3100, "-", "-"},         {3110, "-", "iiiiiii"},  {3120, "-", "i"},
    {3125, "-", "i"},      {3140, "-", "i"},         {3170, "-", "i"},        {3180, "-", "-"},
    {3190, "-", "-"},      {3220, "-", "-"},         {3230, "-", "-"},        {3240, "-", "i"},
    {3250, "-", "-"},      {3260, "-", "-"},         {3270, "-", "i"},        {3280, "-", "u"},
    {3290, "-", "-"},      {3300, "-", "i"},         {3330, "-", "-"},        {3340, "-", "-"},
    {3350, "-", "i"},      {3360, "-", "r"},         {3370, "-", "i"},        {3380, "-", "i"},
    {3390, "-", "-"},      {3400, "-", "i"},         {3410, "-", "-"},        {3420, "-", "i"},
    {3430, "-", "-"},      {3440, "-", "iu"},        {3450, "-", "-"},        {3460, "-", "-"},
    {3470, "-", "-"},      {3480, "-", "uuii"},      {3490, "-", "uu"},       {3500, "-", "uu"},
    {3510, "-", "-"},      {3520, "-", "-"},         {3530, "-", "-"},        {3540, "-", "-"},
    {3550, "r", "-"},
};

const Format* findFormat(int api) {
    const auto* it = std::find_if(std::begin(kFormats), std::end(kFormats),
                                  [api](const Format& f) { return f.api == api; });
    return it == std::end(kFormats) ? nullptr : it;
}

bool isInteger(std::string_view text) {
    std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (i == text.size() || text.size() - i > 10) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    // Room for the unsigned 32-bit "%lu" fields and the signed ones.
    const long long value = std::strtoll(std::string(text).c_str(), nullptr, 10);
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::uint32_t>::max();
}

bool isList(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('_', start);
        if (end == std::string_view::npos || !isInteger(text.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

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
    if (format == "r") {
        out.emplace_back(text);
        return true;
    }
    const std::vector<std::string_view> tokens = splitCommas(text);
    if (format == "*") {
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
    const std::size_t rawCount = format.find_first_not_of('r', rawAt) == std::string_view::npos
                                     ? format.size() - rawAt
                                     : format.find_first_not_of('r', rawAt) - rawAt;
    const std::size_t right = format.size() - rawAt - rawCount;
    if (tokens.size() < rawAt + right + rawCount)
        return fail(reason, std::to_string(tokens.size()) + " fields, expected at least " +
                                std::to_string(rawAt + right + rawCount));
    for (std::size_t i = 0; i < rawAt; ++i)
        if (!takeField(format[i], tokens[i], out, reason)) return false;
    // The raw run spans from the end of the left tokens to the start of the right ones.
    std::size_t begin = 0;
    for (std::size_t i = 0; i < rawAt; ++i)
        begin += tokens[i].size() + 1;
    std::size_t end = text.size();
    for (std::size_t i = 0; i < right; ++i)
        end -= tokens[tokens.size() - 1 - i].size() + 1;
    const std::string_view raw = text.substr(begin, end - begin);
    if (rawCount == 1) {
        out.emplace_back(raw);
    } else {
        const std::size_t comma = raw.rfind(',');
        if (comma == std::string_view::npos) return fail(reason, "two texts without a comma between them");
        out.emplace_back(raw.substr(0, comma));
        out.emplace_back(raw.substr(comma + 1));
    }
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
            const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool hasFormat(int api) {
    return findFormat(api) != nullptr;
}

std::optional<Fields> parseFields(int api, std::string_view update, std::string_view where,
                                  std::string& reason) {
    Fields fields;
    const Format* format = findFormat(api);
    if (!format) {
        if (!update.empty()) fields.update.emplace_back(update);
        if (!where.empty()) fields.where.emplace_back(where);
        return fields;
    }
    if (!parseValue(format->update, update, fields.update, reason)) {
        reason = "update: " + reason;
        return std::nullopt;
    }
    if (!parseValue(format->where, where, fields.where, reason)) {
        reason = "where: " + reason;
        return std::nullopt;
    }
    return fields;
}

}  // namespace devserver
