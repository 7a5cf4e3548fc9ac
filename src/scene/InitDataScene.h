// The initial data load: the master catalogues and the player's data, step by step. A layer hosted in a new
// scene, created by the game-state manager's scene switcher.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

class InitDataScene : public engine::Layer {
public:
    static engine::Scene* createScene();
};
