// The base of the full-screen sub-screens opened over the home screen. Over the home it hides the shop
// floor and the banner ad while it is open, counts itself on the home's top-layer count and, in the
// first-run tutorial at level 1, freezes the floor's figures; on closing it frees the textures no longer
// in use. `saveToDataBase` is the status save the sub-screens run when they open and close.
#pragma once

#include "engine/scene/Layer.h"

class HomeLayer;

class HomeSubLayer : public engine::Layer {
public:
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // Derived screens take themselves off the home's top-layer count before calling this.
    void onExit() override;

    // Saves the status with the pending sales and refreshes missions, cleanliness and presents behind a
    // wait overlay on the home; then the header. Only `flag` 1 (the closing save), when the home is on
    // top, goes on to the rank-up check. Nothing off the home, or while the home itself is leaving.
    void saveToDataBase(int flag);
    // The missions and their counters again, behind a wait overlay on the home.
    static void getServerData(HomeLayer* home);

protected:
    HomeSubLayer() = default;

    // The home screen this screen lies on, or null.
    HomeLayer* getHome() const;

private:
    // Whether this screen froze the home; it then unfreezes it, whatever changed meanwhile.
    bool m_pausedHome = false;
};
