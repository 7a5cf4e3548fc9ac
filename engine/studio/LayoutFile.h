// A layout file parsed from our JSON into values: the root node record and the timeline object.
// Owns the parsed values; records view into them.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Value.h"

namespace engine::studio {

struct LayoutFile {
    // Files above this are refused unread.
    static constexpr std::size_t kMaxFileSize = 4u << 20;
    // Values nested deeper than this (JSON levels) are dropped.
    static constexpr int kMaxJsonDepth = 160;

    LayoutFile() = default;
    LayoutFile(const LayoutFile&) = delete;
    LayoutFile& operator=(const LayoutFile&) = delete;

    // False when the bytes are not JSON, or not an object with "format": "qor-layout" and a "root" object.
    bool parse(const char* bytes, std::size_t size);
    // Through FileUtils; false when the file is missing, too large or invalid.
    bool load(const std::string& file);

    Value document;
    const ValueMap* root = nullptr;
    // Null when the file has no timeline object.
    const ValueMap* timeline = nullptr;
};

// JSON text to values (objects to maps, arrays to vectors); NONE when the text is not valid JSON.
Value parseJsonValue(const char* bytes, std::size_t size, int maxDepth);

}  // namespace engine::studio
