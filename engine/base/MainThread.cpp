/*
 * Collects tasks in a mutex-guarded queue and runs them in batches. The queue is swapped out under
 * the lock and worked on outside it, so tasks can post without deadlocking.
 */
#include "engine/base/MainThread.h"

#include <deque>
#include <mutex>
#include <utility>

namespace engine {

namespace {
std::mutex& queueMutex() {
    static std::mutex m;
    return m;
}
std::deque<std::function<void()>>& queue() {
    static std::deque<std::function<void()>> q;
    return q;
}
}  // namespace

void MainThread::post(std::function<void()> task) {
    // Calling an empty function would throw in deliver(), so it is dropped here.
    if (!task) return;
    std::lock_guard<std::mutex> lock(queueMutex());
    queue().push_back(std::move(task));
}

void MainThread::deliver() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        batch.swap(queue());
    }
    for (auto& task : batch)
        task();
}

std::size_t MainThread::pendingCount() {
    std::lock_guard<std::mutex> lock(queueMutex());
    return queue().size();
}

void MainThread::clear() {
    // Declared outside the locked block, so the tasks' captured objects are destroyed after the
    // unlock and may post again.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        dropped.swap(queue());
    }
}

}  // namespace engine
