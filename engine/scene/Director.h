// Runs the frame: scheduler (actions, updates, timers), main-thread queue, scene change, visit, pool
// drain. It owns the scheduler, action manager, event dispatcher, renderer, GL view, the running and
// pending scenes and the touches that are down.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/event/Touch.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

class Director {
public:
    enum class Projection { _2D, _3D, DEFAULT };

    static Director* getInstance();
    // Releases the scenes and everything the director owns (tests reset the engine between cases).
    static void destroyInstance();

    // --- Scenes. Both only record the scene as pending; it is applied at frame step 3, the last
    // request before step 3 winning.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }

    // --- The frame. The desktop host calls it with measured time, tests on a virtual clock.
    void tick(Micros dt);
    std::uint64_t getTotalFrames() const { return _totalFrames; }

    // While stopped, tick only advances a virtual clock; the first frame after start runs with dt 0.
    void stopAnimation();
    void startAnimation();
    bool isAnimationStopped() const { return _animationStopped; }
    // While paused, frame step 1 is skipped.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // The current frame completes and no later frame runs; the running scene is left as it is.
    void end();
    bool isEnded() const { return _ended; }

    // --- Input, in design points (origin bottom-left), dispatched at once. A began for an id already down
    // or a later phase for an unknown id is ignored.
    void injectTouch(TouchPhase phase, int id, const Vec2& location);
    std::size_t getTouchCount() const { return _touches.size(); }

    // --- Metrics. The window is the design size (640 x 1136), also before a GL view is set.
    GLView* getOpenGLView() const { return _openGLView; }
    void setOpenGLView(GLView* view);
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    Size getWinSizeInPixels() const;
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float factor) { _contentScaleFactor = factor; }

    // --- Stored settings with no further effect (the desktop host paces by the interval).
    void setDisplayStats(bool display) { _displayStats = display; }
    bool isDisplayStats() const { return _displayStats; }
    void setAnimationInterval(float seconds) { _animationInterval = seconds; }
    float getAnimationInterval() const { return _animationInterval; }
    void setProjection(Projection projection) { _projection = projection; }
    Projection getProjection() const { return _projection; }
    void setDepthTest(bool on) { _depthTest = on; }
    bool isDepthTest() const { return _depthTest; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }
    // Defined by the texture library.
    TextureCache* getTextureCache() const;

    // Run when the director is destroyed, after its scenes and before its parts go (for services that
    // hang off it).
    void atDestroy(std::function<void()> hook) { _destroyHooks.push_back(std::move(hook)); }

private:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void setNextScene(Scene* scene);
    void applySceneChange();
    void applyPlainScene(Scene* scene);

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
    Renderer* _renderer;
    GLView* _openGLView = nullptr;
    mutable TextureCache* _textureCache = nullptr;  // owned by the texture library through atDestroy
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    std::unordered_map<int, Touch*> _touches;
    std::vector<std::function<void()>> _destroyHooks;
    std::uint64_t _totalFrames = 0;
    float _contentScaleFactor = 1;
    float _animationInterval = 1.0f / 60;
    Projection _projection = Projection::DEFAULT;
    bool _displayStats = false;
    bool _depthTest = true;
    bool _paused = false;
    bool _animationStopped = false;
    bool _firstFrameAfterStart = false;
    bool _ended = false;
};

}  // namespace engine
