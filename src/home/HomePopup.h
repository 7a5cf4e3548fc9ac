// The base of the popups drawn over the home screen. Over the home it counts itself on the home's
// top-layer count while it is open and hides the banner ad; when the last popup over the home closes,
// the home checks for a rank-up.
#pragma once

#include "engine/scene/Layer.h"

class HomeLayer;

class HomePopup : public engine::Layer {
public:
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Set on a popup that others follow, so that closing it checks for no rank-up in between.
    void setHoldFlag(bool hold) { m_hold = hold; }
    bool isHoldFlag() const { return m_hold; }

protected:
    HomePopup() = default;

    // The home screen this popup lies on, or null.
    HomeLayer* getHome() const;

private:
    bool m_hold = false;
};
