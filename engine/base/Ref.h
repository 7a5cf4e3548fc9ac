// Intrusive reference counting for every engine object the scene graph, caches and containers share.
// A Ref owns nothing but its count; in builds without NDEBUG it is also tracked for leak checks.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class Ref {
public:
    void retain();
    // Deletes the object when the count reaches zero.
    void release();
    // Puts one pending release into the autorelease pool; returns this.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    // Objects constructed and not yet destroyed (0 in NDEBUG builds, where nothing is tracked).
    static std::size_t liveCount();
    // "TypeName xCount" lines of the live objects, for failure messages.
    static std::string liveObjects();

    virtual ~Ref();

protected:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    friend class Scheduler;
    // Called from ~Ref for objects the scheduler has seen as targets, so a dead target is never called.
    using DestroyHook = void (*)(Ref*);
    static void setDestroyHook(DestroyHook hook);

    unsigned int _referenceCount = 1;
    bool _knownToScheduler = false;
};

}  // namespace engine
