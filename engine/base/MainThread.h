// The queue through which other threads (HTTP worker, platform stand-ins) hand work to the main thread.
// The director delivers it once a frame; a task is never run inside the call that posted it.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

class MainThread {
public:
    // Thread-safe; any thread may post.
    static void post(std::function<void()> task);

    // Runs, first in first out, the tasks queued when the call began; tasks they post wait for the
    // next call. Main thread only (the director's frame step 2).
    static void deliver();

    static std::size_t pendingCount();
    // Drops every queued task without running it (tests between cases).
    static void clear();
};

}  // namespace engine
