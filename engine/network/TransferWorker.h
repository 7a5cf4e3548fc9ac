// One worker thread that runs HTTP exchanges one at a time in the order they were queued. It owns the
// thread and the queue; destroying it cancels the running exchange, drops the queued ones and joins.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/network/HttpTransport.h"

namespace engine::network {

class TransferWorker {
public:
    // Runs on the worker thread with the exchange's result; not called for dropped exchanges.
    using Finish = std::function<void(HttpResult&&)>;

    TransferWorker() = default;
    ~TransferWorker();
    TransferWorker(const TransferWorker&) = delete;
    TransferWorker& operator=(const TransferWorker&) = delete;

    void enqueue(std::shared_ptr<HttpTransport> transport, HttpTransfer transfer, Finish finish);

    // Exchanges of every worker queued or running whose `finish` has not returned yet: once it is 0,
    // every result is on its way to the main thread. A host that steps time itself waits for it.
    static int unfinished();

private:
    struct Job {
        std::shared_ptr<HttpTransport> transport;
        HttpTransfer transfer;
        Finish finish;
    };
    // What the worker and a transport's `done` share; it outlives the worker when a transport answers
    // after the worker gave up waiting.
    struct Pending {
        std::mutex mutex;
        std::condition_variable ready;
        bool done = false;
        HttpResult result;
    };

    void run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::shared_ptr<std::atomic<bool>> _currentCancel;
    std::shared_ptr<Pending> _currentPending;
    std::thread _thread;
};

}  // namespace engine::network
