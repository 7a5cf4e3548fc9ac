// The one pool of pending releases; the director drains it at the end of every frame.
// It owns one reference per entry, given up in the order the entries were added.
#pragma once

#include <cstddef>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static void add(Ref* object);
    // Releases every pending entry once, oldest first, including entries added by destructors during
    // the drain, until the pool is empty.
    static void drain();
    static std::size_t pendingCount();
};

}  // namespace engine
