// The application delegate: launch order, and background and foreground with and without a main scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "home/HomeLayer.h"
#include "manager/GameManager.h"
#include "network/GameConnect.h"
#include "platform/AdSdk.h"
#include "platform/BuildSettings.h"
#include "platform/DesktopRewardsSdk.h"
#include "platform/Services.h"
#include "scene/MainScene.h"
#include "scene/SplashScene.h"
#include "tests/game/support/NotificationLog.h"
#include "tests/game/support/StartupProbe.h"
#include "tests/support/EngineFixture.h"

namespace {

// Runs the calls together in the order they were made, so a test can compare positions in the text
// to check that order, and a failure prints the whole list.
std::string joined(const std::vector<platform::Call>& calls) {
    std::string text;
    for (const platform::Call& call : calls)
        text += call.text() + "; ";
    return text;
}

int rewardsCalls(const std::string& name) {
    int count = 0;
    // The comparison counts as 1 or 0, so this adds up the calls of exactly that name.
    for (const platform::Call& call : platform::services().desktopRewards()->calls())
        count += call.name == name;
    return count;
}

std::string joined(const std::vector<std::string>& calls) {
    std::string text;
    for (const std::string& call : calls)
        text += call + "; ";
    return text;
}

// The home cancels the sell-out notice both when the app leaves and when it comes back.
int soldOutCancels() {
    // The home's cancelled sell-out notice serves as the visible sign that the delegate passed an
    // event on to the main scene.
    return notificationlog::count(notificationlog::CANCEL, HomeLayer::NOTIFY_SOLD_OUT);
}

// A class derived from the main scene is not "exactly a main scene".
class DerivedMainScene : public MainScene {};

// Owned once, as runWithMainLayer expects; its stand-in home records what the scene passes on.
MainScene* homedMainScene() {
    MainScene* scene = MainScene::create();
    // runWithMainLayer gives this reference back once the running scene holds the layer. The other
    // layers in these tests come straight from new and need no retain.
    scene->retain();
    return scene;
}

// The delegate works on process-wide services and singletons, so the fixture resets them before
// each test and lets them go afterwards. Tests start from a delegate that exists but has not
// launched.
class AppDelegateTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(1101);
        // These three clear what earlier tests recorded. They must come before appInitEntry below,
        // whose single log line the launch test counts.
        platform::services().reset();
        platform::clearSystemLog();
        startupprobe::reset();
        // The launch stores the device identity and sets the search paths: both in a folder of this test.
        engine::FileUtils::getInstance()->setWritablePath(tempDir() + "/");
        // Dropping these two after the path has changed means the next use creates them again,
        // with the test's folder in place.
        engine::UserDefault::destroyInstance();
        GameManager::purge();
        delegate.reset(appInitEntry());
    }
    void TearDown() override {
        // The delegate goes first, while the singletons it may use still exist.
        delegate.reset();
        // A main scene that was entered asked for its start-up data; those transfers let go here.
        GameConnect::purge();
        engine::network::HttpClient::destroyInstance();
        GameManager::purge();
        engine::UserDefault::destroyInstance();
        // Also drops the writable path set for this test, so a later one does not inherit it.
        engine::FileUtils::destroyInstance();
        EngineFixture::TearDown();
    }

    // A running scene whose main layer (its second child, after the camera) is `layer`.
    void runWithMainLayer(engine::Node* layer) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        // The scene took its own reference in addChild, so after this release the layer lives and
        // dies with the scene.
        layer->release();
        runScene(scene);
    }

    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateTest, LaunchSetsUpInOrderAndRunsTheSplash) {
    // Fatal, because the next check reads the first line of the log.
    ASSERT_EQ(platform::systemLogLines().size(), 1u) << "the init entry writes one line";
    EXPECT_EQ(platform::systemLogLines()[0].tag, "main");

    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    platform::DesktopAttributionSdk* attribution = platform::services().desktopAttribution();
    EXPECT_EQ(attribution->appToken(), platform::settings::kAttributionAppToken);
    EXPECT_EQ(attribution->environment(), platform::settings::kAttributionEnvironment)
        << "the environment is a build setting (the test builds' is \"sandbox\")";
    EXPECT_TRUE(attribution->isStarted());
    attribution->fireAttribution({{"network", "Organic"}});

    engine::Director* director = engine::Director::getInstance();
    // Fatal, since the checks below read through this pointer.
    ASSERT_NE(director->getOpenGLView(), nullptr) << "a GL view named QOR is created when there is none";
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "QOR");
    EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize().width, 640);
    EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize().height, 1136);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60);
    EXPECT_EQ(director->getProjection(), engine::Director::Projection::_2D);
    EXPECT_FALSE(director->isDepthTest());

    EXPECT_TRUE(platform::services().desktopRewards()->isSessionRunning()) << "the rewards session starts";
    const std::string ads = joined(platform::services().desktopAds()->calls());
    const std::string banner =
        std::string("initADG(") + platform::settings::kAdBannerId + ", SP, CENTER, BOTTOM)";
    // Position 0 means that no advertising call came before the banner's creation.
    EXPECT_EQ(ads.find(banner), 0u) << "the banner is created first: " << ads;
    // The order is read from text positions. A name that is not found gives npos, the largest
    // value, so an absent call on the left side fails the comparison.
    EXPECT_LT(ads.find("changeMarginADG(0, 0, 0, 20)"), ads.find("initInterADG(")) << ads;
    EXPECT_LT(ads.find("initInterADG("), ads.find("hideADG()")) << ads;
    EXPECT_FALSE(platform::services().desktopAds()->isBannerVisible()) << "the banner is hidden at launch";

    // Comparing the joined text with an empty one, rather than checking a count, prints any
    // unexpected call by name.
    EXPECT_EQ(joined(startupprobe::calls()), "")
        << "the library's own splash runs in place of the stand-in, and launch reaches no main scene";
    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_FALSE(paths.empty());
    // Only the first and the last path are pinned down. Paths may be added between them without
    // touching this test.
    EXPECT_EQ(paths.front(), engine::FileUtils::getInstance()->getWritablePath() + "data")
        << "the game-state manager puts the downloaded packs first";
    EXPECT_EQ(paths.back(), "Manifests");
    // A UUID in its usual text form has 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(std::string(GameManager::getInstance()->getUUID()).size(), 36u)
        << "the game-state manager holds the device's UUID";
    EXPECT_EQ(platform::services().desktopRewards()->connectKey(), platform::settings::kRewardsSdkKey)
        << "the offer wall connects at launch";
    tickFrames(1);
    ASSERT_NE(runningScene(), nullptr);
    // The camera is child 0 and the layer child 1, so at least two children are needed before
    // at(1) is read below.
    ASSERT_GE(runningScene()->getChildrenCount(), 2u) << "the splash scene should hold its layer:\n"
                                                      << dumpScene();
    EXPECT_NE(dynamic_cast<SplashScene*>(runningScene()->getChildren().at(1)), nullptr)
        << "the splash is the first scene:\n"
        << dumpScene();
}

TEST_F(AppDelegateTest, LaunchKeepsAnExistingGlView) {
    engine::GLView* view = engine::GLView::create("host");
    // The view is set before launch and must still be the same object afterwards, yet it must have
    // received the design size that a newly created view gets.
    engine::Director::getInstance()->setOpenGLView(view);
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView(), view);
    EXPECT_EQ(view->getDesignResolutionSize().width, 640);
}

TEST_F(AppDelegateTest, BackgroundAndForegroundReachOnlyExactlyAMainScene) {
    // mainCalls is the number of sell-out cancels expected for one change of state. The makers
    // capture nothing, so they convert to plain function pointers, and the casts give all of them
    // the same return type. The derived class expects 0: a dynamic_cast would accept it, an exact
    // type check does not.
    const struct {
        const char* name;
        engine::Node* (*make)();
        int mainCalls;
    } cases[] = {
        {"main scene", [] { return static_cast<engine::Node*>(homedMainScene()); }, 1},
        {"a class derived from it", [] { return static_cast<engine::Node*>(new DerivedMainScene()); }, 0},
        {"another layer (title, initial data)",
         [] { return static_cast<engine::Node*>(new engine::Layer()); }, 0},
    };
    for (const auto& c : cases) {
        // The expected counts start from zero in each case, so the calls recorded for the previous
        // case have to be gone here.
        platform::services().reset();
        runWithMainLayer(c.make());
        // Music has to be playing first, or there would be nothing to pause and nothing to resume.
        engine::AudioEngine::getInstance()->playBackgroundMusic("bgm.mp3", true);

        delegate->applicationDidEnterBackground();
        EXPECT_TRUE(engine::Director::getInstance()->isAnimationStopped()) << c.name;
        EXPECT_EQ(engine::AudioEngine::getInstance()->getMusicState(),
                  engine::AudioEngine::MusicState::PAUSED);
        EXPECT_TRUE(platform::services().desktopAttribution()->isPaused()) << c.name;
        EXPECT_FALSE(platform::services().desktopRewards()->isSessionRunning()) << c.name;
        EXPECT_EQ(soldOutCancels(), c.mainCalls) << c.name << ": the home hears of the background";

        // The earlier number is kept so that the check below measures only what coming to the
        // foreground adds.
        const int balanceAsked = rewardsCalls("getCurrencyBalance");
        delegate->applicationWillEnterForeground();
        EXPECT_FALSE(engine::Director::getInstance()->isAnimationStopped()) << c.name;
        EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying()) << c.name;
        EXPECT_FALSE(platform::services().desktopAttribution()->isPaused()) << c.name;
        EXPECT_TRUE(platform::services().desktopRewards()->isSessionRunning()) << c.name;
        EXPECT_EQ(rewardsCalls("getCurrencyBalance"), balanceAsked + 1)
            << c.name << ": the balance is asked for";
        // One cancel from the background and one from the foreground make 2 for a main scene. For
        // the other layers it stays at 0.
        EXPECT_EQ(soldOutCancels(), 2 * c.mainCalls) << c.name << ": and of the foreground";
    }
}

// Coming to the foreground has two parts: the SDK work, done each time, and the message to the
// main scene, sent only when a background went before.
TEST_F(AppDelegateTest, ForegroundWithoutBackgroundLeavesTheMainSceneAlone) {
    runWithMainLayer(homedMainScene());
    delegate->applicationWillEnterForeground();
    EXPECT_EQ(rewardsCalls("getCurrencyBalance"), 1) << "the balance is still asked for";
    EXPECT_TRUE(platform::services().desktopRewards()->isSessionRunning());
    EXPECT_EQ(soldOutCancels(), 0) << "without an earlier background the main scene is not told";

    delegate->applicationDidEnterBackground();
    delegate->applicationWillEnterForeground();
    delegate->applicationWillEnterForeground();
    // The background cancels once, the first foreground once more, and the second foreground adds
    // nothing. Were the mark kept, the count would be 3.
    EXPECT_EQ(soldOutCancels(), 2) << "the background and one foreground: the mark is cleared once used";
}

}  // namespace
