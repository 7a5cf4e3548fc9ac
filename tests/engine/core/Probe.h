// A node that writes its lifecycle calls into a shared log ("A.enter", "A.exit", ...), for order tests.
#pragma once

#include <new>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace qor::test {

using Log = std::vector<std::string>;

// Wraps any node class and logs each lifecycle call before passing it to the base. The base is
// what carries the call on to the children, so a parent's line comes before theirs.
template <class Base>
class Probed : public Base {
public:
    // The log is set after init() has succeeded, so nothing that happens during init() or the
    // deletion of a failed node is written. The caller keeps ownership of the log, which must
    // outlive the node.
    static Probed* create(const std::string& label, Log* log) {
        auto* node = new (std::nothrow) Probed();
        if (!node || !node->init()) {
            delete node;
            return nullptr;
        }
        node->_label = label;
        node->_log = log;
        node->setName(label);
        node->autorelease();
        return node;
    }
    void onEnter() override {
        note("enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("enterDone");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Base::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Base::cleanup();
    }
    ~Probed() override {
        if (_log) _log->push_back(_label + ".destroyed");
    }

private:
    void note(const char* what) {
        // `_log` is null until create() has finished, and calls made before then pass without a
        // record.
        if (_log) _log->push_back(_label + "." + what);
    }
    std::string _label;
    Log* _log = nullptr;
};

using ProbeNode = Probed<engine::Node>;
using ProbeLayer = Probed<engine::Layer>;
using ProbeScene = Probed<engine::Scene>;

inline std::string joined(const Log& log) {
    std::string out;
    for (const auto& entry : log)
        out += (out.empty() ? "" : " ") + entry;
    return out;
}

}  // namespace qor::test
