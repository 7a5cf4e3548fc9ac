// The first scene of the game: the brand splash that leads to the title. A layer hosted in a new scene.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

class SplashScene : public engine::Layer {
public:
    static engine::Scene* createScene();
};
