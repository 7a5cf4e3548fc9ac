/*
 * Keeps two scenes going while one replaces the other, and passes enter, exit and draw calls to
 * them by hand. Event dispatch is off from onEnter() to onExit(), so neither scene gets input
 * halfway through. finish() leaves the scenes in their final state and raises a flag; the exit
 * calls come later, through onExit().
 */
#include "engine/scene/TransitionScene.h"

#include <new>

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    auto* transition = new (std::nothrow) TransitionScene();
    if (transition && transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    // A transition to itself would retain itself and never be freed.
    if (!scene || scene == this || !Scene::init()) return false;
    _duration = duration;
    scene->retain();
    _inScene = scene;
    return true;
}

TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

void TransitionScene::setOutScene(Scene* scene) {
    // The new scene is retained before the old one is released, so setting the same scene again
    // cannot destroy it.
    if (scene) scene->retain();
    if (_outScene) _outScene->release();
    _outScene = scene;
}

void TransitionScene::sceneOrder() {
    _isInSceneOnTop = true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _eventDispatcher->setEnabled(false);
    sceneOrder();
    if (_outScene) _outScene->onExitTransitionDidStart();
    // There is no null check here because initWithDuration() refuses a null in-scene; the
    // out-scene may be missing.
    _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    _eventDispatcher->setEnabled(true);
    if (_outScene) _outScene->onExit();
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
}

void TransitionScene::finish() {
    for (Scene* scene : {_inScene, _outScene}) {
        if (!scene) continue;
        scene->setPosition(Vec2::ZERO);
        scene->setScale(1.0f);
        scene->setRotation(0.0f);
    }
    _inScene->setVisible(true);
    if (_outScene) _outScene->setVisible(false);
    // Only a flag is set, so a subclass can call this from an action callback while its own
    // actions are still running.
    _finished = true;
}

void TransitionScene::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    // The scene visited second ends up on top.
    Scene* first = _isInSceneOnTop ? _outScene : _inScene;
    Scene* second = _isInSceneOnTop ? _inScene : _outScene;
    // Each scene is drawn with its own transform, not the transition's.
    if (first) first->visit(renderer, AffineTransform::IDENTITY, flags);
    if (second) second->visit(renderer, AffineTransform::IDENTITY, flags);
}

void TransitionScene::appendDrawOrder(std::vector<Node*>& out) {
    Scene::appendDrawOrder(out);
    // This choice must match the one in draw(), or the reported order would differ from what is
    // seen.
    Scene* first = _isInSceneOnTop ? _outScene : _inScene;
    Scene* second = _isInSceneOnTop ? _inScene : _outScene;
    if (first) appendDrawOrderOf(first, out);
    if (second) appendDrawOrderOf(second, out);
}

}  // namespace engine
