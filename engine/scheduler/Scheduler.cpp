/*
 * Runs the action manager, per-target updates and timers once per step, while letting callbacks
 * add, remove or re-arm entries freely. The entries are owned by two vectors, and a map from
 * target to record holds plain pointers to them for lookup and pausing. Removal during a step only
 * marks an entry and takes it out of the map; the object stays until compact() runs at the end of
 * the outermost step. Removed callbacks go through a graveyard, because destroying one can run
 * code that calls back into the scheduler.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"

namespace engine {

// A timer holds either a selector or a callback with a key. The elapsed time counts from the last
// fire, addedStep keeps it from running in the step that armed it, and generation changes on each
// re-arm.
struct Scheduler::Timer {
    Ref* target = nullptr;
    Callback callback;
    SEL_SCHEDULE selector = nullptr;
    std::string key;
    Micros interval = 0;
    Micros delay = 0;
    unsigned int repeat = REPEAT_FOREVER;
    unsigned int fires = 0;
    Micros elapsed = 0;
    std::uint64_t addedStep = 0;
    std::uint64_t generation = 0;
    bool firstFireDone = false;
    bool removed = false;
};

struct Scheduler::UpdateEntry {
    Ref* target = nullptr;
    Callback callback;
    int priority = 0;
    std::uint64_t sequence = 0;
    std::uint64_t addedStep = 0;
    bool removed = false;
};

namespace {
// Plain pointers to the schedulers now alive, so that the single static destroy hook can reach
// each of them.
std::vector<Scheduler*>& liveSchedulers() {
    static std::vector<Scheduler*> schedulers;
    return schedulers;
}

float toSeconds(Micros us) {
    return static_cast<float>(us) / 1e6f;
}
}  // namespace

Scheduler::Scheduler() {
    liveSchedulers().push_back(this);
    Ref::setDestroyHook(&Scheduler::onRefDestroyed);
}

Scheduler::~Scheduler() {
    auto& all = liveSchedulers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // The hook is shared, so it is cleared only when the last scheduler goes.
    if (all.empty()) Ref::setDestroyHook(nullptr);
}

// Uses the pointer only as a map key and does not read the target, which is being destroyed at
// this point.
void Scheduler::onRefDestroyed(Ref* target) {
    for (Scheduler* scheduler : liveSchedulers())
        scheduler->unscheduleAllForTarget(target);
}

// The paused argument counts only when the record is new. A target that is already paused stays
// paused even if it schedules something with paused set to false.
Scheduler::TargetRecord& Scheduler::record(Ref* target, bool paused) {
    auto it = _targets.find(target);
    if (it != _targets.end()) return it->second;
    target->_knownToScheduler = true;
    TargetRecord& fresh = _targets[target];
    fresh.paused = paused;
    return fresh;
}

// A paused record is kept even when it has no entries, so the pause still applies to whatever the
// target schedules later.
void Scheduler::dropRecordIfEmpty(Ref* target) {
    auto it = _targets.find(target);
    if (it != _targets.end() && it->second.timers.empty() && !it->second.update && !it->second.paused) {
        _targets.erase(it);
    }
}

Scheduler::Timer* Scheduler::findTimer(const Ref* target, SEL_SCHEDULE selector,
                                       const std::string& key) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return nullptr;
    for (Timer* timer : it->second.timers) {
        // Selector timers match by selector alone and keyed timers by key alone, so a lookup of
        // one kind cannot return the other.
        if (selector ? timer->selector == selector : (!timer->selector && timer->key == key)) return timer;
    }
    return nullptr;
}

void Scheduler::addTimer(Callback callback, SEL_SCHEDULE selector, const std::string& key, Ref* target,
                         float interval, unsigned int repeat, float delay, bool paused) {
    if (!target || (!selector && !callback)) return;
    // Negative times become 0.
    const Micros intervalUs = std::max<Micros>(0, secondsToMicros(interval));
    const Micros delayUs = std::max<Micros>(0, secondsToMicros(delay));
    if (Timer* existing = findTimer(target, selector, key)) {
        // Re-arming keeps the timer's place in the order and restarts its count.
        if (!selector) {
            // The old callback is moved out instead of being overwritten, since its destructor
            // could re-enter the scheduler while this timer is half changed.
            _graveyard.push_back(std::move(existing->callback));
            existing->callback = std::move(callback);
        }
        existing->interval = intervalUs;
        existing->delay = delayUs;
        existing->repeat = repeat;
        existing->fires = 0;
        existing->elapsed = 0;
        existing->firstFireDone = false;
        existing->addedStep = _step;
        // When the re-arm comes from the timer's own callback, this tells fire() to leave the
        // fresh counters alone.
        ++existing->generation;
        flushGraveyard();
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->callback = std::move(callback);
    timer->selector = selector;
    if (!selector) timer->key = key;
    timer->interval = intervalUs;
    timer->delay = delayUs;
    timer->repeat = repeat;
    timer->addedStep = _step;
    // The record takes the plain pointer before ownership moves on the next line. The timer lives
    // on the heap, so its address holds when the vector grows.
    record(target, paused).timers.push_back(timer.get());
    _timers.push_back(std::move(timer));
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    addTimer(std::move(callback), nullptr, key, target, interval, repeat, delay, paused);
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, bool paused,
                         const std::string& key) {
    addTimer(std::move(callback), nullptr, key, target, interval, REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    addTimer(nullptr, selector, std::string(), target, interval, repeat, delay, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    addTimer(nullptr, selector, std::string(), target, interval, REPEAT_FOREVER, 0.0f, paused);
}

// Marks the timer and unlinks it from its record, but leaves the object in place, since update()
// may be walking the vector or fire() may be using it. Callers drop the empty record themselves.
void Scheduler::removeTimer(Timer* timer) {
    if (timer->removed) return;
    timer->removed = true;
    _needsCompaction = true;
    auto it = _targets.find(timer->target);
    if (it != _targets.end()) {
        auto& timers = it->second.timers;
        timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end());
    }
    // A callback may own captured objects whose destructors call back into the scheduler: it is destroyed
    // once the bookkeeping is done (and not while it may be running).
    if (_stepDepth == 0) _graveyard.push_back(std::move(timer->callback));
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (Timer* timer = findTimer(target, nullptr, key)) {
        removeTimer(timer);
        dropRecordIfEmpty(target);
        flushGraveyard();
    }
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    // A null selector would make findTimer() search for a keyed timer with an empty key.
    if (!selector) return;
    if (Timer* timer = findTimer(target, selector, std::string())) {
        removeTimer(timer);
        dropRecordIfEmpty(target);
        flushGraveyard();
    }
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return findTimer(target, nullptr, key) != nullptr;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return selector && findTimer(target, selector, std::string()) != nullptr;
}

void Scheduler::scheduleUpdateFunction(Callback callback, Ref* target, int priority, bool paused) {
    if (!target || !callback) return;
    TargetRecord& rec = record(target, paused);
    // A target has at most one update entry; a second request keeps the first callback and
    // priority.
    if (rec.update) return;
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->callback = std::move(callback);
    entry->priority = priority;
    entry->sequence = ++_sequence;
    entry->addedStep = _step;
    rec.update = entry.get();
    // Ascending priority, equal priorities in the order scheduled.
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), priority,
                                [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    // With priorities -1, 0, 0, 5 in the list, a new 0 goes in just before the 5.
    _updates.insert(pos, std::move(entry));
}

// Does not clear the record's pointer to the entry; the caller has to do that or drop the record.
void Scheduler::removeUpdate(UpdateEntry* update) {
    update->removed = true;
    _needsCompaction = true;
    if (_stepDepth == 0) _graveyard.push_back(std::move(update->callback));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto it = _targets.find(target);
    if (it == _targets.end() || !it->second.update) return;
    removeUpdate(it->second.update);
    it->second.update = nullptr;
    dropRecordIfEmpty(target);
    flushGraveyard();
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.update;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    // The record is taken out of the map first, so removeTimer() finds no record and does not
    // erase from the list being walked below.
    const TargetRecord rec = std::move(it->second);
    _targets.erase(it);
    for (Timer* timer : rec.timers)
        removeTimer(timer);
    if (rec.update) removeUpdate(rec.update);
    flushGraveyard();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : _timers)
        removeTimer(timer.get());
    for (auto& update : _updates) {
        if (!update->removed) removeUpdate(update.get());
    }
    // Pause flags are lost here as well, together with the records.
    _targets.clear();
    // During a step the entries must outlive this call, so compaction is left to the end of
    // update().
    if (_stepDepth == 0) compact();
    flushGraveyard();
}

void Scheduler::pauseTarget(Ref* target) {
    // An unknown target gets a record too, so it can be paused before it schedules anything.
    if (target) record(target, true).paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    it->second.paused = false;
    dropRecordIfEmpty(target);
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

std::size_t Scheduler::timerCount() const {
    // Removed timers can stay in the vector until the next compaction, so they are left out of the
    // count.
    return static_cast<std::size_t>(
        std::count_if(_timers.begin(), _timers.end(), [](const auto& t) { return !t->removed; }));
}

void Scheduler::update(Micros dt) {
    // The number goes up before anything runs. An entry added between steps 4 and 5 carries 4 and
    // runs in step 5; one added during step 5 carries 5 and waits for step 6.
    ++_step;
    ++_stepDepth;
    if (_actionManager) _actionManager->update(dt);

    const float dtSeconds = toSeconds(dt);
    // Callbacks may insert into the sorted list, so the loop walks a copy of the pointers. They
    // stay valid because nothing is compacted during a step.
    std::vector<UpdateEntry*> updates;
    updates.reserve(_updates.size());
    for (auto& entry : _updates)
        updates.push_back(entry.get());
    for (UpdateEntry* entry : updates) {
        if (entry->removed || entry->addedStep >= _step || isTargetPaused(entry->target)) continue;
        Ref* target = entry->target;
        // Keeps the target alive if its own callback drops the last other reference.
        target->retain();
        Callback callback = entry->callback;  // the entry may be re-created during the call
        callback(dtSeconds);
        target->release();
    }

    // Timers added during this step are appended and skipped (they count from the next step).
    const std::size_t count = _timers.size();
    // Goes by index because a callback may append timers and make the vector reallocate.
    for (std::size_t i = 0; i < count; ++i)
        fire(*_timers[i], dt);

    // The depth is a counter, so a nested update() leaves compaction to the outermost one.
    if (--_stepDepth == 0 && _needsCompaction) compact();
}

void Scheduler::fire(Timer& timer, Micros dt) {
    if (timer.removed || timer.addedStep >= _step || isTargetPaused(timer.target)) return;
    timer.elapsed += dt;
    // A delay replaces the interval for the first fire only. With a delay of 2 s and an interval
    // of 0.5 s, the fires are due at 2, 2.5 and 3 s; without a delay the first is due after one
    // interval.
    const Micros threshold = (!timer.firstFireDone && timer.delay > 0) ? timer.delay : timer.interval;
    if (timer.elapsed < threshold) return;

    const Micros elapsed = timer.elapsed;
    const std::uint64_t generation = timer.generation;
    Ref* target = timer.target;
    target->retain();
    if (timer.selector) {
        (target->*timer.selector)(toSeconds(elapsed));
    } else {
        Callback callback = timer.callback;  // a re-arm inside the call may replace it
        callback(toSeconds(elapsed));
    }
    // Skipped if the callback removed or re-armed this timer, since the counters then no longer
    // belong to the fire that just ended.
    if (!timer.removed && timer.generation == generation) {
        // The overrun carries into the next interval, up to one interval. With a 100 ms interval,
        // 130 ms elapsed carries 30; 250 ms fires once and carries 100 instead of 150, so missed
        // fires do not pile up.
        timer.elapsed = std::min(elapsed - threshold, timer.interval);
        timer.firstFireDone = true;
        ++timer.fires;
        // With a repeat of 2, the third call brings fires to 3, and 3 > 2 removes the timer.
        if (timer.repeat != REPEAT_FOREVER && timer.fires > timer.repeat) {
            removeTimer(&timer);
            dropRecordIfEmpty(target);
        }
    }
    target->release();
}

// Does nothing during a step. The loop repeats because destroying one batch of callbacks can
// remove entries and fill the graveyard again.
void Scheduler::flushGraveyard() {
    while (_stepDepth == 0 && !_graveyard.empty()) {
        std::vector<Callback> dead;
        dead.swap(_graveyard);  // destroyed here; what their destructors remove lands in a fresh graveyard
    }
}

// Must not run while update() is walking the entries. Callbacks are moved out first, so erasing
// the entries runs no captured destructor while the vectors are being changed.
void Scheduler::compact() {
    for (auto& timer : _timers) {
        if (timer->removed && timer->callback) _graveyard.push_back(std::move(timer->callback));
    }
    for (auto& update : _updates) {
        if (update->removed && update->callback) _graveyard.push_back(std::move(update->callback));
    }
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const auto& t) { return t->removed; }),
                  _timers.end());
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](const auto& u) { return u->removed; }),
                   _updates.end());
    // Cleared before the flush, because destructors run there may remove more entries and set it
    // again.
    _needsCompaction = false;
    flushGraveyard();
}

}  // namespace engine
