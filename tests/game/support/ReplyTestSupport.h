// Helpers shared by the reply tests: base64 of a text and small builders of reply documents.
#pragma once

#include <cstdlib>
#include <string>

#include "engine/base/Base64.h"

namespace replytest {

inline std::string b64(const std::string& text) {
    char* out = nullptr;
    const int length = engine::base64Encode(reinterpret_cast<const unsigned char*>(text.data()),
                                            static_cast<unsigned>(text.size()), &out);
    std::string encoded = length > 0 ? std::string(out, static_cast<std::size_t>(length)) : std::string();
    std::free(out);
    return encoded;
}

// A reply with the usual header around `param` (raw JSON).
inline std::string reply(int api, int listNo, const std::string& param, int errorId = 0) {
    return "{\"php_id\":" + std::to_string(~api) + ",\"status\":-1,\"err_no\":" + std::to_string(~errorId) +
           ",\"res_id\":" + std::to_string(~listNo) + ",\"cd\":-4,\"param\":" + param + "}";
}

}  // namespace replytest
