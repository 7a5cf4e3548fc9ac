/*
 * Converts bytes to base64 text and back. Decoding looks input bytes up in a 256-entry table, in
 * whole groups of four until one holds anything but four symbols, then byte by byte from the start
 * of that group. The allocating decoder sizes a buffer for the worst case, runs the same decoding
 * into it, and frees it again when the input is rejected.
 */
#include "engine/base/Base64.h"

#include <cstdint>
#include <cstdlib>

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Symbols take 0..63, so this value and the padding value both have bit 6 set. The decoder relies
// on that to test four bytes with one OR.
constexpr unsigned char kNotSymbol = 64;
constexpr unsigned char kPadding = 65;

struct SymbolTable {
    unsigned char values[256];
    constexpr SymbolTable() : values() {
        // Fill first, then overwrite: whatever the alphabet and "=" do not claim, line breaks
        // included, stays marked as foreign.
        for (unsigned char& value : values)
            value = kNotSymbol;
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
        values[static_cast<unsigned char>('=')] = kPadding;
    }
};
constexpr SymbolTable kSymbols;

}  // namespace

int base64DecodeInto(const unsigned char* in, unsigned len, unsigned char* out) {
    if (!in) len = 0;
    const unsigned char* const values = kSymbols.values;
    unsigned char* o = out;
    unsigned i = 0;
    // Whole groups of four symbols first, the common case: one look-up a symbol, three bytes out.
    while (i + 4 <= len) {
        const unsigned a = values[in[i]], b = values[in[i + 1]], c = values[in[i + 2]], d = values[in[i + 3]];
        // The OR of four values below 64 stays below 64, so one comparison finds a foreign byte or
        // a padding. Leaving before i moves hands the whole group to the slow loop.
        if ((a | b | c | d) >= kNotSymbol) break;
        const std::uint32_t bits = (a << 18) | (b << 12) | (c << 6) | d;
        o[0] = static_cast<unsigned char>(bits >> 16);
        o[1] = static_cast<unsigned char>(bits >> 8);
        o[2] = static_cast<unsigned char>(bits);
        o += 3;
        i += 4;
    }
    // The rest symbol by symbol: foreign bytes are skipped and the first "=" ends the data.
    std::uint32_t bits = 0;
    int pending = 0;
    bool padded = false;
    for (; i < len; ++i) {
        const unsigned value = values[in[i]];
        if (value == kNotSymbol) continue;
        if (value == kPadding) {
            padded = true;
            break;
        }
        bits = (bits << 6) | value;
        if (++pending == 4) {
            o[0] = static_cast<unsigned char>(bits >> 16);
            o[1] = static_cast<unsigned char>(bits >> 8);
            o[2] = static_cast<unsigned char>(bits);
            o += 3;
            pending = 0;
            bits = 0;
        }
    }
    // "Q=" is rejected, while "Q" without padding passes and decodes to nothing.
    if (pending == 1 && padded) return -1;
    // Two or three symbols carry one or two bytes; a lone symbol carries none. Unused low bits go.
    if (pending >= 2) {
        // Shifts a short group up to the 24-bit layout of a full one. "QQ==" gives 16 and 16, so
        // bits is 1040; shifted by 12 and read from bit 16 up, that is 65, the letter A.
        bits <<= 6 * (4 - pending);
        *o++ = static_cast<unsigned char>(bits >> 16);
        if (pending == 3) *o++ = static_cast<unsigned char>(bits >> 8);
    }
    *o = 0;
    return static_cast<int>(o - out);
}

int base64Decode(const unsigned char* in, unsigned len, unsigned char** out) {
    if (!out) return -1;
    *out = nullptr;
    auto* buffer = static_cast<unsigned char*>(std::malloc(base64DecodedCapacity(len)));
    if (!buffer) return -1;
    const int written = base64DecodeInto(in, len, buffer);
    if (written < 0) {
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return written;
}

int base64Encode(const unsigned char* in, unsigned len, char** out) {
    if (!out) return -1;
    *out = nullptr;
    // Rounds up to whole groups of three: 4 bytes give 6 / 3 * 4 = 8 characters.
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
