#include "engine/base/Base64.h"

#include <cstdint>
#include <cstdlib>

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotSymbol = -1;
constexpr int kPadding = -2;

int symbolValue(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return kPadding;
    return kNotSymbol;
}

// Writes the bytes that `pending` symbols of `group` carry (2 -> 1 byte, 3 -> 2, 4 -> 3).
unsigned flushGroup(const int* group, int pending, unsigned char* out) {
    const std::uint32_t bits = (std::uint32_t(group[0]) << 18) | (std::uint32_t(group[1]) << 12) |
                               (std::uint32_t(group[2]) << 6) | std::uint32_t(group[3]);
    const unsigned count = pending >= 2 ? unsigned(pending - 1) : 0;
    for (unsigned i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(bits >> (16 - 8 * i));
    return count;
}

}  // namespace

int base64Decode(const unsigned char* in, unsigned len, unsigned char** out) {
    if (!out) return -1;
    *out = nullptr;
    // Every four input bytes give at most three output bytes; one more for the trailing NUL.
    const std::size_t capacity = std::size_t(len) / 4 * 3 + 3 + 1;
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    if (!buffer) return -1;

    unsigned written = 0;
    int group[4] = {0, 0, 0, 0};
    int pending = 0;
    bool padded = false;
    for (unsigned i = 0; in && i < len; ++i) {
        const int value = symbolValue(in[i]);
        if (value == kNotSymbol) continue;
        if (value == kPadding) {
            padded = true;
            break;
        }
        group[pending++] = value;
        if (pending == 4) {
            written += flushGroup(group, 4, buffer + written);
            pending = 0;
            group[0] = group[1] = group[2] = group[3] = 0;
        }
    }
    if (pending == 1 && padded) {
        std::free(buffer);
        return -1;
    }
    written += flushGroup(group, pending, buffer + written);
    buffer[written] = 0;
    *out = buffer;
    return static_cast<int>(written);
}

int base64Encode(const unsigned char* in, unsigned len, char** out) {
    if (!out) return -1;
    *out = nullptr;
    const std::size_t length = (std::size_t(len) + 2) / 3 * 4;
    auto* buffer = static_cast<char*>(std::malloc(length + 1));
    if (!buffer) return -1;
    std::size_t o = 0;
    for (unsigned i = 0; i < len; i += 3) {
        const unsigned remaining = len - i;
        std::uint32_t bits = std::uint32_t(in[i]) << 16;
        if (remaining > 1) bits |= std::uint32_t(in[i + 1]) << 8;
        if (remaining > 2) bits |= in[i + 2];
        buffer[o++] = kAlphabet[(bits >> 18) & 63];
        buffer[o++] = kAlphabet[(bits >> 12) & 63];
        buffer[o++] = remaining > 1 ? kAlphabet[(bits >> 6) & 63] : '=';
        buffer[o++] = remaining > 2 ? kAlphabet[bits & 63] : '=';
    }
    buffer[o] = 0;
    *out = buffer;
    return static_cast<int>(o);
}

}  // namespace engine
