/*
 * Keeps the running actions and steps them once per update, in the order they were started. Each
 * action is listed twice: _entries owns the record and gives the order, while _targets groups
 * plain pointers to the same records by node and holds the node's paused flag. Removal marks the
 * entry, unlinks it from its node, stops the action and drops the references, but the record is
 * freed only when the outermost BusyScope ends, so loops further up the call stack keep valid
 * pointers.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

// Entries are freed only when no step or removal is under way: a removal can run destructors that remove
// more entries, and the outer loop still holds them.
class ActionManager::BusyScope {
public:
    explicit BusyScope(ActionManager& manager) : _manager(manager) { ++_manager._busyDepth; }
    ~BusyScope() {
        // Scopes nest, for example when a step calls removeAction: the depth goes 1, 2, 1, 0, and
        // only the drop to 0 compacts.
        if (--_manager._busyDepth == 0 && _manager._needsCompaction) _manager.compact();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    ActionManager& _manager;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target || action->getOriginalTarget()) return;  // an action runs on one node at a time
    auto it = _targets.find(target);
    // paused counts only for a new record; a node that already has one keeps its current flag.
    if (it == _targets.end()) it = _targets.emplace(target, TargetRecord{paused, {}}).first;
    action->retain();
    target->retain();
    // Stores the current step number, so an action added while update runs is not stepped until
    // _step has grown.
    auto entry = std::make_unique<Entry>(Entry{action, target, _step, false});
    it->second.entries.push_back(entry.get());
    _entries.push_back(std::move(entry));
    action->startWithTarget(target);
}

void ActionManager::removeEntry(Entry* entry) {
    if (entry->removed) return;
    // Marked before stop and the releases, since these can run code that asks for the same removal
    // again.
    entry->removed = true;
    _needsCompaction = true;
    auto it = _targets.find(entry->target);
    if (it != _targets.end()) {
        auto& entries = it->second.entries;
        entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    }
    entry->action->stop();
    entry->action->release();
    entry->target->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    BusyScope busy(*this);
    for (auto& entry : _entries) {
        if (!entry->removed && entry->action == action) {
            removeEntry(entry.get());
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    BusyScope busy(*this);
    // Loops over a copy with the record already erased, because removeEntry edits the record's own
    // list. Erasing it also drops the node's paused flag.
    std::vector<Entry*> entries = it->second.entries;
    _targets.erase(it);
    for (Entry* entry : entries)
        removeEntry(entry);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActions() {
    BusyScope busy(*this);
    std::vector<Entry*> entries;
    for (auto& entry : _entries)
        entries.push_back(entry.get());
    _targets.clear();
    for (Entry* entry : entries)
        removeEntry(entry);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) return nullptr;
    auto it = _targets.find(target);
    if (it == _targets.end()) return nullptr;
    // Searched in start order, so the oldest action with the tag wins.
    for (Entry* entry : it->second.entries) {
        if (entry->action->getTag() == tag) return entry->action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = _targets.find(target);
    return it == _targets.end() ? 0 : it->second.entries.size();
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return !e->removed; }));
}

void ActionManager::pauseTarget(Node* target) {
    // Makes a record even for a node without actions, so that an action added later starts out
    // paused.
    if (target) _targets[target].paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    if (it->second.entries.empty())
        _targets.erase(it);
    else
        it->second.paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

void ActionManager::update(Micros dt) {
    ++_step;
    BusyScope busy(*this);
    // Actions started during this step are appended and first step in the next one.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* entry = _entries[i].get();
        if (entry->removed || entry->addedStep >= _step || isTargetPaused(entry->target)) continue;
        Action* action = entry->action;
        Node* target = entry->target;
        // The step can remove this very action and drop the manager's references, so both objects
        // are held until isDone has been asked.
        action->retain();
        target->retain();
        action->step(dt);
        if (!entry->removed && action->isDone()) removeEntry(entry);
        target->release();
        action->release();
    }
}

void ActionManager::compact() {
    // remove_if keeps the remaining entries in order, and that is the stepping order.
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const auto& e) { return e->removed; }),
                   _entries.end());
    _needsCompaction = false;
}

}  // namespace engine
