// The in-game scene's main layer: it owns the home screen and the tutorial, and hears the
// application's background and foreground notifications.
#pragma once

#include "engine/scene/Layer.h"
#include "scene/MainSceneTutorial.h"

namespace engine {
class Scene;
}

class MainScene : public engine::Layer, public MainSceneTutorial {
public:
    // The scene holding a new main scene; made only by the game-state manager's scene switcher.
    static engine::Scene* createScene();

    void didEnterBackground();
    void willEnterForeground();

    // The tutorial, reached only through the game-state manager.
    void setTutorial(int step) override;
    void checkNextTutorial() override;
    void stopTutorial() override;
    void recordTutorial() override;
    int getTutorialStep() override;
    bool isBackTutorial() override;
};
