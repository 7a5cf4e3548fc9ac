// The first scene of the game: the brand splash that leads to the title. A layer hosted in a new scene.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

class SplashScene : public engine::Layer {
public:
    // A new scene holding a new splash; the scene stays empty when the splash cannot be made.
    static engine::Scene* createScene();
    static SplashScene* create();

    bool init() override;

protected:
    SplashScene() = default;

private:
    void gotoTitle();
};
