// XML property lists: the reader the text table, sprite sheets and the challenge log go through, and
// the writer for the few the game saves. Plain functions over bytes; they own nothing.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Value.h"

namespace engine {

// The root value of a property list (a MAP for <dict>, a VECTOR for <array>); NONE when the bytes are
// not a property list. Nesting deeper than kMaxPropertyListDepth becomes NONE at the cut.
Value parsePropertyList(const char* bytes, std::size_t size);

// The document for a root value: XML header, plist DOCTYPE, <plist version="1.0">, keys sorted.
std::string writePropertyList(const Value& root);

inline constexpr int kMaxPropertyListDepth = 64;

}  // namespace engine
