// Runs the actions of every node, in the order they were started, at the start of frame step 1.
// It retains each running action and its target until the action is done or stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Clock.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    // Starts the action at once (start values taken now); it first steps in a step begun afterwards.
    // paused applies when the target is not known yet.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(Micros dt);

private:
    struct Entry {
        Action* action;
        Node* target;
        std::uint64_t addedStep;
        bool removed;
    };
    struct TargetRecord {
        bool paused = false;
        std::vector<Entry*> entries;
    };

    class BusyScope;
    friend class BusyScope;

    void removeEntry(Entry* entry);
    void compact();

    std::vector<std::unique_ptr<Entry>> _entries;  // in the order started
    std::unordered_map<const Node*, TargetRecord> _targets;
    std::uint64_t _step = 0;
    int _busyDepth = 0;
    bool _needsCompaction = false;
};

}  // namespace engine
