/*
 * Turns elapsed microseconds into frame numbers and delivers each frame passed, in order, to the
 * callbacks. gotoFrameAndPlay sets the range and restarts the clock; step works out the frame
 * reached and calls enterFrame for each index since the last one. A callback may pause, restart or
 * detach the timeline, so enterFrame checks _playing, _playSerial and _target after each call and
 * its false result ends the step.
 */
#include "engine/studio/ActionTimeline.h"

#include <cmath>
#include <new>

#include "engine/render/Factory.h"
#include "engine/scene/Node.h"

namespace engine::studio {

namespace {

constexpr double kMicrosPerSecond = 1e6;
// A step never loops more often than this, however large its dt against a tiny range.
constexpr int kMaxLoopsPerStep = 1000;

// Searches depth first, testing a node before its children, so the first match in that order wins
// when names repeat.
Node* findByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren()) {
        if (Node* found = findByName(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

EventFrame* EventFrame::create(int frameIndex, const std::string& event, const std::string& nodeName) {
    return finishCreate(new (std::nothrow) EventFrame(), [&](EventFrame* f) {
        f->_frameIndex = frameIndex;
        f->_event = event;
        f->_nodeName = nodeName;
        return true;
    });
}

ActionTimeline* ActionTimeline::create() {
    return finishCreate(new (std::nothrow) ActionTimeline(), [](ActionTimeline*) { return true; });
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) {
    gotoFrameAndPlay(startIndex, _duration, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    _startFrame = startIndex;
    // A range never runs backwards: start 30 with end 10 plays frame 30 alone.
    _endFrame = endIndex < startIndex ? startIndex : endIndex;
    _currentFrame = startIndex;
    _loop = loop;
    _playing = true;
    _enterStart = true;
    _elapsed = 0;
    ++_playSerial;
}

void ActionTimeline::gotoFrameAndPause(int frameIndex) {
    // Only the counter moves; the events of this frame are not delivered.
    _currentFrame = frameIndex;
    _playing = false;
    ++_playSerial;
}

void ActionTimeline::play(const std::string& animationName, bool loop) {
    auto found = _animations.find(animationName);
    if (found == _animations.end()) return;
    gotoFrameAndPlay(found->second.startIndex, found->second.endIndex, loop);
}

void ActionTimeline::pause() {
    _playing = false;
}

void ActionTimeline::resume() {
    _playing = true;
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const {
    auto found = _animations.find(name);
    return found == _animations.end() ? AnimationInfo() : found->second;
}

void ActionTimeline::addEventFrame(EventFrame* frame) {
    if (frame) _eventFrames.pushBack(frame);
}

ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = create();
    if (!copy) return nullptr;
    copy->_animations = _animations;
    // The list holds pointers, so the copy shares its event frames with the original instead of
    // duplicating them.
    copy->_eventFrames = _eventFrames;
    copy->_duration = _duration;
    copy->_speed = _speed;
    return copy;
}

bool ActionTimeline::stillRunning(Node* target) const {
    return _target == target && target != nullptr;
}

bool ActionTimeline::enterFrame(int k) {
    Node* target = _target;
    const unsigned serial = _playSerial;
    for (EventFrame* frame : _eventFrames) {
        if (frame->getFrameIndex() != k) continue;
        if (_frameEventCallback) {
            // The name is looked up at each delivery, so the node is null when nothing under the
            // target has that name.
            frame->_node = frame->getNodeName().empty() ? target : findByName(target, frame->getNodeName());
            // The call goes through a copy because a callback may clear or replace the member,
            // destroying the function while it runs.
            const auto callback = _frameEventCallback;
            callback(frame);
            frame->_node = nullptr;
            // The serial catches a restart from inside the callback, which leaves _playing true
            // and the target unchanged.
            if (!stillRunning(target) || serial != _playSerial || !_playing) return false;
        }
    }
    if (k == _endFrame && _lastFrameCallback) {
        const auto callback = _lastFrameCallback;
        callback();
        if (!stillRunning(target) || serial != _playSerial || !_playing) return false;
    }
    return true;
}

void ActionTimeline::step(Micros dt) {
    if (!_playing || !_target) return;
    // Frames fire with the target and this timeline alive, whatever the callbacks remove.
    Node* target = _target;
    target->retain();
    retain();
    // At speed 1 this is 60 / 1,000,000 = 0.00006 frames per microsecond, so a range of 0 to 60
    // lasts 1,000,000 microseconds.
    const double framesPerMicro = double(kFramesPerSecond) * _speed / kMicrosPerSecond;
    const double rangeMicros = framesPerMicro > 0 ? double(_endFrame - _startFrame) / framesPerMicro : 0;
    int from = _enterStart ? _startFrame : _currentFrame + 1;
    _enterStart = false;
    _elapsed += dt;
    for (int loops = 0; loops < kMaxLoopsPerStep; ++loops) {
        const double reached = std::floor(double(_elapsed) * framesPerMicro);
        // The comparison is made in double, so a very large elapsed time is clamped to the end
        // before any conversion to int. For a range of 10 to 40 at speed 1, 260,000 microseconds
        // reach 15.6, floored to 15, which is frame 25.
        const int frame = reached >= double(_endFrame - _startFrame) ? _endFrame : _startFrame + int(reached);
        bool running = true;
        // A long dt skips nothing: the frames between the last one delivered and the one reached
        // are entered one by one.
        for (int k = from; k <= frame && running; ++k) {
            _currentFrame = k;
            running = enterFrame(k);
        }
        if (!running) break;
        if (frame < _endFrame) break;
        if (!_loop) {
            _playing = false;
            break;
        }
        if (rangeMicros <= 0) {
            // A zero-length loop fires once per step.
            _elapsed = 0;
            _enterStart = true;
            break;
        }
        // Time past the end carries over into the next round: 1,100,000 microseconds on a range of
        // 1,000,000 leave 100,000, and delivery resumes at the start frame within this same step.
        _elapsed -= Micros(std::llround(rangeMicros));
        if (_elapsed < 0) _elapsed = 0;
        from = _startFrame;
    }
    // This may destroy the timeline, so no member may be used after it; target is a local for that
    // reason.
    release();
    target->release();
}

}  // namespace engine::studio
