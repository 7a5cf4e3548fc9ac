// The base of the wait overlays: a transparent full-screen layer that swallows every touch and, once
// it has entered, shows the busy indicator in the middle. It owns only its children.
#pragma once

#include "engine/scene/Layer.h"

class ConnectingBaseLayer : public engine::Layer {
public:
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

protected:
    ConnectingBaseLayer() = default;
};
