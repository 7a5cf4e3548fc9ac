/*
 * Builds the camera node, names it before handing it over and leaves it to the autorelease pool;
 * null when init fails.
 */
#include "engine/scene/Camera.h"

#include <new>

namespace engine {

Camera* Camera::create() {
    auto* camera = new (std::nothrow) Camera();
    if (camera && camera->init()) {
        camera->setName(DEFAULT_CAMERA_NAME);
        camera->autorelease();
        return camera;
    }
    delete camera;
    return nullptr;
}

}  // namespace engine
