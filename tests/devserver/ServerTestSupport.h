#pragma once
// Helpers of the fake server's tests: bodies built the way the game builds them, and replies read back
// into plain values, both written here from the protocol and not from the game's own encoder or decoder.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devserver/GameServer.h"

namespace devserver::test {

// "<~b>@" for each byte of text.
std::string byteEncode(const std::string& text);
// A complete body: user id and API id complemented, the texts byte-encoded, the check value appended.
std::string makeBody(int userId, int api, const std::string& update = "", const std::string& where = "");

struct ReadReply {
    bool json = false;  // the body parsed as a JSON object
    int phpId = 0;      // complemented back
    int errorId = 0;
    int list = 0;
    int status = 0;
    int cd = 0;
    bool hasParam = false;
    bool paramIsObject = false;
    std::string menteText;
    std::vector<std::map<std::string, std::string>> records;     // base64 decoded
    std::vector<std::map<std::string, std::string>> rawRecords;  // as sent
    std::vector<std::string> problems;  // values that are not canonical base64 strings

    std::int64_t integer(std::size_t record, const std::string& key) const;
};
ReadReply readReply(const std::string& body);

// A fresh server on the dev world of the repository.
std::unique_ptr<GameServer> makeServer();
std::string devWorldFolder();

// Player and device of the dev world.
constexpr int kPlayerRid = 12345;
constexpr char kPlayerUuid[] = "0f8fad5b-d9cb-469f-a165-70867728950e";

}  // namespace devserver::test
