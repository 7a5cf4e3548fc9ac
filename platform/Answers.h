// What every desktop stand-in shares: the log of calls made to it, and the queue that hands its
// answers to the game on the main thread, a number of frames later or when the test releases them.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Call {
    std::string name;
    std::vector<std::string> args;
    // "name(arg1, arg2)" for failure messages.
    std::string text() const;
};

class CallLog {
public:
    void add(std::string name, std::vector<std::string> args = {});
    const std::vector<Call>& calls() const { return _calls; }
    std::vector<std::string> names() const;
    void clear() { _calls.clear(); }

private:
    std::vector<Call> _calls;
};

class AnswerQueue {
public:
    AnswerQueue();
    // Answers not yet delivered are dropped.
    ~AnswerQueue();
    AnswerQueue(const AnswerQueue&) = delete;
    AnswerQueue& operator=(const AnswerQueue&) = delete;

    // Frames until an automatic answer arrives (at that frame's main-thread step); at least 1.
    void setDelayFrames(int frames) { _delayFrames = frames < 1 ? 1 : frames; }
    int getDelayFrames() const { return _delayFrames; }
    // While manual, automatic answers are held until released.
    void setManual(bool manual) { _manual = manual; }
    bool isManual() const { return _manual; }

    // Schedules an automatic answer (or holds it while manual).
    void answer(std::function<void()> fn);
    // Schedules an answer the test gives itself, manual or not.
    void send(std::function<void()> fn);
    std::size_t heldCount() const { return _held.size(); }
    // Schedules the held answers, oldest first.
    void releaseHeld();
    void releaseNext();

private:
    std::shared_ptr<bool> _alive;
    std::deque<std::function<void()>> _held;
    int _delayFrames = 1;
    bool _manual = false;
};

}  // namespace platform
