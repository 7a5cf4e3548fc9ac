/*
 * Counts references and deletes an object when its last one is released. Builds without NDEBUG
 * also keep the addresses of live objects, without owning them, to count and name leaks.
 */
#include "engine/base/Ref.h"

#include <cxxabi.h>

#include <cassert>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>
#include <unordered_set>

#include "engine/base/AutoreleasePool.h"

namespace engine {

namespace {
void (*g_destroyHook)(Ref*) = nullptr;

#ifndef NDEBUG
std::unordered_set<const Ref*>& liveSet() {
    static auto* set = new std::unordered_set<const Ref*>();  // never destroyed: Refs may die at exit
    return *set;
}
#endif

std::string demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}
}  // namespace

Ref::Ref() {
#ifndef NDEBUG
    liveSet().insert(this);
#endif
}

Ref::~Ref() {
    // Derived parts are already gone here, so the hook can use the pointer as an identity but not
    // as the full object.
    if (_knownToScheduler && g_destroyHook) g_destroyHook(this);
#ifndef NDEBUG
    liveSet().erase(this);
#endif
}

void Ref::retain() {
    assert(_referenceCount > 0 && "retain of a destroyed object");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "release of a destroyed object");
    // The object may no longer exist after this line, so nothing may touch its members.
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    // The count does not change now: the pool takes over one of the caller's references and
    // releases it on drain.
    AutoreleasePool::add(this);
    return this;
}

std::size_t Ref::liveCount() {
#ifndef NDEBUG
    return liveSet().size();
#else
    return 0;
#endif
}

std::string Ref::liveObjects() {
    std::string text;
#ifndef NDEBUG
    std::map<std::string, std::size_t> counts;
    // Groups by dynamic type; the map sorts the lines by name, which keeps messages stable.
    for (const Ref* ref : liveSet())
        ++counts[demangle(typeid(*ref).name())];
    for (const auto& [name, count] : counts) {
        text += name + " x" + std::to_string(count) + "\n";
    }
#endif
    return text;
}

void Ref::setDestroyHook(DestroyHook hook) {
    g_destroyHook = hook;
}

}  // namespace engine
