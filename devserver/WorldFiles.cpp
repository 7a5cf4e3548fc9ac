/*
 * Turns the world's folder of JSON files into rows and players, writes the players back, and
 * serves the data files. Loading goes from readJson through toRows and toRecord, which check each
 * record against its key list; saving goes through writePlayer and writeRecord, which use the same
 * lists. load reads server.json first, since the clock depends on its settings, and works out the
 * next free ids last, once the players are in.
 */
#include "devserver/World.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "devserver/ApiIds.h"
#include "devserver/KeyLists.h"
#include "devserver/requests/RequestTable.h"

namespace devserver {
namespace {

namespace fs = std::filesystem;

// The reads a layout file holds tables for: each table stands under its read's id and follows the key
// list that read answers with.
constexpr int kLayoutReads[] = {api::kGetShopRect, api::kGetShopDeco, api::kGetShopRoot,
                                api::kDecoMasterSelect};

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
    // Parsing replaces what doc held before, so load can reuse one document as long as it has
    // copied out what it needs from the last file.
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) {
        error = path.string() + ": not valid JSON (offset " + std::to_string(doc.GetErrorOffset()) + ")";
        return false;
    }
    return true;
}

// Walks the key list, not the object's members: a member the list does not name is ignored, while
// a listed key must be present unless exempt. Only strings and integers that fit int64 pass; a
// fraction, a boolean or null is an error. On failure out keeps the fields set so far.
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
            // The field stays unset, and writeRecord leaves unset fields out, so the gap survives
            // a save.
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

// Accepts one object as a list of one, which lets a player's part stand in the file as a plain
// record or as an array. Rows are added behind those already in out, and a row that fails stays
// there half filled, so callers give up on false.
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
            // JSON member names are texts, so the rid is stored as one: {"12": 1} becomes
            // relations[12] = 1, and writePlayer turns it back.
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

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Fields come out in the key list's order, and the list, not the stored value, decides whether a
// field is written as a text or a number.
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
        // A single part is written as a bare object; one without rows falls through to the array
        // form and becomes [], which toRows reads back as no rows.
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
        // The inner block closes the stream before the rename. The temporary lies in the same
        // folder as its target, so the rename does not have to cross file systems.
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

// Expects a world that has not been loaded before: players, rows and words are added to what is
// there, and a false return leaves everything read up to that point in place.
bool World::load(const std::string& folder, std::string& error) {
    folder_ = folder;
    const fs::path root(folder);
    rapidjson::Document doc;

    if (!readJson(root / "server.json", doc, error)) return false;
    if (!doc.IsObject()) {
        error = (root / "server.json").string() + ": not an object";
        return false;
    }
    // Each setting falls back on its own when it is missing or of the wrong type: offset 0, seed
    // 1, next rid 1, data version 1, clock "follow".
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
        // struct tm counts years from 1900 and months from 0. timegm reads the fields as UTC, so
        // the offset is taken off afterwards: "2020-01-01 09:00:00" with an offset of 32400 starts
        // the clock at 1577836800, which is midnight UTC.
        tm.tm_year -= 1900;
        tm.tm_mon -= 1;
        clockStart_ = static_cast<std::int64_t>(timegm(&tm)) - utcOffset_;
    }
    if (doc.HasMember("ng_words") && doc["ng_words"].IsArray())
        for (const auto& word : doc["ng_words"].GetArray())
            if (word.IsString()) ngWords_.emplace_back(word.GetString());
    startClock();

    std::error_code ec;
    // With ec given, a missing folder yields no entries instead of an exception, so a world can do
    // without catalogues or layouts.
    for (const auto& entry : fs::directory_iterator(root / "catalogues", ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string where = entry.path().string();
        // The file name is the api id: 123.json fills catalogue 123, and a name that does not
        // start with a number counts as 0.
        const int api = std::atoi(entry.path().stem().string().c_str());
        if (!readJson(entry.path(), doc, error)) return false;
        if (!doc.IsObject() || !doc.HasMember("list") || !doc["list"].IsInt() ||
            !isKnownKeyList(doc["list"].GetInt()) || !doc.HasMember("records")) {
            error = where + ": needs \"list\" (1..88) and \"records\"";
            return false;
        }
        Catalogue& catalogue = catalogues_[api];
        catalogue.list = doc["list"].GetInt();
        if (!toRows(doc["records"], catalogue.list, {}, where, catalogue.rows, error)) return false;
    }
    for (const auto& entry : fs::directory_iterator(root / "layouts", ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string where = entry.path().string();
        if (!readJson(entry.path(), doc, error)) return false;
        auto& layout = layouts_[std::atoi(entry.path().stem().string().c_str())];
        for (const int api : kLayoutReads) {
            const std::string key = std::to_string(api);
            // layout[api] is only evaluated when the file has the member, so a read the file
            // leaves out gets no entry and World::layout returns null for it.
            if (doc.IsObject() && doc.HasMember(key.c_str()) &&
                !toRows(doc[key.c_str()], findRoute(api)->list, {}, where + " " + key, layout[api], error))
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
    // toPlayer has already refused anything but an object, which HasMember requires.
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
                    !toRows(entry.value["results"], kGachaResultList, {"WIN_FLAG"},
                            (root / "gacha.json").string(), gacha.results, error))
                    return false;
            }
    }
    if (fs::exists(root / "rankings.json")) {
        if (!readJson(root / "rankings.json", doc, error)) return false;
        if (doc.IsObject())
            for (const auto& entry : doc.GetObject()) {
                // The entry is made before its value is checked, so a key without usable rows
                // gives an empty ranking, not null. Rows that are not a pair of integers are
                // skipped: [[3, 500], [4]] keeps only (3, 500).
                auto& ranking = rankings_[entry.name.GetString()];
                if (entry.value.IsArray())
                    for (const auto& row : entry.value.GetArray())
                        if (row.IsArray() && row.Size() == 2 && row[0].IsInt() && row[1].IsInt64())
                            ranking.emplace_back(row[0].GetInt(), row[1].GetInt64());
            }
    }

    // Moves each counter past the highest id in use: next_rid 5 with a player of rid 8 becomes 9,
    // while next_rid 12 stays 12. Ice and present ids are not read from server.json, so the
    // players' rows alone decide them.
    for (const Player& player : players_) {
        nextRid_ = std::max(nextRid_, player.rid + 1);
        if (const auto it = player.parts.find("ices"); it != player.parts.end())
            for (const Record& ice : it->second)
                nextIceId_ = std::max(nextIceId_, ice.integer("ID") + 1);
        if (const auto it = player.parts.find("presents"); it != player.parts.end())
            for (const Record& present : it->second)
                nextPresentId_ = std::max(nextPresentId_, present.integer("PRESENT_ID") + 1);
    }
    // Starting from the present day and month means that the counts read from the files stand
    // until the clock reaches another day or month.
    const std::int64_t seconds = now();
    lastDay_ = dayOf(seconds);
    lastMonth_ = monthOf(seconds);
    return true;
}

bool World::save(const std::string& folder, std::string& error) const {
    const fs::path root(folder);
    // Whoever is logged in becomes the player of player.json, so the next load takes that one as
    // the device's player; the former one moves to others.json.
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
    // Checked before anything is written, so this failure leaves all three files as they were.
    if (!found) {
        error = "no device player to save";
        return false;
    }
    rapidjson::Document server;
    std::string text;
    // Read again so that members load never looked at are kept; a file that cannot be read or
    // parsed is replaced by an object holding just next_rid.
    if (readFile(root / "server.json", text)) server.Parse(text.data(), text.size());
    if (!server.IsObject()) server.SetObject();
    auto& allocator = server.GetAllocator();
    // AddMember does not replace an existing member, so without the removal the file would hold
    // next_rid twice.
    server.RemoveMember("next_rid");
    server.AddMember("next_rid", nextRid_, allocator);
    rapidjson::StringBuffer serverText;
    JsonWriter serverWriter(serverText);
    server.Accept(serverWriter);
    // Stops at the first failure: if others.json cannot be written, player.json is already the new
    // one and server.json still the old.
    return writeFile(root / "player.json", mine, error) && writeFile(root / "others.json", others, error) &&
           writeFile(root / "server.json", serverText, error);
}

// Looks in three places in turn: published bytes, the version manifest built from dataVersion_,
// then the data folder under the folder given to load. A published "manifest/version.manifest"
// therefore hides the built one, whatever setDataVersion says.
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
    // Looked at piece by piece, since a path such as "pack/../../server.json" is relative and yet
    // leads out of the data folder.
    for (const auto& piece : relative)
        if (piece == ".." || piece == ".") return std::nullopt;
    std::string bytes;
    if (!readFile(fs::path(folder_) / "data" / relative, bytes)) return std::nullopt;
    return bytes;
}

}  // namespace devserver
