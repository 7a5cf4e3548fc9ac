// base64 as the game's protocol uses it: a lenient decoder (skips foreign bytes, stops at the first
// padding) and a standard encoder. The allocating forms hand back malloc'ed buffers that the caller
// frees; the decoder also writes into a buffer of the caller's.
#pragma once

#include <cstddef>

namespace engine {

// Decodes `len` bytes of `in`. Returns the decoded length, or -1 when the input is rejected (a lone
// symbol before the first "="); then *out is null. Otherwise *out holds the bytes plus one NUL not
// counted in the length.
int base64Decode(const unsigned char* in, unsigned len, unsigned char** out);

// The room base64DecodeInto needs for `len` input bytes, the NUL included.
constexpr std::size_t base64DecodedCapacity(unsigned len) {
    return std::size_t(len) / 4 * 3 + 3 + 1;
}
// The same decoding into `out`, which holds base64DecodedCapacity(len) bytes: the decoded length and a
// NUL after the bytes, or -1 for a rejected input.
int base64DecodeInto(const unsigned char* in, unsigned len, unsigned char* out);

// Encodes with the standard alphabet and "=" padding into a NUL-terminated buffer; returns its length,
// or -1 (and *out null) when memory runs out.
int base64Encode(const unsigned char* in, unsigned len, char** out);

}  // namespace engine
