// The built-in first child of every scene ("__DefaultCamera"). It draws nothing and takes no touches.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Camera : public Node {
public:
    static constexpr const char* DEFAULT_CAMERA_NAME = "__DefaultCamera";

    static Camera* create();
};

}  // namespace engine
