/*
 * Builds a scene sized to the window and placed by its lower-left corner, with a default camera
 * added as a child at the lowest z.
 */
#include "engine/scene/Scene.h"

#include <climits>
#include <new>

#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Below anything the game adds, so the camera stays the first child.
constexpr int kCameraLocalZOrder = INT_MIN;
}  // namespace

Scene* Scene::create() {
    auto* scene = new (std::nothrow) Scene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ZERO);
    _defaultCamera = Camera::create();
    // A scene without a camera counts as failed, so create() deletes it and returns null.
    if (!_defaultCamera) return false;
    addChild(_defaultCamera, kCameraLocalZOrder);
    return true;
}

}  // namespace engine
