// Texts of the text table and of layouts are formats that a download can change: any format with any
// arguments formats without fault and to a bounded length.
//
// An input is the format, a NUL byte, then the arguments: a byte whose value modulo 3 picks the kind,
// then 8 bytes of an integer or of a real's bits, or a length byte and that many bytes of text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/label/FormatText.h"

namespace {

constexpr std::size_t kMaxArgs = 16;
constexpr std::size_t kNumberBytes = 8;
// A conversion pads to at most 512 characters and a real's digits add a few hundred more.
constexpr std::size_t kMaxConversionOutput = 1200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string format(input.substr(0, nul));
    std::string_view rest = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

    std::vector<engine::FormatArg> args;
    std::size_t textBytes = 0;
    while (!rest.empty() && args.size() < kMaxArgs) {
        const int kind = static_cast<std::uint8_t>(rest[0]) % 3;
        rest.remove_prefix(1);
        if (kind == 2) {
            std::size_t length = 0;
            if (!rest.empty()) {
                length = std::min<std::size_t>(static_cast<std::uint8_t>(rest[0]), rest.size() - 1);
                rest.remove_prefix(1);
            }
            args.emplace_back(std::string(rest.substr(0, length)));
            rest.remove_prefix(length);
            textBytes += length;
            continue;
        }
        char bytes[kNumberBytes] = {};
        std::memcpy(bytes, rest.data(), std::min(rest.size(), kNumberBytes));
        rest.remove_prefix(std::min(rest.size(), kNumberBytes));
        if (kind == 0) {
            std::int64_t integer;
            std::memcpy(&integer, bytes, sizeof integer);
            args.emplace_back(integer);
        } else {
            double real;
            std::memcpy(&real, bytes, sizeof real);
            args.emplace_back(real);
        }
    }

    const std::string out = engine::formatTextArgs(format, args);
    std::size_t conversions = 0;
    for (const char c : format)
        conversions += c == '%';
    if (out.size() > format.size() + textBytes + conversions * kMaxConversionOutput) std::abort();
    return 0;
}
