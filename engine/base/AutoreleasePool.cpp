#include "engine/base/AutoreleasePool.h"

#include <vector>

#include "engine/base/Ref.h"

namespace engine {

namespace {
std::vector<Ref*>& pending() {
    static auto* entries = new std::vector<Ref*>();  // never destroyed: objects may be released at exit
    return *entries;
}
}  // namespace

void AutoreleasePool::add(Ref* object) {
    if (object) pending().push_back(object);
}

void AutoreleasePool::drain() {
    auto& entries = pending();
    // Destructors may autorelease more objects; those are drained in the same call.
    while (!entries.empty()) {
        std::vector<Ref*> batch;
        batch.swap(entries);
        for (Ref* object : batch)
            object->release();
    }
}

std::size_t AutoreleasePool::pendingCount() {
    return pending().size();
}

}  // namespace engine
