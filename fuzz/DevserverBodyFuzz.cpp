// The fake server's reading of request bodies: any bytes are refused or decoded, never a crash, and a
// decoded body's values split by their id's format without fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "devserver/RequestBody.h"
#include "devserver/ValueFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    devserver::RequestBody request;
    std::string reason;
    if (devserver::decodeRequestBody(body, request, reason)) {
        devserver::parseFields(request.api, request.update, request.where, reason);
    }
    return 0;
}
