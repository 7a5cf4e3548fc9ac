// The in-game scene's main layer: it owns the home screen and hears the application's background and
// foreground notifications.
#pragma once

#include "engine/scene/Layer.h"

class MainScene : public engine::Layer {
public:
    void didEnterBackground();
    void willEnterForeground();
};
