/*
 * Runs the engine's frame loop and owns the scenes and services it drives. In this order, tick
 * advances the scheduler, delivers queued main-thread tasks, applies a scene change, visits and
 * renders the running scene, and drains the autorelease pool. Scene requests only park a retained
 * scene in _nextScene, so a scene is not swapped out in the middle of its own update. Touches
 * bypass the frame and are dispatched at once. Teardown releases the scenes first, then runs the
 * destroy hooks, then deletes the services the nodes relied on.
 */
#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AffineTransform.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThread.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {
Director* g_director = nullptr;
}  // namespace

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

void Director::destroyInstance() {
    // The pointer is cleared only after the destructor, so nodes calling getInstance while they
    // are destroyed reach this director and do not create a second one.
    delete g_director;
    g_director = nullptr;
}

Director::Director()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()),
      _renderer(new Renderer()) {
    _scheduler->setActionManager(_actionManager);
}

Director::~Director() {
    // Nodes reach the director's parts while they are destroyed, so the parts go last; queued tasks (which
    // may hold nodes) go first, since no frame will deliver them now.
    g_director = this;
    MainThread::clear();
    for (auto& [id, touch] : _touches)
        touch->release();
    _touches.clear();
    Scene* running = _runningScene;
    Scene* next = _nextScene;
    // Cleared before the releases, so code run by a dying scene reads no running scene rather than
    // a half-destroyed one.
    _runningScene = _nextScene = nullptr;
    if (running) running->release();
    if (next) next->release();
    if (_openGLView) _openGLView->release();
    _openGLView = nullptr;
    // Objects waiting in the pool are destroyed here, while the dispatcher, action manager and
    // scheduler still exist.
    AutoreleasePool::drain();
    _eventDispatcher->removeAllEventListeners();
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    AutoreleasePool::drain();
    // After the nodes: one that asks for a service while it is destroyed must not make it anew.
    for (auto& hook : _destroyHooks)
        hook();
    _destroyHooks.clear();
    delete _renderer;
    _scheduler->setActionManager(nullptr);
    delete _actionManager;
    delete _eventDispatcher;
    delete _scheduler;
}

// --- Scenes

void Director::setNextScene(Scene* scene) {
    // Null does not cancel a pending request, and repeating the pending scene must not retain it
    // twice.
    if (!scene || scene == _nextScene) return;
    scene->retain();
    // A superseded request is dropped without ever entering.
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

void Director::runWithScene(Scene* scene) {
    setNextScene(scene);
}

void Director::replaceScene(Scene* scene) {
    setNextScene(scene);
}

void Director::applyPlainScene(Scene* scene) {
    Scene* old = _runningScene;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    _runningScene = scene;  // takes over the pending reference
    // Autorelease leaves the old scene's reference in place until the pool drains at the end of
    // tick, so it outlives the new scene's onEnter.
    if (old) old->autorelease();
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::applySceneChange() {
    if (auto* transition = dynamic_cast<TransitionScene*>(_runningScene)) {
        if (!transition->isFinished()) return;  // a request waits for the running transition
        Scene* in = transition->getInScene();
        Scene* out = transition->getOutScene();
        // This reference becomes the one _runningScene holds; without it the in-scene could be
        // destroyed together with the transition.
        in->retain();
        transition->onExit();
        if (out) out->cleanup();
        transition->cleanup();
        _runningScene = in;
        transition->autorelease();
    }
    if (!_nextScene) return;
    Scene* next = _nextScene;
    // Cleared before any scene callback, so a replaceScene made in onEnter stays pending for the
    // next frame.
    _nextScene = nullptr;
    auto* transition = dynamic_cast<TransitionScene*>(next);
    if (transition && transition->getInScene() == nullptr) {
        next->release();
        return;
    }
    if (transition && !_runningScene) {
        // Nothing to transition from: the in-scene runs as a plain scene.
        Scene* in = transition->getInScene();
        in->retain();
        transition->autorelease();
        applyPlainScene(in);
        return;
    }
    if (transition) {
        transition->setOutScene(_runningScene);
        Scene* out = _runningScene;
        _runningScene = transition;
        out->release();  // the transition holds the out-scene now
        transition->onEnter();
        return;
    }
    applyPlainScene(next);
}

// --- The frame

void Director::tick(Micros dt) {
    // A virtual clock moves by the full dt even while stopped or ended, and before dt is zeroed or
    // clamped below.
    if (Clock::isVirtual()) Clock::advance(dt);
    if (_animationStopped || _ended) return;
    if (_firstFrameAfterStart) {
        dt = 0;  // time spent stopped never reaches the scheduler
        _firstFrameAfterStart = false;
    }
    if (dt < 0) dt = 0;

    if (!_paused) _scheduler->update(dt);
    MainThread::deliver();
    // Comes after the scheduler and the queue, so a scene requested in either is visited this same
    // frame unless a transition is still running.
    applySceneChange();
    if (_runningScene) _runningScene->visit(_renderer, AffineTransform::IDENTITY, 0);
    _renderer->render();
    AutoreleasePool::drain();
    ++_totalFrames;
}

void Director::stopAnimation() {
    _animationStopped = true;
}

void Director::startAnimation() {
    if (!_animationStopped) return;
    _animationStopped = false;
    _firstFrameAfterStart = true;
}

void Director::pause() {
    _paused = true;
}

void Director::resume() {
    _paused = false;
}

void Director::end() {
    _ended = true;
}

// --- Input

void Director::injectTouch(TouchPhase phase, int id, const Vec2& location) {
    auto it = _touches.find(id);
    Touch* touch = nullptr;
    if (phase == TouchPhase::BEGAN) {
        if (it != _touches.end()) return;
        touch = new Touch();
        touch->setTouchInfo(id, location);
        _touches.emplace(id, touch);
    } else {
        if (it == _touches.end()) return;
        touch = it->second;
        touch->moveTo(location);
    }
    // Held across the dispatch, since a handler may inject an ended phase for the same id and drop
    // the map's reference.
    touch->retain();
    EventTouch event;
    event.setEventCode(phase);
    event.setTouches({touch});
    _eventDispatcher->dispatchEvent(&event);
    if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) {
        auto done = _touches.find(id);
        // A handler may have ended this id and begun it again; the entry is then a different touch
        // and stays.
        if (done != _touches.end() && done->second == touch) {
            _touches.erase(done);
            touch->release();
        }
    }
    touch->release();
}

// --- Metrics

void Director::setOpenGLView(GLView* view) {
    if (view == _openGLView) return;
    if (view) view->retain();
    if (_openGLView) _openGLView->release();
    _openGLView = view;
}

Size Director::getWinSize() const {
    return _openGLView ? _openGLView->getDesignResolutionSize()
                       : Size(GLView::DESIGN_WIDTH, GLView::DESIGN_HEIGHT);
}

Size Director::getWinSizeInPixels() const {
    // At factor 2, 640 × 1136 points give 1280 × 2272 pixels.
    return getWinSize() * _contentScaleFactor;
}

}  // namespace engine
