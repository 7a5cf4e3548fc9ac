// base64 as the game's protocol uses it: a lenient decoder (skips foreign bytes, stops at the first
// padding) and a standard encoder. Both hand back malloc'ed buffers that the caller frees.
#pragma once

namespace engine {

// Decodes `len` bytes of `in`. Returns the decoded length, or -1 when the input is rejected (a lone
// symbol before the first "="); then *out is null. Otherwise *out holds the bytes plus one NUL not
// counted in the length.
int base64Decode(const unsigned char* in, unsigned len, unsigned char** out);

// Encodes with the standard alphabet and "=" padding into a NUL-terminated buffer; returns its length,
// or -1 (and *out null) when memory runs out.
int base64Encode(const unsigned char* in, unsigned len, char** out);

}  // namespace engine
