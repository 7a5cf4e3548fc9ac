#pragma once
// Reading the game's request body from the server's side: seven complemented or byte-encoded pairs
// closed by a check digit. Anything that is not exactly that shape is refused with a reason.
#include <cstddef>
#include <string>
#include <string_view>

namespace devserver {

// Larger bodies are refused unread; the largest the game sends is about 10 KB.
constexpr std::size_t kMaxBodyBytes = 64 * 1024;
constexpr int kProtocolVersion = 2;
constexpr std::string_view kClientVersion = "1.3.0";

struct RequestBody {
    int userId = 0;  // the player id, already complemented back
    int api = 0;
    std::string update;  // the value texts, byte-decoded
    std::string where;
    int cd = 0;  // as sent, so that the reply can echo it
};

// Decodes body into out; on refusal returns false and says why in reason (out is then unspecified).
bool decodeRequestBody(std::string_view body, RequestBody& out, std::string& reason);

// The check value of the six value texts exactly as they stand in a body: ~(byte sum mod 10).
int checkValue(std::string_view userId, std::string_view phpId, std::string_view version,
               std::string_view versionNo, std::string_view update, std::string_view where);

}  // namespace devserver
