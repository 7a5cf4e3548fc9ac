/*
 * Turns bytes into padded base64 text and back. Both directions go through a 24-bit group: three
 * bytes on one side, four characters of six bits on the other. The decoder accepts only what the
 * encoder would write, so one byte string has exactly one accepted text.
 */
#include "devserver/Base64.h"

#include <cstdint>

namespace devserver {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr int kNotInAlphabet = -1;

// The ranges mirror the order of kAlphabet, so the two must change together. The pad character is
// not a digit here and gives kNotInAlphabet.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return kNotInAlphabet;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16 |
                                    static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                                    static_cast<std::uint8_t>(bytes[i + 2]);
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += kAlphabet[group >> 6 & 63];
        out += kAlphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits: the single byte "M" (0x4D) gives sextets 19 and
        // 16, so "TQ==".
        std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (rest == 2) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += rest == 2 ? kAlphabet[group >> 6 & 63] : kPad;
        out += kPad;
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding counts only at the end of the last group; an "=" anywhere else reaches sextet()
        // and refuses the text. "TQ==" has two pads, while "TR==" would leave the bits 0x1000 set
        // and is refused below.
        const int pads = last ? (text[i + 3] == kPad) + (text[i + 2] == kPad && text[i + 3] == kPad) : 0;
        std::uint32_t group = 0;
        for (int k = 0; k < 4 - pads; ++k) {
            const int v = sextet(text[i + k]);
            if (v == kNotInAlphabet) return std::nullopt;
            group |= static_cast<std::uint32_t>(v) << (18 - 6 * k);
        }
        out += static_cast<char>(group >> 16 & 0xFF);
        if (pads < 2) out += static_cast<char>(group >> 8 & 0xFF);
        if (pads < 1) out += static_cast<char>(group & 0xFF);
        // Canonical text leaves the bits below the last full byte zero.
        if ((pads == 1 && (group & 0xFF) != 0) || (pads == 2 && (group & 0xFFFF) != 0)) return std::nullopt;
    }
    return out;
}

}  // namespace devserver
