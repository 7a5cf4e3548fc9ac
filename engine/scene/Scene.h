// The root of what the director shows: window-sized, anchored at its lower-left corner, with the
// built-in camera as its first child, so the first node the game adds is child 1.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Camera;

class Scene : public Node {
public:
    Scene() = default;
    static Scene* create();
    bool init() override;

    Camera* getDefaultCamera() const { return _defaultCamera; }

protected:
    Camera* _defaultCamera = nullptr;
};

}  // namespace engine
