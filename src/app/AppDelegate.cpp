/*
 * Connects the engine's application events to the game. Launch configures attribution, the
 * director, rewards and ads, registers the scene factories, prepares the game manager and finally
 * runs the splash scene. Going to the background stops the animation, music and sessions, and
 * coming back starts them again. The background flag ties the two events together, so the main
 * scene hears of a return only after it could have heard of the departure.
 */
#include "app/AppDelegate.h"

#include <typeinfo>

#include "engine/assets/AssetsManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "manager/GameManager.h"
#include "manager/TapjoyIntegration.h"
#include "platform/BuildSettings.h"
#include "platform/Services.h"
#include "scene/InitDataScene.h"
#include "scene/MainScene.h"
#include "scene/RegisterScene.h"
#include "scene/SplashScene.h"
#include "scene/TitleScene.h"
#include "scene/UpdateScene.h"

namespace {

constexpr const char* GL_VIEW_NAME = "QOR";
constexpr float DESIGN_WIDTH = 640;
constexpr float DESIGN_HEIGHT = 1136;
constexpr float FRAME_INTERVAL = 1.0f / 60;
constexpr const char* BANNER_SIZE = "SP";
constexpr const char* BANNER_HORIZONTAL = "CENTER";
constexpr const char* BANNER_VERTICAL = "BOTTOM";
constexpr int BANNER_MARGIN_BOTTOM = 20;
constexpr int INTERSTITIAL_LAYOUT[] = {0, 0, 4};
constexpr const char* LOG_TAG = "main";

// The running scene's main layer when it is exactly a main scene (not a subclass), else null.
MainScene* runningMainScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The main layer is read from index 1, so a scene with fewer than two children can't have one.
    if (!scene || scene->getChildrenCount() < 2) return nullptr;
    engine::Node* child = scene->getChildren().at(1);
    // Comparing the exact type rules out subclasses, which a dynamic_cast would accept, and makes
    // the static_cast below valid.
    if (!child || typeid(*child) != typeid(MainScene)) return nullptr;
    return static_cast<MainScene*>(child);
}

}  // namespace

AppDelegate* appInitEntry() {
    platform::systemLog(LOG_TAG, "init");
    return new AppDelegate();
}

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {}

void AppDelegate::attributionCallbackMethod(const platform::AttributionData&) {}

bool AppDelegate::applicationDidFinishLaunching() {
    platform::Services& services = platform::services();
    platform::AttributionSdk* attribution = services.attribution();
    attribution->configure(platform::settings::kAttributionAppToken,
                           platform::settings::kAttributionEnvironment);
    // The callback is registered before start(), so it is already in place when the SDK begins its
    // work.
    attribution->setAttributionCallback(&AppDelegate::attributionCallbackMethod);
    attribution->start();

    engine::Director* director = engine::Director::getInstance();
    // A view that already exists is kept; one is created only when the director has none. Either
    // way the next call has a view to set the design size on.
    if (!director->getOpenGLView()) director->setOpenGLView(engine::GLView::create(GL_VIEW_NAME));
    director->getOpenGLView()->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT,
                                                       engine::ResolutionPolicy::SHOW_ALL);
    director->setDisplayStats(false);
    director->setAnimationInterval(FRAME_INTERVAL);
    director->setProjection(engine::Director::Projection::_2D);
    director->setDepthTest(false);

    TapjoyIntegration::init();
    // Opens the first rewards session. After this, entering the background ends the session and
    // returning to the foreground starts a new one.
    services.rewards()->startSession();

    platform::AdSdk* ads = services.ads();
    ads->initADG(platform::settings::kAdBannerId, BANNER_SIZE, BANNER_HORIZONTAL, BANNER_VERTICAL);
    ads->changeMarginADG(0, 0, 0, BANNER_MARGIN_BOTTOM);
    ads->initInterADG(platform::settings::kAdInterstitialId, INTERSTITIAL_LAYOUT[0], INTERSTITIAL_LAYOUT[1],
                      INTERSTITIAL_LAYOUT[2], false, false);
    // The banner is set up here but hidden at once, so it doesn't show over the splash scene.
    ads->hideADG();

    // The game manager gets a creation function for each scene id, so it can build a scene from
    // the id alone. A new scene id needs its own registration here.
    GameManager::setSceneFactory(SCENE_TITLE, &TitleScene::createScene);
    engine::AssetsManager::setServerBase(platform::settings::kDataServerUrl);
    GameManager::setSceneFactory(SCENE_UPDATE, &UpdateScene::createScene);
    GameManager::setSceneFactory(SCENE_INIT_DATA, &InitDataScene::createScene);
    GameManager::setSceneFactory(SCENE_REGISTER, &RegisterScene::createScene);
    GameManager::setSceneFactory(SCENE_MAIN, &MainScene::createScene);

    GameManager* manager = GameManager::getInstance();
    manager->setSearchPath();
    manager->init();
    manager->removeDummyData(false);

    // This comes last because the splash is the first scene to run, and by then the SDKs, scene
    // factories and game manager have been set up.
    director->runWithScene(SplashScene::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    platform::services().attribution()->onPause();
    platform::services().rewards()->endSession();
    m_background = true;
    // The main scene is told last, after the animation, music and sessions have been stopped.
    // Other scenes get no call.
    if (MainScene* main = runningMainScene()) main->didEnterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
    platform::services().attribution()->onResume();
    platform::services().rewards()->startSession();
    TapjoyIntegration::getCurrencyBalance();
    // The steps above run on every foreground event, but the scene is told only after a matching
    // background event. The flag starts false, so a foreground event right after launch ends here.
    if (!m_background) return;
    m_background = false;
    if (MainScene* main = runningMainScene()) main->willEnterForeground();
}
