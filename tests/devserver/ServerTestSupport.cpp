/*
 * Builds request bodies in the server's wire format and reads its JSON replies back into plain
 * values for the tests. Requests carry complemented ids and text bytes with a check value at the
 * end; for replies, header numbers are complemented back and param strings base64-decoded. A
 * malformed reply does not fail a test here: it leaves json false or adds to problems, so the test
 * has to look at those.
 */
#include "ServerTestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <cstdlib>

#include "devserver/Base64.h"
#include "devserver/RequestBody.h"

namespace devserver::test {

// The int8_t cast gives the same result whether char is signed or not: 'A' (65) becomes "-66@",
// and byte 0xE3, read as -29, becomes "28@".
std::string byteEncode(const std::string& text) {
    std::string out;
    for (const char c : text)
        out += std::to_string(~static_cast<int>(static_cast<std::int8_t>(c))) + "@";
    return out;
}

std::string makeBody(int userId, int api, const std::string& update, const std::string& where) {
    const std::string uid = std::to_string(~userId);
    const std::string php = std::to_string(~api);
    const std::string version = "-3";
    const std::string versionNo = byteEncode("1.3.0");
    const std::string up = byteEncode(update);
    const std::string wh = byteEncode(where);
    // Computed over the encoded strings, so a field changed after this point would no longer match
    // cd. Unlike the ids, cd is sent uncomplemented.
    const int cd = checkValue(uid, php, version, versionNo, up, wh);
    return "user_id=" + uid + "&php_id=" + php + "&version=" + version + "&version_no=" + versionNo +
           "&update=" + up + "&where=" + wh + "&cd=" + std::to_string(cd);
}

std::int64_t ReadReply::integer(std::size_t record, const std::string& key) const {
    // A missing record, a missing key and non-numeric text all read as 0, the same as a stored
    // "0".
    if (record >= records.size()) return 0;
    const auto it = records[record].find(key);
    return it == records[record].end() ? 0 : std::strtoll(it->second.c_str(), nullptr, 10);
}

namespace {

int header(const rapidjson::Document& doc, const char* name) {
    return doc.HasMember(name) && doc[name].IsInt() ? ~doc[name].GetInt() : 0;
}

void readRecord(const rapidjson::Value& value, ReadReply& out) {
    std::map<std::string, std::string> decoded;
    std::map<std::string, std::string> raw;
    for (const auto& member : value.GetObject()) {
        const std::string name = member.name.GetString();
        if (!member.value.IsString()) {
            out.problems.push_back(name + " is not a string");
            continue;
        }
        raw[name] = member.value.GetString();
        // A value that fails to decode becomes "" in the decoded map, while the raw map keeps its
        // text.
        const auto bytes = base64Decode(raw[name]);
        if (!bytes) out.problems.push_back(name + " is not canonical base64: \"" + raw[name] + "\"");
        decoded[name] = bytes.value_or("");
    }
    out.records.push_back(std::move(decoded));
    out.rawRecords.push_back(std::move(raw));
}

}  // namespace

ReadReply readReply(const std::string& body) {
    ReadReply out;
    rapidjson::Document doc;
    doc.Parse(body.data(), body.size());
    // The object check must come before the header reads, since HasMember is valid only on an
    // object.
    if (doc.HasParseError() || !doc.IsObject()) return out;
    out.json = true;
    out.phpId = header(doc, "php_id");
    out.errorId = header(doc, "err_no");
    out.list = header(doc, "res_id");
    out.status = header(doc, "status");
    out.cd = doc.HasMember("cd") && doc["cd"].IsInt() ? doc["cd"].GetInt() : 0;
    if (!doc.HasMember("param")) return out;
    out.hasParam = true;
    const rapidjson::Value& param = doc["param"];
    if (param.IsObject()) {
        out.paramIsObject = true;
        // An object with a mente_text string yields menteText and no record; another object counts
        // as one record.
        if (param.HasMember("mente_text") && param["mente_text"].IsString())
            out.menteText = base64Decode(param["mente_text"].GetString()).value_or("<bad base64>");
        else
            readRecord(param, out);
    } else if (param.IsArray()) {
        for (const auto& element : param.GetArray())
            if (element.IsObject()) readRecord(element, out);
    }
    return out;
}

std::string devWorldFolder() {
    const char* root = std::getenv("QOR_SOURCE_DIR");
    return std::string(root ? root : QOR_SOURCE_DIR) + "/assets/devworld";
}

std::unique_ptr<GameServer> makeServer() {
    std::string error;
    std::unique_ptr<GameServer> server = GameServer::create(devWorldFolder(), &error);
    // ASSERT cannot be used in a function that returns a value, so a failed load still returns
    // null and callers must check.
    EXPECT_TRUE(server) << "the dev world should load, but: " << error;
    return server;
}

}  // namespace devserver::test
