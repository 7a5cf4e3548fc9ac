// A scene that shows the change from the running scene (out) to a new one (in). It retains both scenes;
// neither is its child, so while it runs the running scene has no second child.
#pragma once

#include "engine/scene/Scene.h"

namespace engine {

class ActionInterval;

class TransitionScene : public Scene {
public:
    TransitionScene() = default;
    static TransitionScene* create(float duration, Scene* scene);
    // False for a null scene.
    virtual bool initWithDuration(float duration, Scene* scene);

    // Scene enter, touch dispatch off, sceneOrder(), out-scene exit starts, in-scene enters.
    void onEnter() override;
    // Touch dispatch on, out-scene exits, in-scene's enter transition finishes.
    void onExit() override;
    void cleanup() override;
    // Resets both scenes' position, scale and rotation, shows the in-scene, hides the out-scene and marks
    // the transition done; the director completes it at step 3 of the same frame.
    virtual void finish();
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    bool isFinished() const { return _finished; }

    ~TransitionScene() override;

protected:
    // Sets which scene draws on top; by default the in-scene.
    virtual void sceneOrder();
    void appendDrawOrder(std::vector<Node*>& out) override;

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0;
    bool _isInSceneOnTop = true;
    bool _finished = false;

private:
    friend class Director;
    void setOutScene(Scene* scene);
};

// Mixed into transitions whose movement can be eased.
class TransitionEaseScene {
public:
    virtual ~TransitionEaseScene() = default;
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) = 0;
};

}  // namespace engine
