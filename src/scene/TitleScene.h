// The title: login, terms and parental gate on first start, and the way on to the asset update or the initial
// data load. A layer hosted in a new scene, created by the game-state manager's scene switcher.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

class TitleScene : public engine::Layer {
public:
    static engine::Scene* createScene();
};
