#pragma once
// Standard base64 (RFC 4648 alphabet, "=" padding) for the record values of the replies.
// The server writes canonical padded text; the decoder is strict and serves the tests and tools.
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

std::string base64Encode(std::string_view bytes);
// The bytes of canonical padded base64 text; nothing for any other text.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace devserver
