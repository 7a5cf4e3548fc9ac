#include "devserver/World.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "devserver/KeyLists.h"

namespace devserver {
namespace {

namespace fs = std::filesystem;

constexpr int kFirstCatalogueApi = 1000;
constexpr int kLastCatalogueApi = 1999;
constexpr int kLoginApi = 2000;
constexpr int kUserMakeApi = 2010;
constexpr int kErrorBadValue = 1;
constexpr int kErrorUserStatus = 3000;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr int kInviteCodeDigits = 10;
constexpr std::size_t kMaxSearchResults = 10;
constexpr std::size_t kMaxRankingRows = 1000;
constexpr std::size_t kRanksAroundMe = 5;  // ranks shown on each side of the player
constexpr int kShowcaseState = 1;
constexpr int kFullCleaning = 100;
constexpr int kMissionClaimed = 2;
constexpr int kTicketCategory = 10;
constexpr int kFlavorKind = 3;
constexpr int kAvatarKind = 7;
constexpr int kLikeIce = 1;
constexpr int kLikeAvatar = 2;
constexpr int kRelationNone = 0;
constexpr int kRelationFriends = 1;
constexpr int kRelationRequested = 2;
constexpr int kRelationWaiting = 3;

// The player's tables, the key list their rows follow, and the keys a file may leave out (the server
// fills them in when it answers).
struct PartDef {
    std::string_view name;
    int list;
    std::vector<std::string_view> exempt;
    bool single;
};

const PartDef kParts[] = {
    {"status", 26, {}, true},
    {"shop", 27, {}, true},
    {"items", 28, {}, false},
    {"flavors", 29, {}, false},
    {"ices", 30, {}, false},
    {"ice_flavors", 31, {}, false},
    {"ice_toppings", 32, {}, false},
    {"slot_adds", 51, {}, false},
    {"missions", 38, {}, false},
    {"mission_counts", 39, {}, false},
    {"daily_missions", 81, {}, false},
    {"presents", 43, {}, false},
    {"cleaning", 84, {}, true},
    {"good_today", 73, {}, true},
    {"good_all", 74, {}, true},
    {"goods_received", 72, {}, false},
    {"age", 70, {}, true},
    {"login", 25, {"RID", "INVITE_CODE"}, true},
    {"profile", 52, {"STATUS"}, true},
};

const PartDef* findPart(std::string_view name) {
    for (const PartDef& def : kParts)
        if (def.name == name) return &def;
    return nullptr;
}

// Reads that answer one part of the player named by the request.
enum class Placeholder { None, Ice, Placement, Present, SlotAdd };
struct PartRead {
    int api;
    std::string_view part;
    Placeholder placeholder;
};

const PartRead kPartReads[] = {
    {3030, "status", Placeholder::None},
    {3040, "shop", Placeholder::None},
    {3050, "items", Placeholder::None},
    {3060, "flavors", Placeholder::None},
    {3080, "ices", Placeholder::Ice},
    {3090, "ice_flavors", Placeholder::Placement},
    {3100, "ice_toppings", Placeholder::Placement},
    {3180, "missions", Placeholder::None},
    {3190, "mission_counts", Placeholder::None},
    {3230, "presents", Placeholder::Present},
    {3290, "slot_adds", Placeholder::SlotAdd},
    {3430, "age", Placeholder::None},
    {3450, "goods_received", Placeholder::None},
    {3460, "good_today", Placeholder::None},
    {3470, "good_all", Placeholder::None},
    {3520, "daily_missions", Placeholder::None},
    {3540, "cleaning", Placeholder::None},
};

// Reads the world keeps no rows for: they answer an empty list of the right number.
const std::map<int, int> kEmptyReads = {{2350, 56}, {3220, 42}, {3260, 46}, {3270, 47},
                                        {3330, 57}, {3340, 58}, {3390, 64}, {3410, 66}};
const std::map<int, int> kLayoutReads = {{3350, 59}, {3370, 62}, {3380, 63}, {3400, 65}};
// Writes answered with an acknowledgement once the world has taken them.
const std::set<int> kAckWrites = {2020, 2030, 2040, 2050, 2060, 2061, 2070, 2081, 2090, 2100, 2130,
                                  2140, 2150, 2160, 2170, 2180, 2230, 2260, 2265, 2270, 2280, 2290,
                                  2291, 2310, 2320, 2340, 2360, 2370, 2380, 2390, 2400, 2405, 2410,
                                  2420, 2430, 2440, 2450, 2460, 2470, 2490, 2500, 3240, 3420, 3530};

bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool readJson(const fs::path& path, rapidjson::Document& doc, std::string& error) {
    std::string text;
    if (!readFile(path, text)) {
        error = path.string() + ": cannot be read";
        return false;
    }
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) {
        error = path.string() + ": not valid JSON (offset " + std::to_string(doc.GetErrorOffset()) + ")";
        return false;
    }
    return true;
}

bool toRecord(const rapidjson::Value& value, int list, const std::vector<std::string_view>& exempt,
              const std::string& where, Record& out, std::string& error) {
    if (!value.IsObject()) {
        error = where + ": a record is not an object";
        return false;
    }
    for (const std::string_view key : keyList(list)) {
        const std::string_view name = memberName(key);
        const auto member =
            value.FindMember(rapidjson::Value(rapidjson::StringRef(name.data(), name.size())));
        if (member == value.MemberEnd()) {
            if (std::find(exempt.begin(), exempt.end(), name) != exempt.end()) continue;
            error = where + ": a record lacks \"" + std::string(name) + "\" of list " + std::to_string(list);
            return false;
        }
        if (member->value.IsString()) {
            out.set(name, std::string(member->value.GetString(), member->value.GetStringLength()));
        } else if (member->value.IsInt64()) {
            out.set(name, member->value.GetInt64());
        } else {
            error = where + ": \"" + std::string(name) + "\" is neither an integer nor a string";
            return false;
        }
    }
    return true;
}

bool toRows(const rapidjson::Value& value, int list, const std::vector<std::string_view>& exempt,
            const std::string& where, Rows& out, std::string& error) {
    if (value.IsObject()) {
        out.emplace_back();
        return toRecord(value, list, exempt, where, out.back(), error);
    }
    if (!value.IsArray()) {
        error = where + ": neither a record nor a list of records";
        return false;
    }
    for (const auto& element : value.GetArray()) {
        out.emplace_back();
        if (!toRecord(element, list, exempt, where, out.back(), error)) return false;
    }
    return true;
}

std::vector<std::int64_t> toIntegers(const rapidjson::Value& value) {
    std::vector<std::int64_t> out;
    if (value.IsArray())
        for (const auto& element : value.GetArray())
            if (element.IsInt64()) out.push_back(element.GetInt64());
    return out;
}

// Reads a player's parts (and uuid, rid, invite code, check items, relations) from an object.
bool toPlayer(const rapidjson::Value& value, const std::string& where, Player& out, std::string& error) {
    if (!value.IsObject()) {
        error = where + ": a player is not an object";
        return false;
    }
    for (const auto& member : value.GetObject()) {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        if (name == "uuid" && member.value.IsString()) {
            out.uuid = member.value.GetString();
        } else if (name == "rid" && member.value.IsInt()) {
            out.rid = member.value.GetInt();
        } else if (name == "invite_code" && member.value.IsString()) {
            out.inviteCode = member.value.GetString();
        } else if (name == "check_items") {
            out.checkItems = toIntegers(member.value);
        } else if (name == "relations" && member.value.IsObject()) {
            for (const auto& relation : member.value.GetObject())
                if (relation.value.IsInt())
                    out.relations[std::atoi(relation.name.GetString())] = relation.value.GetInt();
        } else if (const PartDef* def = findPart(name)) {
            Rows& rows = out.parts[std::string(name)];
            if (!toRows(member.value, def->list, def->exempt, where + " " + std::string(name), rows, error))
                return false;
        }
    }
    return true;
}

std::string joinIntegers(const std::vector<std::int64_t>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

std::int64_t steadySeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::tm localTime(std::int64_t seconds, std::int64_t offset) {
    const std::time_t local = static_cast<std::time_t>(seconds + offset);
    std::tm tm{};
    gmtime_r(&local, &tm);
    return tm;
}

Reply errorReply(int api, int cd, int errorId) {
    Reply reply;
    reply.phpId = api;
    reply.cd = cd;
    reply.errorId = errorId;
    reply.param = Reply::Param::Absent;
    return reply;
}

Record* findRow(Rows& rows, std::string_view key, std::int64_t value) {
    for (Record& row : rows)
        if (row.integer(key) == value) return &row;
    return nullptr;
}

template <typename Pred>
void eraseRows(Rows& rows, Pred pred) {
    rows.erase(std::remove_if(rows.begin(), rows.end(), pred), rows.end());
}

}  // namespace

Rows& Player::part(std::string_view name) {
    auto it = parts.find(name);
    if (it == parts.end()) it = parts.emplace(std::string(name), Rows{}).first;
    return it->second;
}

Record& Player::single(std::string_view name) {
    Rows& rows = part(name);
    if (rows.empty()) {
        const PartDef* def = findPart(name);
        rows.push_back(def ? blankRecord(def->list) : Record{});
    }
    return rows.front();
}

bool World::load(const std::string& folder, std::string& error) {
    folder_ = folder;
    const fs::path root(folder);
    rapidjson::Document doc;

    if (!readJson(root / "server.json", doc, error)) return false;
    if (!doc.IsObject()) {
        error = (root / "server.json").string() + ": not an object";
        return false;
    }
    utcOffset_ =
        doc.HasMember("utc_offset") && doc["utc_offset"].IsInt64() ? doc["utc_offset"].GetInt64() : 0;
    random_.seed(doc.HasMember("seed") && doc["seed"].IsUint() ? doc["seed"].GetUint() : 1u);
    nextRid_ = doc.HasMember("next_rid") && doc["next_rid"].IsInt() ? doc["next_rid"].GetInt() : 1;
    dataVersion_ =
        doc.HasMember("data_version") && doc["data_version"].IsInt() ? doc["data_version"].GetInt() : 1;
    const std::string clock =
        doc.HasMember("clock") && doc["clock"].IsString() ? doc["clock"].GetString() : "follow";
    followSystemClock_ = clock == "follow";
    if (!followSystemClock_) {
        std::tm tm{};
        if (std::sscanf(clock.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                        &tm.tm_min, &tm.tm_sec) != 6) {
            error = (root / "server.json").string() + ": \"clock\" is neither \"follow\" nor a time text";
            return false;
        }
        tm.tm_year -= 1900;
        tm.tm_mon -= 1;
        clockStart_ = static_cast<std::int64_t>(timegm(&tm)) - utcOffset_;
    }
    if (doc.HasMember("ng_words") && doc["ng_words"].IsArray())
        for (const auto& word : doc["ng_words"].GetArray())
            if (word.IsString()) ngWords_.emplace_back(word.GetString());
    loadedAt_ = steadySeconds();

    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root / "catalogues", ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string where = entry.path().string();
        const int api = std::atoi(entry.path().stem().string().c_str());
        if (!readJson(entry.path(), doc, error)) return false;
        if (!doc.IsObject() || !doc.HasMember("list") || !doc["list"].IsInt() ||
            !isKnownKeyList(doc["list"].GetInt()) || !doc.HasMember("records")) {
            error = where + ": needs \"list\" (1..88) and \"records\"";
            return false;
        }
        catalogueLists_[api] = doc["list"].GetInt();
        if (!toRows(doc["records"], doc["list"].GetInt(), {}, where, catalogues_[api], error)) return false;
    }
    for (const auto& entry : fs::directory_iterator(root / "layouts", ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string where = entry.path().string();
        if (!readJson(entry.path(), doc, error)) return false;
        Layout& layout = layouts_[std::atoi(entry.path().stem().string().c_str())];
        for (const auto& [api, list] : kLayoutReads) {
            const std::string key = std::to_string(api);
            if (doc.IsObject() && doc.HasMember(key.c_str()) &&
                !toRows(doc[key.c_str()], list, {}, where + " " + key, layout.byApi[api], error))
                return false;
        }
    }

    if (!readJson(root / "player.json", doc, error)) return false;
    players_.emplace_back();
    if (!toPlayer(doc, (root / "player.json").string(), players_.back(), error)) return false;
    devicePlayer_ = players_.back().rid;
    if (fs::exists(root / "others.json")) {
        if (!readJson(root / "others.json", doc, error)) return false;
        if (doc.IsArray())
            for (const auto& other : doc.GetArray()) {
                players_.emplace_back();
                if (!toPlayer(other, (root / "others.json").string(), players_.back(), error)) return false;
            }
    }
    if (!readJson(root / "newplayer.json", doc, error)) return false;
    if (!toPlayer(doc, (root / "newplayer.json").string(), newPlayer_, error)) return false;
    if (doc.HasMember("outfits") && doc["outfits"].IsObject())
        for (const auto& outfit : doc["outfits"].GetObject())
            outfits_[std::atoi(outfit.name.GetString())] = toIntegers(outfit.value);

    if (fs::exists(root / "gacha.json")) {
        if (!readJson(root / "gacha.json", doc, error)) return false;
        if (doc.IsObject())
            for (const auto& entry : doc.GetObject()) {
                Gacha& gacha = gachas_[std::atoi(entry.name.GetString())];
                if (entry.value.HasMember("draws") && entry.value["draws"].IsInt())
                    gacha.draws = entry.value["draws"].GetInt();
                if (entry.value.HasMember("results") &&
                    !toRows(entry.value["results"], 34, {"WIN_FLAG"}, (root / "gacha.json").string(),
                            gacha.results, error))
                    return false;
            }
    }
    if (fs::exists(root / "rankings.json")) {
        if (!readJson(root / "rankings.json", doc, error)) return false;
        if (doc.IsObject())
            for (const auto& entry : doc.GetObject()) {
                auto& ranking = rankings_[entry.name.GetString()];
                if (entry.value.IsArray())
                    for (const auto& row : entry.value.GetArray())
                        if (row.IsArray() && row.Size() == 2 && row[0].IsInt() && row[1].IsInt64())
                            ranking.emplace_back(row[0].GetInt(), row[1].GetInt64());
            }
    }

    for (const Player& player : players_) {
        nextRid_ = std::max(nextRid_, player.rid + 1);
        if (const auto it = player.parts.find("ices"); it != player.parts.end())
            for (const Record& ice : it->second)
                nextIceId_ = std::max(nextIceId_, ice.integer("ID") + 1);
        if (const auto it = player.parts.find("presents"); it != player.parts.end())
            for (const Record& present : it->second)
                nextPresentId_ = std::max(nextPresentId_, present.integer("PRESENT_ID") + 1);
    }
    const std::tm today = localTime(now(), utcOffset_);
    lastDay_ = (now() + utcOffset_) / kSecondsPerDay;
    lastMonth_ = today.tm_year * 12 + today.tm_mon;
    return true;
}

namespace {

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void writeRecord(JsonWriter& writer, const Record& record, int list) {
    writer.StartObject();
    for (const std::string_view key : keyList(list)) {
        const std::string name(memberName(key));
        if (!record.has(name)) continue;
        writer.Key(name.c_str());
        if (isTextKey(key))
            writer.String(record.text(name).c_str(),
                          static_cast<rapidjson::SizeType>(record.text(name).size()));
        else
            writer.Int64(record.integer(name));
    }
    writer.EndObject();
}

void writePlayer(JsonWriter& writer, const Player& player) {
    writer.StartObject();
    writer.Key("rid");
    writer.Int(player.rid);
    writer.Key("uuid");
    writer.String(player.uuid.c_str());
    writer.Key("invite_code");
    writer.String(player.inviteCode.c_str());
    for (const auto& [name, rows] : player.parts) {
        const PartDef* def = findPart(name);
        if (!def) continue;
        writer.Key(name.c_str());
        if (def->single && !rows.empty()) {
            writeRecord(writer, rows.front(), def->list);
            continue;
        }
        writer.StartArray();
        for (const Record& row : rows)
            writeRecord(writer, row, def->list);
        writer.EndArray();
    }
    writer.Key("check_items");
    writer.StartArray();
    for (const std::int64_t id : player.checkItems)
        writer.Int64(id);
    writer.EndArray();
    writer.Key("relations");
    writer.StartObject();
    for (const auto& [rid, status] : player.relations) {
        writer.Key(std::to_string(rid).c_str());
        writer.Int(status);
    }
    writer.EndObject();
    writer.EndObject();
}

bool writeFile(const fs::path& path, const rapidjson::StringBuffer& buffer, std::string& error) {
    // Written beside and renamed over, so that a failed save leaves the old file whole.
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
        out << '\n';
        if (!out) {
            error = temporary.string() + ": cannot be written";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) error = path.string() + ": " + ec.message();
    return !ec;
}

}  // namespace

bool World::save(const std::string& folder, std::string& error) const {
    const fs::path root(folder);
    const int device = loggedIn_ != 0 ? loggedIn_ : devicePlayer_;
    rapidjson::StringBuffer mine;
    rapidjson::StringBuffer others;
    JsonWriter mineWriter(mine);
    JsonWriter othersWriter(others);
    othersWriter.StartArray();
    bool found = false;
    for (const Player& player : players_) {
        if (player.rid == device && !found) {
            writePlayer(mineWriter, player);
            found = true;
        } else {
            writePlayer(othersWriter, player);
        }
    }
    othersWriter.EndArray();
    if (!found) {
        error = "no device player to save";
        return false;
    }
    rapidjson::Document server;
    std::string text;
    if (readFile(root / "server.json", text)) server.Parse(text.data(), text.size());
    if (!server.IsObject()) server.SetObject();
    auto& allocator = server.GetAllocator();
    server.RemoveMember("next_rid");
    server.AddMember("next_rid", nextRid_, allocator);
    rapidjson::StringBuffer serverText;
    JsonWriter serverWriter(serverText);
    server.Accept(serverWriter);
    return writeFile(root / "player.json", mine, error) && writeFile(root / "others.json", others, error) &&
           writeFile(root / "server.json", serverText, error);
}

std::int64_t World::now() const {
    if (timeSource_) return timeSource_();
    if (followSystemClock_)
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    return clockStart_ + (steadySeconds() - loadedAt_);
}

std::string World::timeText(std::int64_t seconds) const {
    const std::tm tm = localTime(seconds, utcOffset_);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

Player* World::player(int rid) {
    if (rid == 0) return nullptr;
    for (Player& player : players_)
        if (player.rid == rid) return &player;
    return nullptr;
}

Player* World::playerByUuid(std::string_view uuid) {
    if (uuid.empty()) return nullptr;
    for (Player& player : players_)
        if (player.uuid == uuid) return &player;
    return nullptr;
}

const Rows* World::catalogue(int api) const {
    const auto it = catalogues_.find(api);
    return it == catalogues_.end() ? nullptr : &it->second;
}

Rows& World::catalogueRows(int api) {
    return catalogues_[api];
}

std::optional<std::string> World::dataFile(std::string_view path) const {
    const std::string key(path);
    if (const auto it = dataFiles_.find(key); it != dataFiles_.end()) return it->second;
    if (key == "manifest/version.manifest")
        return "{\"format\": \"qor-manifest-1\", \"version\": " + std::to_string(dataVersion_) +
               ", \"versionUrl\": \"manifest/version.manifest\", \"projectUrl\": "
               "\"manifest/project.manifest\", "
               "\"packUrl\": \"pack/\"}";
    // Only plain relative paths inside the data folder are served.
    const fs::path relative(key);
    if (key.empty() || relative.is_absolute() || key.find('\\') != std::string::npos) return std::nullopt;
    for (const auto& piece : relative)
        if (piece == ".." || piece == ".") return std::nullopt;
    std::string bytes;
    if (!readFile(fs::path(folder_) / "data" / relative, bytes)) return std::nullopt;
    return bytes;
}

Reply World::rows(int api, int cd, int list, const Rows& rows) const {
    Reply reply;
    reply.phpId = api;
    reply.cd = cd;
    reply.list = list;
    reply.records.reserve(rows.size());
    for (const Record& row : rows)
        reply.records.push_back(recordByList(row, list));
    return reply;
}

void World::applyMidnight() {
    const std::int64_t seconds = now();
    const std::int64_t day = (seconds + utcOffset_) / kSecondsPerDay;
    const std::tm tm = localTime(seconds, utcOffset_);
    const std::int64_t month = tm.tm_year * 12 + tm.tm_mon;
    if (day != lastDay_) {
        for (Player& player : players_) {
            if (player.parts.count("good_today")) {
                Record& today = player.single("good_today");
                today.set("GOOD_TODAY_ICE", 0);
                today.set("GOOD_TODAY_AVATAR", 0);
            }
            for (Record& mission : player.part("daily_missions")) {
                mission.set("COUNT", 0);
                mission.set("CLEAR_FLAG", 0);
            }
        }
        lastDay_ = day;
    }
    if (month != lastMonth_) {
        for (Player& player : players_)
            if (player.parts.count("age")) player.single("age").set("TOTAL", 0);
        lastMonth_ = month;
    }
}

World::Answer World::answer(const RequestBody& request, const Fields& fields, bool applyWrites) {
    applyMidnight();
    const int api = request.api;
    if (api >= kFirstCatalogueApi && api <= kLastCatalogueApi) {
        const auto it = catalogues_.find(api);
        if (it == catalogues_.end()) return {Reply::ack(api, request.cd), true, false, "no catalogue"};
        return {rows(api, request.cd, catalogueLists_[api], it->second), false, false, {}};
    }
    if (api == kLoginApi || api == kUserMakeApi) return login(request, fields, applyWrites);
    Player* target = player(request.userId);
    if (!target)
        return {errorReply(api, request.cd, kErrorUserStatus), false, false,
                "user " + std::to_string(request.userId) + " names no player"};
    if (kAckWrites.count(api) || api == 2080 || api == 3110 || api == 3120 || api == 3125 || api == 3250)
        return write(request, fields, *target, applyWrites);
    return read(request, fields, *target);
}

World::Answer World::login(const RequestBody& request, const Fields& fields, bool apply) {
    Record record = blankRecord(25);
    if (request.api == kLoginApi) {
        Player* found = playerByUuid(fields.where.empty() ? std::string() : fields.where[0]);
        if (found) {
            if (apply) loggedIn_ = found->rid;
            for (const auto& [name, value] : found->single("login").values())
                record.set(name, value);
            record.set("RID", found->rid);
            record.set("INVITE_CODE", found->inviteCode);
        }
        return {rows(request.api, request.cd, 25, {record}), false, false, found ? "" : "unknown UUID"};
    }
    const std::string uuid = fields.update.empty() ? std::string() : fields.update[0];
    if (uuid.empty()) return {errorReply(request.api, request.cd, kErrorBadValue), false, true, "no UUID"};
    if (!apply) return {rows(request.api, request.cd, 25, {record}), false, false, "not applied"};
    Player created = newPlayer_;
    created.rid = nextRid_++;
    created.uuid = uuid;
    created.inviteCode = newInviteCode();
    created.part("login").clear();
    for (const PartDef& def : kParts)
        if (def.single && def.name != "profile") created.single(def.name);
    if (Player* previous = playerByUuid(uuid)) previous->uuid.clear();
    players_.push_back(std::move(created));
    const Player& made = players_.back();
    loggedIn_ = made.rid;
    record.set("RID", made.rid);
    record.set("INVITE_CODE", made.inviteCode);
    return {rows(request.api, request.cd, 25, {record}), false, false, {}};
}

std::string World::newInviteCode() {
    std::uniform_int_distribution<int> digit(0, 9);
    for (;;) {
        std::string code(1, static_cast<char>('1' + digit(random_) % 9));
        while (code.size() < kInviteCodeDigits)
            code += static_cast<char>('0' + digit(random_));
        const bool taken = std::any_of(players_.begin(), players_.end(),
                                       [&code](const Player& p) { return p.inviteCode == code; });
        if (!taken) return code;
    }
}

Record World::profileOf(Player& player) {
    if (player.parts.count("profile") && !player.parts["profile"].empty()) {
        Record profile = player.parts["profile"].front();
        profile.set("RID", player.rid);
        return profile;
    }
    // A player made on this server has no stored profile: it is built from the player's own tables.
    Record profile = blankRecord(52);
    profile.set("RID", player.rid);
    const Record& status = player.single("status");
    const Record& shop = player.single("shop");
    profile.set("NAME", status.text("NAME"));
    profile.set("LEVEL", status.integer("LEVEL"));
    for (const char* key : {"LAYOUT_ID", "WALL", "FLOOR", "CHAIR", "REGISTER", "OBJECT"})
        profile.set(key, shop.integer(key));
    profile.set("SHOP_NAME", shop.text("NAME"));
    profile.set("GOOD_ALL_COUNT", player.single("good_all").integer("GOOD_ALL_COUNT"));
    profile.set("CLEANING_PERCENT", player.single("cleaning").integer("CLEANING_PERCENT"));
    return profile;
}

World::Answer World::read(const RequestBody& request, const Fields& fields, Player& target) {
    const int api = request.api;
    const int cd = request.cd;
    const bool other = target.rid != loggedIn_ && loggedIn_ != 0;
    for (const PartRead& partRead : kPartReads) {
        if (partRead.api != api) continue;
        const PartDef* def = findPart(partRead.part);
        Rows selected;
        if (def->single) {
            selected.push_back(target.single(partRead.part));
        } else {
            selected = target.part(partRead.part);
        }
        if (api == 3050) {
            const std::int64_t kind = Fields::integer(fields.where, 0);
            eraseRows(selected, [kind](const Record& r) { return r.integer("CATEGORY_ID") != kind; });
        }
        if (other && (api == 3080 || api == 3090 || api == 3100)) {
            // Another player's stock is not shown, nor the placements of its stock ices.
            std::set<std::int64_t> shown;
            for (const Record& ice : target.part("ices"))
                if (ice.integer("STATE") == kShowcaseState) shown.insert(ice.integer("ID"));
            const char* key = api == 3080 ? "ID" : "ICE_ID";
            eraseRows(selected, [&](const Record& r) { return !shown.count(r.integer(key)); });
        }
        if (selected.empty() && partRead.placeholder != Placeholder::None) {
            Record placeholder = blankRecord(def->list);
            switch (partRead.placeholder) {
                case Placeholder::Ice:
                    placeholder.set("SLOT_NUM", -1);
                    placeholder.set("STATE", -1);
                    break;
                case Placeholder::Placement:
                    placeholder.set("ICE_ID", -1);
                    placeholder.set("SLOT_NUM", -1);
                    break;
                case Placeholder::SlotAdd:
                    placeholder.set("RID", target.rid);
                    break;
                default:
                    break;
            }
            selected.push_back(std::move(placeholder));
        }
        return {rows(api, cd, def->list, selected), false, false, {}};
    }
    if (const auto it = kLayoutReads.find(api); it != kLayoutReads.end()) {
        const int layoutId = static_cast<int>(Fields::integer(fields.where, 0));
        const auto layout = layouts_.find(layoutId);
        if (layout == layouts_.end() || !layout->second.byApi.count(api))
            return {rows(api, cd, it->second, {}), false, false,
                    "no rows for layout " + std::to_string(layoutId)};
        return {rows(api, cd, it->second, layout->second.byApi.at(api)), false, false, {}};
    }
    if (const auto it = kEmptyReads.find(api); it != kEmptyReads.end())
        return {rows(api, cd, it->second, {}), false, false, {}};

    Rows selected;
    switch (api) {
        case 3550: {
            Record time;
            time.set("time", timeText(now()));
            return {rows(api, cd, 86, {time}), false, false, {}};
        }
        case 3360: {
            const std::string& name = fields.where.empty() ? std::string() : fields.where[0];
            const bool ng = std::any_of(ngWords_.begin(), ngWords_.end(), [&name](const std::string& word) {
                return !word.empty() && name.find(word) != std::string::npos;
            });
            Record check;
            check.set("CHECK", ng ? 1 : 0);
            return {rows(api, cd, 45, {check}), false, false, {}};
        }
        case 3510: {
            Record seen;
            seen.set("ITEM_ID", joinIntegers(target.checkItems));
            return {rows(api, cd, 80, {seen}), false, false, {}};
        }
        case 3140:
        case 3280: {
            const std::string code = fields.where.empty() ? std::string() : fields.where[0];
            for (Player& candidate : players_) {
                if (candidate.rid == target.rid || candidate.rid == 0) continue;
                if (api == 3280 && candidate.inviteCode != code) continue;
                selected.push_back(profileOf(candidate));
                if (selected.size() == kMaxSearchResults) break;
            }
            if (selected.empty()) selected.push_back(blankRecord(35));
            return {rows(api, cd, api == 3140 ? 35 : 48, selected), false, false, {}};
        }
        case 3170: {
            const std::int64_t kind = Fields::integer(fields.where, 0);
            for (const auto& [rid, status] : target.relations) {
                Player* friendPlayer = player(rid);
                if (status != kind || !friendPlayer) continue;
                Record row = profileOf(*friendPlayer);
                row.set("STATUS", status);
                selected.push_back(std::move(row));
            }
            return {rows(api, cd, 36, selected), false, false, {}};
        }
        case 3300: {
            Player* friendPlayer = player(static_cast<int>(Fields::integer(fields.where, 0)));
            if (!friendPlayer) return {errorReply(api, cd, kErrorBadValue), false, true, "no such player"};
            Record row = profileOf(*friendPlayer);
            const auto relation = target.relations.find(friendPlayer->rid);
            row.set("STATUS", relation == target.relations.end() ? kRelationNone : relation->second);
            return {rows(api, cd, 52, {row}), false, false, {}};
        }
        case 3440: {
            // where: the friend, the like's word. Flag 1 once the player has given that friend such a like.
            Player* friendPlayer = player(static_cast<int>(Fields::integer(fields.where, 0)));
            const int kind = fields.where.size() > 1 && fields.where[1] == "AVATAR" ? kLikeAvatar : kLikeIce;
            Record row = blankRecord(71);
            row.set("FRIEND_RID", Fields::integer(fields.where, 0));
            row.set("GOOD_TYPE", kind);
            bool given = false;
            if (friendPlayer)
                for (const Record& like : friendPlayer->part("goods_received"))
                    given = given ||
                            (like.integer("FRIEND_RID") == target.rid && like.integer("GOOD_TYPE") == kind);
            row.set("GOOL_FLAG", given ? 1 : 0);
            return {rows(api, cd, 71, {row}), false, false, {}};
        }
        case 3480:
        case 3490:
        case 3500: {
            const std::string key = (fields.where.size() > 1 ? fields.where[0] + "," + fields.where[1] : "");
            auto ranking =
                rankings_.count(key) ? rankings_[key] : std::vector<std::pair<int, std::int64_t>>{};
            std::stable_sort(ranking.begin(), ranking.end(),
                             [](const auto& a, const auto& b) { return a.second > b.second; });
            if (ranking.size() > kMaxRankingRows) ranking.resize(kMaxRankingRows);
            Record mine = blankRecord(76);
            for (std::size_t i = 0; i < ranking.size(); ++i) {
                Record row;
                row.set("RID", ranking[i].first);
                row.set("VALUE", ranking[i].second);
                row.set("RANK", static_cast<std::int64_t>(i + 1));
                Player* ranked = player(ranking[i].first);
                row.set("USER_NAME", ranked ? profileOf(*ranked).text("NAME") : std::string());
                if (ranking[i].first == target.rid) {
                    mine.set("VALUE", ranking[i].second);
                    mine.set("RANK", static_cast<std::int64_t>(i + 1));
                }
                selected.push_back(std::move(row));
            }
            if (api == 3490) return {rows(api, cd, 76, {mine}), false, false, {}};
            if (api == 3500) {
                const auto me = std::find_if(selected.begin(), selected.end(),
                                             [&](const Record& r) { return r.integer("RID") == target.rid; });
                if (me == selected.end())
                    return {rows(api, cd, 75, {}), false, false, "the player is not ranked"};
                const std::size_t at = static_cast<std::size_t>(me - selected.begin());
                const std::size_t first = at > kRanksAroundMe ? at - kRanksAroundMe : 0;
                const std::size_t end = std::min(selected.size(), at + kRanksAroundMe + 1);
                return {rows(api, cd, 75, Rows(selected.begin() + first, selected.begin() + end)),
                        false,
                        false,
                        {}};
            }
            return {rows(api, cd, 75, selected), false, false, {}};
        }
        default:
            return {Reply::ack(api, cd), true, false, "an id the world does not know"};
    }
}

void World::addItem(Player& player, std::int64_t kind, std::int64_t id, std::int64_t count,
                    std::int64_t subcategory) {
    Rows& items = player.part("items");
    for (Record& item : items)
        if (item.integer("CATEGORY_ID") == kind && item.integer("ITEM_ID") == id) {
            item.add("NUM", count);
            return;
        }
    Record item = blankRecord(28);
    item.set("ITEM_ID", id);
    item.set("CATEGORY_ID", kind);
    item.set("SUBCATEGORY_ID", subcategory);
    item.set("NUM", count);
    items.push_back(std::move(item));
}

void World::addPresent(Player& player, std::int64_t category, std::int64_t item, std::int64_t num,
                       std::int64_t gold) {
    Record present = blankRecord(43);
    present.set("PRESENT_ID", nextPresentId_++);
    present.set("CATEGORY_ID", category);
    present.set("TYPE_ID", category);
    present.set("ITEM_ID", item);
    present.set("NUM", num);
    present.set("GOLD", gold);
    present.set("SEND_DATE", timeText(now()));
    player.part("presents").push_back(std::move(present));
}

World::Answer World::write(const RequestBody& request, const Fields& fields, Player& p, bool apply) {
    const int api = request.api;
    const int cd = request.cd;
    const auto& up = fields.update;
    const auto& wh = fields.where;
    const auto u = [&up](std::size_t i) { return Fields::integer(up, i); };
    const auto w = [&wh](std::size_t i) { return Fields::integer(wh, i); };
    Answer answer{Reply::ack(api, cd), false, false, {}};
    Record& status = p.single("status");

    switch (api) {
        case 2080: {
            Record ice = blankRecord(30);
            const std::int64_t id = apply ? nextIceId_++ : nextIceId_;
            ice.set("ID", id);
            ice.set("NAME", up[0]);
            ice.set("SUB_NAME", up[1]);
            ice.set("SLOT_NUM", -1);
            ice.set("NUM", u(3));
            ice.set("CUP_ID", u(4));
            ice.set("DELICIOUS", u(5));
            ice.set("PRICE", u(7));
            ice.set("EXP", u(8));
            ice.set("STATE", u(9));
            if (apply) p.part("ices").push_back(std::move(ice));
            Record reply;
            reply.set("ICE_ID", id);
            return {rows(api, cd, 50, {reply}), false, false, {}};
        }
        case 3110: {
            // where: item1, kind1, category1, item2, kind2, category2, -count
            const std::int64_t count = -w(6);
            Rows result;
            if (const Rows* recipes = catalogue(1320))
                for (const Record& recipe : *recipes) {
                    const bool forward =
                        recipe.integer("TYPE_ID1") == w(1) && recipe.integer("ITEM_ID1") == w(0) &&
                        recipe.integer("TYPE_ID2") == w(4) && recipe.integer("ITEM_ID2") == w(3);
                    const bool backward =
                        recipe.integer("TYPE_ID1") == w(4) && recipe.integer("ITEM_ID1") == w(3) &&
                        recipe.integer("TYPE_ID2") == w(1) && recipe.integer("ITEM_ID2") == w(0);
                    if (!forward && !backward) continue;
                    if (apply) {
                        addItem(p, w(1), w(0), -count, w(2));
                        addItem(p, w(4), w(3), -count, w(5));
                        addItem(p, recipe.integer("TYPE_ID"), recipe.integer("ITEM_ID"), count, 0);
                    }
                    Record row = blankRecord(33);
                    row.set("ITEM_ID", recipe.integer("ITEM_ID"));
                    row.set("CATEGORY_ID", recipe.integer("TYPE_ID"));
                    row.set("NUM", count);
                    result.push_back(std::move(row));
                    break;
                }
            return {rows(api, cd, 33, result), false, false, result.empty() ? "no blend of these items" : ""};
        }
        case 3120:
        case 3125: {
            const auto it = gachas_.find(static_cast<int>(w(0)));
            if (it == gachas_.end() || it->second.results.empty())
                return {errorReply(api, cd, kErrorBadValue), false, true, "no such gacha"};
            std::vector<double> weights;
            for (const Record& r : it->second.results)
                weights.push_back(static_cast<double>(std::max<std::int64_t>(r.integer("WEIGHT"), 0)));
            std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
            Rows won;
            for (int i = 0; i < it->second.draws; ++i) {
                Record row = it->second.results[pick(random_)];
                row.set("WIN_FLAG", 1);
                if (apply)
                    addItem(p, row.integer("CATEGORY_ID"), row.integer("ITEM_ID"), row.integer("NUM"),
                            row.integer("SUBCATEGORY_ID"));
                won.push_back(std::move(row));
            }
            return {rows(api, cd, 34, won), false, false, {}};
        }
        case 3250: {
            Rows granted;
            for (const Record& present : p.part("presents")) {
                Record row = blankRecord(44);
                for (const auto& [name, value] : present.values())
                    if (row.has(name)) row.set(name, value);
                granted.push_back(std::move(row));
            }
            if (apply) {
                for (const Record& present : p.part("presents")) {
                    if (present.integer("CATEGORY_ID") == kTicketCategory)
                        status.add("COIN", present.integer("NUM"));
                    else if (present.integer("ITEM_ID") != 0)
                        addItem(p, present.integer("CATEGORY_ID"), present.integer("ITEM_ID"),
                                present.integer("NUM"), 0);
                    status.add("GOLD", present.integer("GOLD"));
                }
                p.part("presents").clear();
            }
            return {rows(api, cd, 44, granted), false, false, {}};
        }
        case 2290: {
            const Rows* tickets = catalogue(1030);
            const Record* product = nullptr;
            if (tickets)
                for (const Record& row : *tickets)
                    if (row.text("ITEM_CORD") == up[0]) product = &row;
            if (!product)
                return {errorReply(api, cd, kErrorBadValue), false, true, "unknown product " + up[0]};
            if (usedTokens_.count(up[2]))
                return {Reply::ack(api, cd), false, false, "token used before: no grant"};
            if (apply) {
                usedTokens_.insert(up[2]);
                status.add("COIN", product->integer("ADD_COIN"));
                p.single("age").add("TOTAL", product->integer("PRICE"));
            }
            return answer;
        }
        default:
            break;
    }
    if (!apply) return answer;

    Rows& items = p.part("items");
    Rows& flavors = p.part("flavors");
    Rows& ices = p.part("ices");
    const auto removeIce = [&p](std::int64_t id) {
        eraseRows(p.part("ices"), [id](const Record& r) { return r.integer("ID") == id; });
        eraseRows(p.part("ice_flavors"), [id](const Record& r) { return r.integer("ICE_ID") == id; });
        eraseRows(p.part("ice_toppings"), [id](const Record& r) { return r.integer("ICE_ID") == id; });
    };
    switch (api) {
        case 2020: {
            status.set("NAME", up[0]);
            p.single("shop").set("NAME", up[1]);
            const auto outfit = outfits_.find(static_cast<int>(u(2)));
            if (outfit != outfits_.end())
                for (const std::int64_t part : outfit->second) {
                    if (!findRow(items, "ITEM_ID", part)) addItem(p, kAvatarKind, part, 1, 0);
                    for (Record& item : items)
                        if (item.integer("CATEGORY_ID") == kAvatarKind && item.integer("ITEM_ID") == part)
                            item.set("SETTING_FLAG", 1);
                }
            break;
        }
        case 2030: {
            const char* keys[] = {"LEVEL",          "EXP",        "MAKE_HELP", "HELP_POINT", "FRIEND_PRESENT",
                                  "RANDOM_PRESENT", "FRIEND_NUM", "GOLD",      "COIN"};
            for (std::size_t i = 0; i < std::size(keys); ++i)
                status.set(keys[i], u(i));
            break;
        }
        case 2040:
            p.single("shop").set("LAYOUT_ID", u(0));
            break;
        case 2320: {
            const char* keys[] = {"WALL", "FLOOR", "CHAIR", "REGISTER", "OBJECT"};
            for (std::size_t i = 0; i < std::size(keys); ++i)
                p.single("shop").set(keys[i], u(i));
            break;
        }
        case 2050:
            // item id, kind, 0, sub-category, count change, ticket change, gold change, sale flag
            addItem(p, u(1), u(0), u(4), u(3));
            status.add("COIN", u(5));
            status.add("GOLD", u(6));
            break;
        case 2060: {
            eraseRows(flavors, [&](const Record& r) { return r.integer("SLOT_NUM") == u(1); });
            Record slot = blankRecord(29);
            slot.set("ICE_RECIPE_ID", u(0));
            slot.set("SLOT_NUM", u(1));
            slot.set("NAME", up[2]);
            slot.set("NUM", u(3));
            slot.set("CREATE_DATE", u(4));
            slot.set("COMPLETION_DATE", u(5));
            flavors.push_back(std::move(slot));
            break;
        }
        case 2061:
            if (Record* slot = findRow(flavors, "SLOT_NUM", w(0))) {
                slot->set("TIME_SAVE_NUM", u(0));
                slot->set("TIME_SAVE_TIME", u(1));
                slot->set("TIME_SAVE_UPDATE_DATE", u(2));
            }
            break;
        case 2070:
            if (Record* slot = findRow(flavors, "SLOT_NUM", u(0))) {
                addItem(p, kFlavorKind, slot->integer("ICE_RECIPE_ID"), slot->integer("NUM"), 0);
                eraseRows(flavors, [&](const Record& r) { return r.integer("SLOT_NUM") == u(0); });
            }
            break;
        case 2260:
        case 2265:
            if (Record* slot = findRow(flavors, "SLOT_NUM", u(0))) slot->set("COMPLETION_DATE", now());
            status.add("COIN", -u(1));
            break;
        case 2270:
            eraseRows(flavors, [&](const Record& r) { return r.integer("SLOT_NUM") == u(0); });
            break;
        case 2081: {
            std::vector<std::int64_t> replaced;
            for (const Record& ice : ices)
                if (ice.integer("STATE") == kShowcaseState && ice.integer("SLOT_NUM") == u(1) &&
                    ice.integer("ID") != w(1))
                    replaced.push_back(ice.integer("ID"));
            for (const std::int64_t id : replaced)
                removeIce(id);
            if (Record* ice = findRow(p.part("ices"), "ID", w(1))) {
                ice->set("STATE", kShowcaseState);
                ice->set("SLOT_NUM", u(1));
            }
            break;
        }
        case 2090:
        case 2100: {
            const bool flavor = api == 2090;
            const std::int64_t id = u(0);
            std::vector<std::vector<std::int64_t>> lists;
            for (std::size_t i = 1; i < up.size(); ++i)
                lists.push_back(Fields::list(up, i));
            for (const auto& list : lists)
                if (list.size() != lists[0].size())
                    return {errorReply(api, cd, kErrorBadValue), false, true,
                            "placement lists of different lengths"};
            Rows& placements = p.part(flavor ? "ice_flavors" : "ice_toppings");
            eraseRows(placements, [id](const Record& r) { return r.integer("ICE_ID") == id; });
            const int list = flavor ? 31 : 32;
            const auto& keys = keyList(list);
            for (std::size_t n = 0; n < lists[0].size(); ++n) {
                Record row;
                row.set("ICE_ID", id);
                // The sent lists follow the list's keys after ICE_ID, SLOT_NUM (the position) last.
                for (std::size_t k = 0; k < lists.size(); ++k)
                    row.set(memberName(keys[k + 1]), lists[k][n]);
                placements.push_back(std::move(row));
            }
            break;
        }
        case 2490:
            if (u(0) != 0) removeIce(u(0));
            break;
        case 2280: {
            status.add("GOLD", u(0));
            const auto nums = Fields::list(up, 2);
            const auto ids = Fields::list(up, 3);
            for (std::size_t i = 0; i < ids.size() && i < nums.size(); ++i)
                if (Record* ice = findRow(ices, "ID", ids[i])) ice->set("NUM", nums[i]);
            break;
        }
        case 2130:
            for (std::size_t i = 0; i < up.size(); ++i) {
                Record* worn = nullptr;
                for (Record& item : items)
                    if (item.integer("CATEGORY_ID") == kAvatarKind && item.integer("ITEM_ID") == u(i))
                        worn = &item;
                if (!worn) continue;
                const std::int64_t slot = worn->integer("SUBCATEGORY_ID");
                for (Record& item : items)
                    if (item.integer("CATEGORY_ID") == kAvatarKind && item.integer("SUBCATEGORY_ID") == slot)
                        item.set("SETTING_FLAG", 0);
                worn->set("SETTING_FLAG", 1);
            }
            break;
        case 2140:
        case 2150:
        case 2160: {
            Player* other = player(static_cast<int>(u(0)));
            const int mine = api == 2140   ? kRelationRequested
                             : api == 2150 ? kRelationFriends
                                           : kRelationNone;
            const int theirs = api == 2140 ? kRelationWaiting : mine;
            p.relations[static_cast<int>(u(0))] = mine;
            if (other) other->relations[p.rid] = theirs;
            break;
        }
        case 2340: {
            Rows& slots = p.part("slot_adds");
            Record* row = findRow(slots, "SLOT_TYPE", u(0));
            if (!row) {
                Record added = blankRecord(51);
                added.set("RID", p.rid);
                added.set("SLOT_TYPE", u(0));
                slots.push_back(std::move(added));
                row = &slots.back();
            }
            row->set("SLOT_NUM", std::max(row->integer("SLOT_NUM"), u(1)));
            status.add("COIN", u(2));
            break;
        }
        case 2390: {
            Player* other = player(static_cast<int>(u(0)));
            if (!other) return {errorReply(api, cd, kErrorBadValue), false, true, "no such player"};
            const int kind = up[1] == "AVATAR" ? kLikeAvatar : kLikeIce;
            // A player made here has no stored profile; the first like fixes one from its tables.
            if (!other->parts.count("profile") || other->parts["profile"].empty())
                other->part("profile").push_back(profileOf(*other));
            Record& profile = other->single("profile");
            profile.set(kind == kLikeIce ? "ICE_GOOD" : "AVATAR_GOOD", 1);
            profile.add(kind == kLikeIce ? "ICE_COUNT" : "AVATAR_COUNT", 1);
            profile.add("GOOD_ALL_COUNT", 1);
            other->single("good_all").add("GOOD_ALL_COUNT", 1);
            Record like = blankRecord(72);
            like.set("FRIEND_RID", p.rid);
            like.set("FRIEND_NAME", status.text("NAME"));
            like.set("GOOD_TYPE", kind);
            like.set("GOOD_FLAG", 1);
            like.set("GOOD_NEW", 1);
            other->part("goods_received").push_back(std::move(like));
            p.single("good_today").add(kind == kLikeIce ? "GOOD_TODAY_ICE" : "GOOD_TODAY_AVATAR", 1);
            break;
        }
        case 2410:
            status.add("GOLD", -w(0));
            p.single("cleaning").set("CLEANING_PERCENT", kFullCleaning);
            break;
        case 2420:
            if (Player* other = player(static_cast<int>(w(1)))) {
                other->single("cleaning").set("CLEANING_PERCENT", kFullCleaning);
                if (other->parts.count("profile"))
                    other->single("profile").set("CLEANING_PERCENT", kFullCleaning);
            }
            break;
        case 2430:
        case 2500: {
            const std::vector<std::string>& givers = api == 2430 ? wh : up;
            for (std::size_t i = 0; i < givers.size(); ++i)
                for (Record& like : p.part("goods_received"))
                    if (like.integer("FRIEND_RID") == Fields::integer(givers, i)) like.set("GOOD_NEW", 0);
            break;
        }
        case 2440:
            if (std::find(p.checkItems.begin(), p.checkItems.end(), w(0)) == p.checkItems.end())
                p.checkItems.push_back(w(0));
            break;
        case 2450:
            if (Record* mission = findRow(p.part("missions"), "MISSION_ID", w(0)))
                mission->set("CLEAR_FLAG", kMissionClaimed);
            if (const Rows* rewards = catalogue(1160))
                for (const Record& reward : *rewards)
                    if (reward.integer("MISSION_ID") == w(0))
                        addPresent(p, reward.integer("CATEGORY_ID"), reward.integer("ITEM_ID"),
                                   reward.integer("NUM"), 0);
            break;
        case 2460:
            if (Record* daily = findRow(p.part("daily_missions"), "DAILY_MISSION_ID", w(0))) {
                daily->set("CLEAR_FLAG", kMissionClaimed);
                addPresent(p, daily->integer("CATEGORY_ID"), daily->integer("ITEM_ID"), daily->integer("NUM"),
                           0);
            }
            break;
        case 2291:
            status.add("COIN", u(0));
            break;
        case 2380:
            p.single("age").set("CHECK", u(0));
            break;
        case 3240: {
            Rows& presents = p.part("presents");
            if (Record* present = findRow(presents, "PRESENT_ID", w(0))) {
                if (present->integer("CATEGORY_ID") == kTicketCategory)
                    status.add("COIN", present->integer("NUM"));
                else if (present->integer("ITEM_ID") != 0)
                    addItem(p, present->integer("CATEGORY_ID"), present->integer("ITEM_ID"),
                            present->integer("NUM"), 0);
                status.add("GOLD", present->integer("GOLD"));
                eraseRows(presents, [&](const Record& r) { return r.integer("PRESENT_ID") == w(0); });
            }
            break;
        }
        default:
            break;  // recorded only
    }
    return answer;
}

}  // namespace devserver
