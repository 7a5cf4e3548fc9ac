// Builds one kind of node from its layout record. Game classes register a reader under
// "<Class>Reader"; the base applies the properties every node shares. Readers are singletons the
// registry does not own.
#pragma once

#include <map>
#include <string>

#include "engine/studio/NodeRecord.h"

namespace engine {
class Node;
}

namespace engine::studio {

class NodeReader {
public:
    virtual ~NodeReader() = default;

    // A plain Node with the record's properties; game readers return their own class.
    virtual Node* createNodeWithFlatBuffers(const NodeRecord& record);
    // Name, tag, geometry, visibility, z, colour and opacity, cascading, the layout component and, on
    // widgets, the touch flags and the callback name.
    virtual void applyNodeProperties(Node* node, const NodeRecord& record);
    // What a record of the node's built-in type adds (pictures, texts, panels and the like).
    static void applyTypeProperties(Node* node, const NodeRecord& record);

    static NodeReader* getInstance();
};

class ReaderRegistry {
public:
    using GetInstance = NodeReader* (*)();

    // Registering a name again replaces it (harmless when it is the same reader).
    static void registerType(const std::string& readerName, GetInstance getInstance);
    // Null when none is registered.
    static NodeReader* readerFor(const std::string& readerName);
    static void clear();

private:
    static std::map<std::string, GetInstance>& table();
};

}  // namespace engine::studio
