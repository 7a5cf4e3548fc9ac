// Makes a custom node class loadable from a studio layout: the loader calls the registered reader for
// every record of that class. One reader instance per pair, created on first use and kept.
#pragma once

#include <cstddef>
#include <new>
#include <string>

#include "engine/scene/Node.h"
#include "engine/studio/NodeReader.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"
#include "engine/ui/Widget.h"

template <class Reader, class NodeClass>
class CSNodeReaderBase : public engine::studio::NodeReader {
public:
    // What the loader's registry stores; no lock, like everything on the main thread.
    static engine::studio::NodeReader* getInstance() {
        if (!s_instance) s_instance = new (std::nothrow) Reader;
        return s_instance;
    }

    // The node (autoreleased) with the record's common properties, or null when it cannot be made.
    engine::Node* createNodeWithFlatBuffers(const engine::studio::NodeRecord& record) override {
        NodeClass* node = new (std::nothrow) NodeClass;
        if (node) {
            if (node->init()) {
                node->autorelease();
            } else {
                node->release();
                node = nullptr;
            }
        }
        if (node) applyNodeProperties(node, record);
        return node;
    }

private:
    inline static Reader* s_instance = nullptr;
};

// A touch-callback name a layout gives its widgets, and the handler of the root node it stands for.
template <class NodeClass>
struct TouchCallbackName {
    const char* name;
    void (NodeClass::*handler)(engine::Ref*, engine::ui::Widget::TouchEventType);
};

// The handler the table gives the name, bound to the node; null when the table has none.
template <class NodeClass, std::size_t N>
engine::ui::Widget::ccWidgetTouchCallback locateTouchCallback(
    NodeClass* node, const std::string& name, const TouchCallbackName<NodeClass> (&table)[N]) {
    for (const TouchCallbackName<NodeClass>& entry : table) {
        if (name != entry.name) continue;
        return [node, handler = entry.handler](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            (node->*handler)(sender, type);
        };
    }
    return nullptr;
}

// A layout root whose widgets the screen binds itself, so it hands out no callbacks.
class CallbackFreeNode : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    engine::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string&) override {
        return nullptr;
    }
    engine::ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string&) override {
        return nullptr;
    }
    engine::ui::Widget::ccWidgetEventCallback onLocateEventCallback(const std::string&) override {
        return nullptr;
    }
};
