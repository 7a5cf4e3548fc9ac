// Makes a custom node class loadable from a studio layout: the loader calls the registered reader for
// every record of that class. One reader instance per pair, created on first use and kept.
#pragma once

#include <new>

#include "engine/scene/Node.h"
#include "engine/studio/NodeReader.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"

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
