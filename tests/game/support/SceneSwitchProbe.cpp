/*
 * Builds bare scenes for the game-state manager's scene switch and logs what is asked of them.
 * Each factory run adds a scene name to one list, and the main layer adds its tutorial calls to
 * another. The lists and the step are statics that outlive the scenes, so reset() clears them
 * between tests.
 */
#include "SceneSwitchProbe.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "manager/GameManager.h"
#include "scene/MainSceneTutorial.h"

namespace {

// Both ends count: steps 89 and 101 are back steps, 88 and 102 are not.
constexpr int FIRST_BACK_STEP = 89;
constexpr int LAST_BACK_STEP = 101;

class ProbeMainScene : public engine::Layer, public MainSceneTutorial {
public:
    void setTutorial(int step) override {
        sceneprobe::tutorialCalls().push_back("setTutorial(" + std::to_string(step) + ")");
        sceneprobe::tutorialStep() = step;
    }
    void checkNextTutorial() override { sceneprobe::tutorialCalls().push_back("checkNextTutorial"); }
    void stopTutorial() override { sceneprobe::tutorialCalls().push_back("stopTutorial"); }
    void recordTutorial() override { sceneprobe::tutorialCalls().push_back("recordTutorial"); }
    int getTutorialStep() override { return sceneprobe::tutorialStep(); }
    bool isBackTutorial() override {
        return sceneprobe::tutorialStep() >= FIRST_BACK_STEP && sceneprobe::tutorialStep() <= LAST_BACK_STEP;
    }
};

// The name is logged before init, so a scene whose layer fails to init is still listed, but comes
// back without that layer.
template <class Layer>
engine::Scene* makeScene(const char* name) {
    sceneprobe::created().push_back(name);
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new Layer();
    if (layer->init()) {
        layer->setName(name);
        scene->addChild(layer);
    }
    // Gives up the reference held since new; after a successful init the scene keeps the layer
    // alive.
    layer->release();
    return scene;
}

// Every test of the program may switch scenes.
const bool INSTALLED_AT_START = (sceneprobe::install(), true);

}  // namespace

void sceneprobe::reset() {
    created().clear();
    tutorialCalls().clear();
    tutorialStep() = 0;
    install();
}

void sceneprobe::install() {
    GameManager::setSceneFactory(SCENE_TITLE, [] { return makeScene<engine::Layer>("TitleScene"); });
    GameManager::setSceneFactory(SCENE_UPDATE, [] { return makeScene<engine::Layer>("UpdateScene"); });
    GameManager::setSceneFactory(SCENE_REGISTER, [] { return makeScene<engine::Layer>("RegisterScene"); });
    GameManager::setSceneFactory(SCENE_INIT_DATA, [] { return makeScene<engine::Layer>("InitDataScene"); });
    GameManager::setSceneFactory(SCENE_MAIN, [] { return makeScene<ProbeMainScene>("MainScene"); });
}

void sceneprobe::uninstall() {
    // Walks the ids by number, so a scene id outside SCENE_TITLE to SCENE_MAIN would keep its
    // factory.
    for (int scene = SCENE_TITLE; scene <= SCENE_MAIN; ++scene)
        GameManager::setSceneFactory(scene, nullptr);
}

std::vector<std::string>& sceneprobe::created() {
    static std::vector<std::string> list;
    return list;
}

std::vector<std::string>& sceneprobe::tutorialCalls() {
    static std::vector<std::string> list;
    return list;
}

// Returned by reference, so a test can set the step without logging a setTutorial call.
int& sceneprobe::tutorialStep() {
    static int step = 0;
    return step;
}
