/*
 * Defines the scenes' createScene functions and the main scene's tutorial methods so that they
 * write to three function-local statics. Those statics live as long as the process, so one test's
 * entries reach the next unless reset() runs in between. setTutorial stores the step that
 * getTutorialStep and isBackTutorial read back.
 */
#include "SceneSwitchProbe.h"

#include "engine/scene/Scene.h"
#include "scene/InitDataScene.h"
#include "scene/MainScene.h"
#include "scene/RegisterScene.h"
#include "scene/TitleScene.h"
#include "scene/UpdateScene.h"

namespace {

// Both ends count: isBackTutorial is true at 89 and at 101, false at 88 and 102.
constexpr int FIRST_BACK_STEP = 89;
constexpr int LAST_BACK_STEP = 101;

template <class Layer>
engine::Scene* makeScene(const char* name) {
    // Recorded before init(), so a layer that fails to initialise still counts as asked for, and
    // its scene comes back empty.
    sceneprobe::created().push_back(name);
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new Layer();
    if (layer->init()) {
        layer->setName(name);
        scene->addChild(layer);
    }
    // Drops the count that new gave; after addChild the scene holds the layer, and after a failed
    // init() this deletes it.
    layer->release();
    return scene;
}

}  // namespace

std::vector<std::string>& sceneprobe::created() {
    static std::vector<std::string> list;
    return list;
}

std::vector<std::string>& sceneprobe::tutorialCalls() {
    static std::vector<std::string> list;
    return list;
}

int& sceneprobe::tutorialStep() {
    static int step = 0;
    return step;
}

engine::Scene* TitleScene::createScene() {
    return makeScene<TitleScene>("TitleScene");
}
engine::Scene* UpdateScene::createScene() {
    return makeScene<UpdateScene>("UpdateScene");
}
engine::Scene* RegisterScene::createScene() {
    return makeScene<RegisterScene>("RegisterScene");
}
engine::Scene* InitDataScene::createScene() {
    return makeScene<InitDataScene>("InitDataScene");
}
engine::Scene* MainScene::createScene() {
    return makeScene<MainScene>("MainScene");
}

void MainScene::setTutorial(int step) {
    sceneprobe::tutorialCalls().push_back("setTutorial(" + std::to_string(step) + ")");
    sceneprobe::tutorialStep() = step;
}
void MainScene::checkNextTutorial() {
    sceneprobe::tutorialCalls().push_back("checkNextTutorial");
}
void MainScene::stopTutorial() {
    sceneprobe::tutorialCalls().push_back("stopTutorial");
}
void MainScene::recordTutorial() {
    sceneprobe::tutorialCalls().push_back("recordTutorial");
}
int MainScene::getTutorialStep() {
    return sceneprobe::tutorialStep();
}
bool MainScene::isBackTutorial() {
    return sceneprobe::tutorialStep() >= FIRST_BACK_STEP && sceneprobe::tutorialStep() <= LAST_BACK_STEP;
}
