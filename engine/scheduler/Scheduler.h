// Per-frame updates and interval/one-shot timers for any Ref target, run at frame step 1.
// It owns its timer entries; targets are not owned (each is retained only while it is being called).
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"

namespace engine {

class ActionManager;

using SEL_SCHEDULE = void (Ref::*)(float);
#define schedule_selector(selector) static_cast<::engine::SEL_SCHEDULE>(&selector)

// A timer fires once more than its repeat count; this one fires until it is unscheduled.
constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();

    // Lambda timers, keyed by (target, key). interval 0 = every frame; repeat = fires after the first.
    void schedule(Callback callback, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, Ref* target, float interval, bool paused, const std::string& key);
    // Selector timers, keyed by (target, selector).
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void unschedule(const std::string& key, Ref* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    // Per-frame update: calls target->update(dt), ascending priority, equal priorities in order scheduled.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdateFunction([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void scheduleUpdateFunction(Callback callback, Ref* target, int priority, bool paused);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(const Ref* target) const;

    // Timers and update of the target.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Frame step 1: the actions, then the updates, then the timers.
    void update(Micros dt);
    void setActionManager(ActionManager* actionManager) { _actionManager = actionManager; }
    // Number of steps begun so far; an entry counts only the steps that begin after it exists.
    std::uint64_t currentStep() const { return _step; }
    std::size_t timerCount() const;

private:
    struct Timer;
    struct UpdateEntry;
    struct TargetRecord {
        bool paused = false;
        std::vector<Timer*> timers;
        UpdateEntry* update = nullptr;
    };

    void addTimer(Callback callback, SEL_SCHEDULE selector, const std::string& key, Ref* target,
                  float interval, unsigned int repeat, float delay, bool paused);
    Timer* findTimer(const Ref* target, SEL_SCHEDULE selector, const std::string& key) const;
    void removeTimer(Timer* timer);
    TargetRecord& record(Ref* target, bool paused);
    void dropRecordIfEmpty(Ref* target);
    void fire(Timer& timer, Micros dt);
    void removeUpdate(UpdateEntry* update);
    void compact();
    void flushGraveyard();
    static void onRefDestroyed(Ref* target);

    std::vector<std::unique_ptr<Timer>> _timers;         // in scheduling order
    std::vector<std::unique_ptr<UpdateEntry>> _updates;  // by (priority, scheduling order)
    std::unordered_map<const Ref*, TargetRecord> _targets;
    std::vector<Callback> _graveyard;  // callbacks of removed entries, destroyed after the bookkeeping
    ActionManager* _actionManager = nullptr;
    std::uint64_t _step = 0;
    std::uint64_t _sequence = 0;
    int _stepDepth = 0;
    bool _needsCompaction = false;
};

}  // namespace engine
