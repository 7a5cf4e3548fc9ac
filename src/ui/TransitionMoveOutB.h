// The scene change that slides the old scene down off the screen, uncovering the new scene in place.
// It holds both scenes through the transition scene and only its vertical offset of its own.
#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {
class ActionInterval;
}

class TransitionMoveOutB : public engine::TransitionScene, public engine::TransitionEaseScene {
public:
    // Null when the transition cannot be set up (no scene).
    static TransitionMoveOutB* create(float duration, engine::Scene* scene);
    // The old scene ends at this height minus the window's (-100: 100 points below the bottom edge).
    void setOffsetY(int offsetY) { m_offsetY = offsetY; }
    int getOffsetY() const { return m_offsetY; }

    virtual engine::ActionInterval* action();
    engine::ActionInterval* easeActionWithAction(engine::ActionInterval* action) override;
    virtual void initScenes();

    void onEnter() override;

protected:
    TransitionMoveOutB() = default;
    void sceneOrder() override;

private:
    static constexpr float EASE_RATE = 2.0f;

    int m_offsetY = 0;
};
