// The asset update: downloads the packs a newer remote manifest names. A layer hosted in a new scene, created
// by the game-state manager's scene switcher.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

class UpdateScene : public engine::Layer {
public:
    static engine::Scene* createScene();
};
