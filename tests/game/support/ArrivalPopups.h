// The popups a home opens on arrival (the login bonus and its item, the away report, the news), closed for
// the tests that are about what lies under them.
#pragma once

#include <vector>

#include "home/HomeLayer.h"
#include "home/HomePopup.h"
#include "home/LoginBonus.h"

namespace arrivalpopups {

inline void close(HomeLayer* home) {
    if (!home) return;
    std::vector<engine::Node*> popups;
    for (engine::Node* child : home->getChildren())
        if (dynamic_cast<HomePopup*>(child) || dynamic_cast<LoginBonusGetItemDialog*>(child))
            popups.push_back(child);
    for (engine::Node* popup : popups)
        popup->removeFromParent();
}

}  // namespace arrivalpopups
