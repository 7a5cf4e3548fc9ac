#include "StartupProbe.h"

#include <algorithm>
#include <string>

#include "engine/scene/Scene.h"
#include "scene/MainScene.h"
#include "scene/SplashScene.h"

std::vector<std::string>& startupprobe::calls() {
    static std::vector<std::string> list;
    return list;
}

bool& startupprobe::ticketLayerOpen() {
    static bool open = false;
    return open;
}

bool& startupprobe::recipeOpenFlag() {
    static bool open = true;
    return open;
}

int startupprobe::count(const std::string& call) {
    return static_cast<int>(std::count(calls().begin(), calls().end(), call));
}

// Weak: the library's own definitions take over as they are built.
__attribute__((weak)) engine::Scene* SplashScene::createScene() {
    startupprobe::calls().push_back("SplashScene::createScene");
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new SplashScene();
    layer->setName("SplashScene");
    scene->addChild(layer);
    layer->release();
    return scene;
}

// The home hub is not in the library yet: its shop floor, with hub calls that report what reaches them.
HomeLayer* HomeLayer::create() {
    auto* home = new HomeLayer();
    home->init();
    home->autorelease();
    return home;
}
void HomeLayer::didEnterBackground() {
    startupprobe::calls().push_back("HomeLayer::didEnterBackground");
}
void HomeLayer::willEnterForeground() {
    startupprobe::calls().push_back("HomeLayer::willEnterForeground");
}
bool HomeLayer::isTicketLayer() {
    return startupprobe::ticketLayerOpen();
}
void HomeLayer::showPopularity() {
    startupprobe::calls().push_back("HomeLayer::showPopularity");
}
void HomeLayer::checkGiftStatus() {
    startupprobe::calls().push_back("HomeLayer::checkGiftStatus");
}
// What the screens over the home ask of it.
void HomeLayer::setShowShop(bool show) {
    startupprobe::calls().push_back(std::string("HomeLayer::setShowShop:") + (show ? "true" : "false"));
}
void HomeLayer::pauseAll() {
    startupprobe::calls().push_back("HomeLayer::pauseAll");
}
void HomeLayer::resumeAll() {
    startupprobe::calls().push_back("HomeLayer::resumeAll");
}
void HomeLayer::checkRankUpNextFrame() {
    startupprobe::calls().push_back("HomeLayer::checkRankUpNextFrame");
}
void HomeLayer::changeBGM(int number) {
    startupprobe::calls().push_back("HomeLayer::changeBGM:" + std::to_string(number));
}
void HomeLayer::setTempRecipeOpenFlag(bool open) {
    startupprobe::recipeOpenFlag() = open;
}
bool HomeLayer::getTempRecipeOpenFlag() {
    return startupprobe::recipeOpenFlag();
}
void HomeLayer::enableFlavorButton(bool enabled) {
    startupprobe::calls().push_back(std::string("HomeLayer::enableFlavorButton:") +
                                    (enabled ? "true" : "false"));
}
