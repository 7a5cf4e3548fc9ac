/*
 * Turns the JSON bytes of a manifest into checked fields, or leaves an empty manifest that is not
 * loaded. Parsing fills a local object and moves it over the contents only after the last check,
 * so one bad pack entry rejects the whole manifest. The static path and folder checks decide which
 * addresses and pack ids are let in, and hasPack later compares packs by id and checksum text.
 */
#include "engine/assets/Manifest.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <set>

namespace engine {

namespace {

constexpr std::size_t kSha256HexLength = 64;
constexpr int kFirstPackNumber = 2;
constexpr int kLastPackNumberBeforeGap = 15;
constexpr int kFirstPackNumberAfterGap = 18;
constexpr int kLastPackNumber = 23;

bool readText(const rapidjson::Value& object, const char* name, std::string& out) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) return false;
    // Passing the length keeps embedded zero bytes, so the path check sees them as control bytes
    // instead of a name cut short.
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

bool readSha256(const rapidjson::Value& object, std::string& out) {
    if (!readText(object, "sha256", out) || out.size() != kSha256HexLength) return false;
    for (char& c : out) {
        // Folding to lower case lets hasPack compare checksums as plain strings: "AB.." and "ab.."
        // name the same digest.
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

bool Manifest::isSafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    // Checks the pieces between slashes, the last one included. "a/../b" gives "a", ".." and is
    // refused, while "a..b" is a single piece and passes. The loop ends because a piece reaching
    // the end sets start to size + 1.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    for (unsigned char c : path) {
        // ":" covers schemes and drive letters; control bytes have no place in our names.
        if (c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool Manifest::isPackFolder(const std::string& id) {
    if (id == "01" || id == "01/jp") return true;
    if (id.size() != 2 || id[0] < '0' || id[0] > '9' || id[1] < '0' || id[1] > '9') return false;
    // "07" gives 7 and passes; "16" and "17" fall in the gap between the two ranges and fail.
    // Requiring exactly two digits keeps "7" and "007" out.
    const int number = (id[0] - '0') * 10 + (id[1] - '0');
    return (number >= kFirstPackNumber && number <= kLastPackNumberBeforeGap) ||
           (number >= kFirstPackNumberAfterGap && number <= kLastPackNumber);
}

bool Manifest::hasPack(const std::string& id, const std::string& sha256) const {
    for (const Pack& pack : _packs) {
        if (pack.id == id && pack.sha256 == sha256) return true;
    }
    return false;
}

bool Manifest::parse(const char* bytes, std::size_t size) {
    *this = Manifest();
    if (!bytes || size == 0) return false;
    rapidjson::Document document;
    // Iterative, so that deep nesting in a downloaded file cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(bytes, size);
    if (document.HasParseError() || !document.IsObject()) return false;

    std::string format;
    if (!readText(document, "format", format) || format != kFormat) return false;
    const auto version = document.FindMember("version");
    if (version == document.MemberEnd() || !version->value.IsInt64()) return false;
    Manifest parsed;
    parsed._version = version->value.GetInt64();
    if (!readText(document, "versionUrl", parsed._versionUrl) || !isSafeRelativePath(parsed._versionUrl))
        return false;
    if (!readText(document, "projectUrl", parsed._projectUrl) || !isSafeRelativePath(parsed._projectUrl))
        return false;
    // The member must be present but may be empty, unlike the other two addresses.
    if (!readText(document, "packUrl", parsed._packUrl) ||
        (!parsed._packUrl.empty() && !isSafeRelativePath(parsed._packUrl))) {
        return false;
    }

    const auto packs = document.FindMember("packs");
    // A manifest without "packs" is still valid and simply lists none.
    if (packs != document.MemberEnd()) {
        if (!packs->value.IsArray()) return false;
        std::set<std::string> ids;
        for (const rapidjson::Value& entry : packs->value.GetArray()) {
            if (!entry.IsObject()) return false;
            Pack pack;
            // A repeated id makes insert report false, so each pack folder appears at most once.
            if (!readText(entry, "id", pack.id) || !isPackFolder(pack.id) || !ids.insert(pack.id).second)
                return false;
            if (!readText(entry, "file", pack.file) || !isSafeRelativePath(pack.file)) return false;
            const auto packSize = entry.FindMember("size");
            // The type is tested before GetInt64, which requires a number that fits. Zero bytes is
            // an accepted size.
            if (packSize == entry.MemberEnd() || !packSize->value.IsInt64() ||
                packSize->value.GetInt64() < 0 || packSize->value.GetInt64() > kMaxPackSize) {
                return false;
            }
            pack.size = packSize->value.GetInt64();
            if (!readSha256(entry, pack.sha256)) return false;
            parsed._packs.push_back(std::move(pack));
        }
    }
    parsed._loaded = true;
    *this = std::move(parsed);
    return true;
}

}  // namespace engine
