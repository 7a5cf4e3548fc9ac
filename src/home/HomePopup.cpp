/*
 * Ties a popup's time in the scene to the home's bookkeeping: the end of the entering transition
 * counts it in, and leaving counts it out and may start the rank-up and challenge checks.
 */
#include "home/HomePopup.h"

#include "home/HomeLayer.h"
#include "manager/ADGConnectionForAndroid.h"

bool HomePopup::init() {
    m_hold = false;
    return engine::Layer::init();
}

void HomePopup::onEnter() {
    engine::Layer::onEnter();
    ADGConnectionForAndroid::hideADG();
}

void HomePopup::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (HomeLayer* home = getHome()) home->addTopLayer();
}

void HomePopup::onExit() {
    if (HomeLayer* home = getHome()) {
        // A home that is itself leaving the scene (back to the title) starts nothing any more.
        if (home->subTopLayer() == 0 && !m_hold && home->isRunning() && !home->checkRankUp())
            home->checkChallengeClear();
        ADGConnectionForAndroid::showADG();
    }
    engine::Layer::onExit();
}

HomeLayer* HomePopup::getHome() const {
    // Gives null without a parent as well as for a parent of another type.
    return dynamic_cast<HomeLayer*>(getParent());
}
