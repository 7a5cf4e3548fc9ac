// qor-desktop: the desktop host. Until the game library is built it only proves the engine runs here: it
// sets up the director, runs an empty scene for a few frames in real time and exits.
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"

namespace {
constexpr int kFramesToRun = 10;
constexpr float kFrameInterval = 1.0f / 60;
}  // namespace

int main() {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::create("QOR");
    view->setDesignResolutionSize(engine::GLView::DESIGN_WIDTH, engine::GLView::DESIGN_HEIGHT,
                                  engine::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    director->setAnimationInterval(kFrameInterval);
    director->runWithScene(engine::Scene::create());

    const auto interval =
        std::chrono::microseconds(engine::secondsToMicros(director->getAnimationInterval()));
    engine::Micros last = engine::Clock::micros();
    for (int frame = 0; frame < kFramesToRun && !director->isEnded(); ++frame) {
        std::this_thread::sleep_for(interval);
        const engine::Micros now = engine::Clock::micros();
        director->tick(now - last);
        last = now;
    }
    const bool ran = director->getRunningScene() != nullptr;
    std::printf("qor-desktop: the game is not built yet; ran an empty scene for %llu frames on the engine.\n",
                static_cast<unsigned long long>(director->getTotalFrames()));
    engine::Director::destroyInstance();
    return ran ? 0 : 1;
}
