/*
 * Runs HTTP transfers on one thread started by the first job: enqueue adds work under _mutex, and
 * run takes it, hands it to the transport and sleeps until an answer or a cancel arrives. The
 * running exchange's flag and Pending are published in members so that the destructor can reach
 * them. A counter shared by all workers goes up on enqueue and comes down once for a job, whether
 * it finishes, is cancelled or is dropped.
 */
#include "engine/network/TransferWorker.h"

#include <utility>

namespace engine::network {

namespace {
std::atomic<int> s_unfinished{0};
}  // namespace

int TransferWorker::unfinished() {
    return s_unfinished.load();
}

TransferWorker::~TransferWorker() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        s_unfinished -= static_cast<int>(_jobs.size());
        _jobs.clear();
        if (_currentCancel) _currentCancel->store(true);
        if (_currentPending) {
            // The waiter reads the cancel flag under this mutex. Taking it here keeps the notify
            // from falling between that check and the sleep, which would leave the join below
            // waiting.
            std::lock_guard<std::mutex> pendingLock(_currentPending->mutex);
            _currentPending->ready.notify_all();
        }
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void TransferWorker::enqueue(std::shared_ptr<HttpTransport> transport, HttpTransfer transfer, Finish finish) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stopping) return;
    ++s_unfinished;
    _jobs.push_back(Job{std::move(transport), std::move(transfer), std::move(finish)});
    if (!_thread.joinable()) _thread = std::thread([this] { run(); });
    _wake.notify_one();
}

void TransferWorker::run() {
    for (;;) {
        Job job;
        std::shared_ptr<Pending> pending = std::make_shared<Pending>();
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
            // Published under the same lock as the pop, so the destructor finds a job either in
            // the queue or as the current one.
            _currentCancel = cancel;
            _currentPending = pending;
        }
        job.transfer.cancelled = cancel;
        job.transport->start(job.transfer, [pending](HttpResult result) {
            std::lock_guard<std::mutex> lock(pending->mutex);
            pending->result = std::move(result);
            pending->done = true;
            pending->ready.notify_all();
        });
        HttpResult result;
        {
            std::unique_lock<std::mutex> lock(pending->mutex);
            pending->ready.wait(lock, [&] { return pending->done || cancel->load(); });
            if (!pending->done) {  // cancelled while a held transport still works on it
                --s_unfinished;
                return;
            }
            result = std::move(pending->result);
        }
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _currentCancel.reset();
            _currentPending.reset();
            if (_stopping) {
                --s_unfinished;
                return;
            }
        }
        // Called with no lock held, so finish may enqueue another transfer here.
        job.finish(std::move(result));
        --s_unfinished;
    }
}

}  // namespace engine::network
