// The popups a home opens on arrival (the login bonus and its item, the away report, the new arrivals,
// the news), closed for the tests that are about what lies under them.
#pragma once

#include <vector>

#include "home/HomeLayer.h"
#include "home/HomePopup.h"
#include "home/LoginBonus.h"

namespace arrivalpopups {

// Also the news still due after those shown: the chain is over afterwards.
inline void close(HomeLayer* home) {
    if (!home) return;
    for (;;) {
        std::vector<engine::Node*> popups;
        for (engine::Node* child : home->getChildren())
            if (dynamic_cast<HomePopup*>(child) || dynamic_cast<LoginBonusGetItemDialog*>(child))
                popups.push_back(child);
        for (engine::Node* popup : popups)
            popup->removeFromParent();
        if (!home->isShowNews()) return;
        home->showNews();
    }
}

}  // namespace arrivalpopups
