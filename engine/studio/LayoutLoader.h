// Builds node trees and timelines from our layout files (JSON, documented in FORMAT.md), through
// FileUtils so downloaded packs override built-in files. Stateless apart from the reader registry.
#pragma once

#include <cstddef>
#include <string>

namespace engine {
class Node;
}

namespace engine::studio {

class ActionTimeline;

class LayoutLoader {
public:
    // Nested layout files deeper than this give an empty Node.
    static constexpr int kMaxFileNesting = 16;
    // Node records deeper than this are dropped.
    static constexpr int kMaxNodeDepth = 64;
    // One load builds at most this many nodes, nested files included; a layout that needs more is
    // refused like an invalid file (nested references multiply: 20 per file over four files is 168,000).
    static constexpr int kMaxNodes = 4096;

    // The root (autoreleased), or null when the file is missing, not JSON, not in our format or over the
    // node budget.
    static Node* createNode(const std::string& file);
    // Builds from bytes in memory (the fuzzer, tests); name is used to spot a file including itself.
    static Node* createNodeFromData(const char* bytes, std::size_t size, const std::string& name = "");
    // A new timeline each call (empty without "timeline"), or null when the file is missing or invalid.
    static ActionTimeline* createTimeline(const std::string& file);
    static ActionTimeline* createTimelineFromData(const char* bytes, std::size_t size);
};

}  // namespace engine::studio
