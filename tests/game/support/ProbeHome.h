// A home that counts the rank-up checks it is asked for (and finds none), and the top-layer count each
// sub-screen finds once it is up.
#pragma once

#include <vector>

#include "engine/render/Factory.h"
#include "home/HomeLayer.h"
#include "home/HomeSubLayer.h"

class ProbeHome : public HomeLayer {
public:
    static ProbeHome* create() {
        return engine::finishCreate(new ProbeHome(), [](ProbeHome* home) { return home->init(); });
    }
    bool checkRankUp() override {
        ++rankUpChecks;
        return false;
    }
    using HomeLayer::addChild;
    void addChild(engine::Node* child) override {
        HomeLayer::addChild(child);
        if (dynamic_cast<HomeSubLayer*>(child)) countsWithScreenUp.push_back(getTopLayerCount());
    }
    int rankUpChecks = 0;
    std::vector<int> countsWithScreenUp;
};
