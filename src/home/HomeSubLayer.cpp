#include "home/HomeSubLayer.h"

#include "data/PlayerRequest.h"
#include "data/UserCleaningData.h"
#include "data/UserData.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "home/HomeLayer.h"
#include "manager/ADGConnectionForAndroid.h"
#include "manager/GameManager.h"
#include "network/ServerAPI.h"
#include "ui/ConnectingLayer.h"

namespace {

// The home's figures stand still under a sub-screen while the tutorial runs at this level or below.
constexpr int PAUSE_LEVEL_MAX = 1;

// A wait overlay on the home with the callback; none when it cannot be made.
void addOverlay(HomeLayer* home, ConnectingLayer::Callback callback) {
    if (ConnectingLayer* overlay = ConnectingLayer::create()) {
        overlay->setCallback(std::move(callback));
        home->addChild(overlay);
    }
}

}  // namespace

bool HomeSubLayer::init() {
    return engine::Layer::init();
}

void HomeSubLayer::onEnter() {
    engine::Layer::onEnter();
    ADGConnectionForAndroid::hideADG();
}

void HomeSubLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    HomeLayer* home = getHome();
    if (!home) return;
    home->setShowShop(false);
    home->addTopLayer();
    if (GameManager::getInstance()->isTutorial() &&
        UserData::getInstance()->getUserData()->LEVEL <= PAUSE_LEVEL_MAX) {
        home->pauseAll();
        m_pausedHome = true;
    }
}

void HomeSubLayer::onExit() {
    if (HomeLayer* home = getHome()) {
        home->setShowShop(true);
        if (m_pausedHome) home->resumeAll();
        ADGConnectionForAndroid::showADG();
    }
    m_pausedHome = false;
    engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    engine::Layer::onExit();
}

HomeLayer* HomeSubLayer::getHome() const {
    return dynamic_cast<HomeLayer*>(getParent());
}

void HomeSubLayer::saveToDataBase(int flag) {
    HomeLayer* home = getHome();
    // A home leaving the scene goes with the session: its tables may already be gone.
    if (!home || !home->isRunning()) return;
    home->waitForReplies([home, flag] {
        home->setShowHeader();
        if (flag == 1 && home->isOnTop()) home->checkRankUpNextFrame();
    });
    HomeLayer::saveStatusWithSales();
    HomeLayer::requestMissions();
    UserCleaningData::getInstance()->getUserCleaningData();
    sendPlayerRequest(API_GET_PRESENT_LIST, nullptr, nullptr);
}

void HomeSubLayer::getServerData(HomeLayer* home) {
    if (!home) return;
    addOverlay(home, [](ReceiveData*) {});
    HomeLayer::requestMissions();
}
