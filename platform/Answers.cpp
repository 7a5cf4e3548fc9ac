/*
 * Records calls and delivers answers through the main thread's queue. An answer is either held or
 * sent at once, and a held one takes the same sending path when released. Posted steps keep only a
 * weak reference to the queue's token, so they do nothing once the queue is gone.
 */
#include "platform/Answers.h"

#include "engine/base/MainThread.h"

namespace platform {

namespace {

// Each delivery step re-posts once per remaining frame, since a frame delivers only what was queued
// before its main-thread step began.
void postAfter(int frames, std::function<void()> fn, std::weak_ptr<bool> alive) {
    engine::MainThread::post([frames, fn = std::move(fn), alive]() mutable {
        if (alive.expired()) return;
        if (frames > 1) {
            // With a delay of 3, the steps run with 3, 2 and 1 frames, and the third calls the
            // function.
            postAfter(frames - 1, std::move(fn), alive);
        } else {
            fn();
        }
    });
}

}  // namespace

std::string Call::text() const {
    std::string out = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i)
        out += (i ? ", " : "") + args[i];
    return out + ")";
}

void CallLog::add(std::string name, std::vector<std::string> args) {
    _calls.push_back({std::move(name), std::move(args)});
}

std::vector<std::string> CallLog::names() const {
    std::vector<std::string> out;
    for (const Call& call : _calls)
        out.push_back(call.name);
    return out;
}

AnswerQueue::AnswerQueue() : _alive(std::make_shared<bool>(true)) {}

// Destroying the token's only lasting owner is what cancels posted answers; held ones go with the
// deque.
AnswerQueue::~AnswerQueue() = default;

void AnswerQueue::answer(std::function<void()> fn) {
    if (_manual) {
        _held.push_back(std::move(fn));
    } else {
        send(std::move(fn));
    }
}

// The delay is read here, so a held answer gets the one in force at its release.
void AnswerQueue::send(std::function<void()> fn) {
    postAfter(_delayFrames, std::move(fn), _alive);
}

void AnswerQueue::releaseHeld() {
    while (!_held.empty())
        releaseNext();
}

void AnswerQueue::releaseNext() {
    if (_held.empty()) return;
    send(std::move(_held.front()));
    _held.pop_front();
}

}  // namespace platform
