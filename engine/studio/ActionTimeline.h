// A layout file's timeline run as an action: it counts frames at 60 per second times its speed over a
// play range and calls back at frame events and at the range's last frame. It changes no node
// property. Owns its animation table and event frames; callbacks are the caller's.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Vector.h"

namespace engine {
class Node;
}

namespace engine::studio {

class Frame : public Ref {
public:
    int getFrameIndex() const { return _frameIndex; }
    // The node the frame acts on while it is being delivered.
    Node* getNode() const { return _node; }

protected:
    Frame() = default;
    friend class ActionTimeline;

    int _frameIndex = 0;
    Node* _node = nullptr;
};

class EventFrame : public Frame {
public:
    static EventFrame* create(int frameIndex, const std::string& event, const std::string& nodeName);
    const std::string& getEvent() const { return _event; }
    // Empty: the node the timeline runs on.
    const std::string& getNodeName() const { return _nodeName; }

private:
    EventFrame() = default;

    std::string _event;
    std::string _nodeName;
};

struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

class ActionTimeline : public Action {
public:
    static constexpr float kFramesPerSecond = 60;

    static ActionTimeline* create();

    // Plays start..duration.
    void gotoFrameAndPlay(int startIndex, bool loop = true);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    void gotoFrameAndPause(int frameIndex);
    // An unknown name does nothing.
    void play(const std::string& animationName, bool loop);
    void pause();
    void resume();
    bool isPlaying() const { return _playing; }

    int getCurrentFrame() const { return _currentFrame; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    // The last frame index.
    int getDuration() const { return _duration; }
    void setDuration(int duration) { _duration = duration; }
    void setTimeSpeed(float speed) { _speed = speed; }
    float getTimeSpeed() const { return _speed; }

    void addAnimationInfo(const AnimationInfo& info) { _animations[info.name] = info; }
    bool IsAnimationInfoExists(const std::string& name) const { return _animations.count(name) != 0; }
    // An empty info for an unknown name.
    AnimationInfo getAnimationInfo(const std::string& name) const;
    void addEventFrame(EventFrame* frame);

    void setLastFrameCallFunc(std::function<void()> callback) { _lastFrameCallback = std::move(callback); }
    void clearLastFrameCallFunc() { _lastFrameCallback = nullptr; }
    void setFrameEventCallFunc(std::function<void(Frame*)> callback) {
        _frameEventCallback = std::move(callback);
    }
    void clearFrameEventCallFunc() { _frameEventCallback = nullptr; }

    // The same frames, animations, duration and speed; no callbacks; not playing.
    ActionTimeline* clone() const;

    void step(Micros dt) override;
    bool isDone() const override { return false; }

protected:
    ActionTimeline() = default;

private:
    // Delivers frame k's events and, at the range's end, the last-frame call; false when a callback
    // stopped the timeline or took its target away.
    bool enterFrame(int k);
    bool stillRunning(Node* target) const;

    std::map<std::string, AnimationInfo> _animations;
    Vector<EventFrame*> _eventFrames;
    std::function<void()> _lastFrameCallback;
    std::function<void(Frame*)> _frameEventCallback;
    int _duration = 0;
    float _speed = 1;
    int _startFrame = 0;
    int _endFrame = 0;
    int _currentFrame = 0;
    bool _playing = false;
    bool _loop = false;
    // The next step enters the range's first frame itself.
    bool _enterStart = false;
    Micros _elapsed = 0;
    // Bumped by every goto/play, so a callback that restarts the timeline ends the running step.
    unsigned _playSerial = 0;
};

}  // namespace engine::studio
