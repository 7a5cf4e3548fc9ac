// The first-run registration of the player's and the shop's names. A layer hosted in a new scene, created by
// the game-state manager's scene switcher.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

class RegisterScene : public engine::Layer {
public:
    static engine::Scene* createScene();
};
