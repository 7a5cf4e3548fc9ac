// The main scene over loopback: its start-up requests and reply listener, the tutorial steps the
// manager forwards to it against the saved progress, the music fade, and the home hand-off of the
// application's background and foreground. The home is the shop floor with the probe's stand-in hub.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/ShopTemplateMasterData.h"
#include "data/UserData.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "home/AvatarNode.h"
#include "home/CharacterManager.h"
#include "home/MapData.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "manager/SoundManager.h"
#include "network/GameConnect.h"
#include "network/ServerAPI.h"
#include "scene/MainScene.h"
#include "tests/game/support/MainSceneFixture.h"
#include "tests/game/support/NotificationLog.h"
#include "tests/game/support/StartupProbe.h"
#include "ui/ConnectingLayer.h"

namespace {

using mainscene::LAYOUT;
using qor::test::findNode;

// Runs the scene against the fixture's server. A test saves or enters with a tutorial record, lets
// time or replies pass, and then compares the layer, the manager and the server's log.
class MainSceneTest : public mainscene::MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        srand48(110);
    }
    // Turns each logged request into its number, followed by a colon and its condition if it has
    // one: 3370 asked for 1 becomes \"3370:1\", while 2350 without a condition stays \"2350\".
    // Order is kept, so a comparison also checks the sequence.
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        for (const auto& entry : server->log())
            out.push_back(std::to_string(entry.api) + (entry.where.empty() ? "" : ":" + entry.where));
        return out;
    }
    // Writes the saved record directly, so the scene's current step does not move with it.
    static void saveRecord(int record) {
        LocalSaveData::getInstance()->saveIntegerData(LOCAL_KEY_TUTORIAL_STEP, record);
    }
};

TEST_F(MainSceneTest, EnteringAsksForTheShopFloorAndBuildsTheHomeMapOnItsRectangles) {
    // The map is built from the player's shop layout, so the layouts must have arrived before the
    // rectangles reply does.
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_SHOP_TEMPLATE);
    settle();
    ASSERT_NE(ShopTemplateMasterData::getInstance()->getDataFromID(LAYOUT), nullptr)
        << "the world's shop layouts should have arrived";
    // Removes the layout request from the log, leaving only what entering the scene sends.
    server->clearLog();
    enter();
    EXPECT_EQ(SoundManager::getBGMVolume(), 0.0f) << "the music starts silent, to be faded in";
    EXPECT_FLOAT_EQ(layer->getTargetVolume(), 0.8f);
    HomeLayer* home = layer->getHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->getMap(), nullptr) << "no map before the rectangles reply";
    // Six is the number of requests expected below. Settling afterwards gives a surplus request
    // the time to appear, and the exact comparison would then fail.
    ASSERT_TRUE(runUntil([this] { return server->log().size() >= 6; }));
    settle();
    const std::vector<std::string> expected = {"3370:1", "3350:1", "2350", "3180", "3190", "3540"};
    EXPECT_EQ(requests(), expected);
    ASSERT_NE(home->getMap(), nullptr) << "the rectangles reply builds the map of the player's layout";
    EXPECT_EQ(home->getMap()->getWidth(), 6);
    ASSERT_NE(home->getAvatarNode(), nullptr) << "and sets it up with the mascot";
    EXPECT_EQ(home->getAvatarNode()->getParent(), home->getFloor());
    // The cast gives null both for a missing node and for one of another type, so the assertion
    // below covers both.
    auto* popularity = dynamic_cast<engine::ui::Text*>(findNode(home, "Text_number_popularity"));
    ASSERT_NE(popularity, nullptr);
    EXPECT_EQ(popularity->getString(), std::to_string(CharacterManager::getPopularity()))
        << "the popularity of the shop's points is shown";
    EXPECT_EQ(layer->getTutorialStep(), 1) << "a first run opens step 1";
}

TEST_F(MainSceneTest, AWaitOverlayUpBeforeTheRectanglesReplyStillCloses) {
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_SHOP_TEMPLATE);
    settle();
    enter();
    // Added between entering and the reply, so the overlay and the start-up listener wait at the
    // same time. If the listener removed others along with itself, the overlay would never hear of
    // the reply and the live count would stay above 0.
    ConnectingLayer* overlay = ConnectingLayer::create();
    ASSERT_NE(overlay, nullptr);
    layer->addChild(overlay);
    ASSERT_TRUE(runUntil([] { return ConnectingLayer::getLiveCount() == 0; }))
        << "the start-up listener must take only itself away";
    EXPECT_NE(layer->getHome()->getMap(), nullptr) << "the rectangles reply reached the start-up listener";
}

// Enters with a saved record, offers a step through the manager and looks at the step afterwards.
// A refused offer leaves the step at which the record started: 7 offered to record 1 leaves 2, and
// 102 offered to record 18 leaves 75.
TEST_F(MainSceneTest, StepsAreShownOnlyAgainstTheSavedRecord) {
    const struct {
        const char* name;
        int saved;
        bool finished;
        int step;
        int expectedStep;  // after the offer
    } cases[] = {
        {"no record counts as record 1", 0, false, 6, 6},
        {"step 7 needs record 2", 1, false, 7, 2},
        {"the last step of record 19", 19, false, 88, 88},
        {"resume step 89 belongs to record 5", 5, false, 89, 89},
        {"resume steps 100 and 101 to record 18", 18, false, 101, 101},
        {"past the last step", 18, false, 102, 75},
        {"step 0", 1, false, 0, 2},
        {"a finished tutorial takes no step", 9, true, 36, 36},
    };
    for (const auto& c : cases) {
        startupprobe::reset();
        // The old layer has to go before the next enter() builds another. The pointer is cleared
        // because the release may have freed the object.
        if (layer) layer->release();
        layer = nullptr;
        enter(c.saved, c.finished);
        // A finished tutorial has no starting step to list in the table, so that case compares
        // with the step found on entering.
        const int before = layer->getTutorialStep();
        GameManager::getInstance()->setTutorial(c.step);
        if (c.finished)
            EXPECT_EQ(layer->getTutorialStep(), before) << c.name;
        else
            EXPECT_EQ(layer->getTutorialStep(), c.expectedStep) << c.name;
    }
}

TEST_F(MainSceneTest, ARestartResumesAtTheRecordsStartingStep) {
    const struct {
        int record;
        int step;
    } cases[] = {{1, 2}, {5, 17}, {9, 36}, {16, 63}, {19, 86}, {20, 0}, {-1, 0}, {25, 0}};
    // Records 1 to 19 have a starting step. 20, -1 and 25 lie outside that range and give 0, which
    // the scene does not accept as a step.
    for (const auto& c : cases) {
        EXPECT_EQ(MainScene::getStepFromRecord(c.record), c.step) << c.record;
    }
    // Checks the same mapping through a real start: record 14 opens step 55 directly, as an
    // ordinary step and not as a resume step.
    enter(14);
    EXPECT_EQ(layer->getTutorialStep(), 55);
    EXPECT_FALSE(GameManager::getInstance()->isBackTutorial());
}

TEST_F(MainSceneTest, TheNextStepLeadsResumeStepsBackIntoTheSequenceAndEndsAfter101) {
    // Record 5 is the one that accepts resume step 89; its own sequence starts at 17, where 89
    // leads back.
    enter(5);
    GameManager* manager = GameManager::getInstance();
    manager->setTutorial(89);
    EXPECT_TRUE(manager->isBackTutorial());
    manager->checkNextTutorial();
    EXPECT_EQ(manager->getTutorialStep(), 17);
    EXPECT_FALSE(manager->isBackTutorial());
    manager->checkNextTutorial();
    EXPECT_EQ(manager->getTutorialStep(), 18);

    // Some resume steps return at once, such as 90 to 20, others pass through a second one first:
    // 91, 92, then 7. The pairs from 88 and from 1 show the plain case, one step further.
    const struct {
        int from;
        int to;
    } jumps[] = {{90, 20}, {91, 92}, {92, 7},  {93, 94},   {94, 9},   {95, 96}, {96, 13},
                 {97, 23}, {98, 33}, {99, 47}, {100, 101}, {101, 75}, {88, 89}, {1, 2}};
    for (const auto& j : jumps)
        EXPECT_EQ(MainScene::getNextStep(j.from), j.to) << j.from;

    // The scene entered with record 5, which would refuse step 100; steps 100 and 101 need record
    // 18.
    saveRecord(18);
    manager->setTutorial(100);
    // The first call goes from 100 to 101, the second from 101 to 75. Plain counting would end at
    // 102, a step the scene refuses.
    manager->checkNextTutorial();
    manager->checkNextTutorial();
    EXPECT_EQ(manager->getTutorialStep(), 75) << "101 leads back to 75, not past the end";
    EXPECT_TRUE(layer->isTutorialActive());
}

TEST_F(MainSceneTest, TheManagersRecordDecidesWhichOfferedStepIsShown) {
    enter(7);
    GameManager* manager = GameManager::getInstance();
    // Recording step 31 moves the saved record from 7 to 8, and later offers are measured against
    // that new record.
    manager->recordTutorial(31);
    EXPECT_EQ(LocalSaveData::getInstance()->getIntegerData(LOCAL_KEY_TUTORIAL_STEP), 8);
    // 36 is the starting step of record 9, so it comes too early here; 31 still belongs to record
    // 8.
    for (int step : {36, 39, 40, 31})
        manager->setTutorial(step);
    EXPECT_EQ(manager->getTutorialStep(), 31) << "only the step of record 8 passes";
    manager->stopTutorial();
    EXPECT_EQ(manager->getTutorialStep(), 31) << "stopping takes the overlay, not the step";
    EXPECT_TRUE(layer->isTutorialActive());
}

TEST_F(MainSceneTest, AMusicChangeFadesTheOldOutAndTheNewIn) {
    enter(20, true);
    // Lets the fade of the home's own music end. Otherwise the change below would count as one
    // during a fade, which takes the other path.
    tick(1.0);
    EXPECT_EQ(layer->getFadeStep(), 0.0f) << "the home's own piece has faded in";
    // Sets a known start, a piece playing at the full 0.8, since the fade-out is measured from the
    // current volume.
    SoundManager::playBGM(1);
    SoundManager::setBGMVolume(0.8f);
    layer->changeBGM(2);
    EXPECT_LT(layer->getFadeStep(), 0.0f);
    // Stops after the fourth step down and before the first step up. From 0.8 that makes 0.2 a
    // step. The comparison with 0 leaves practically no room for a rounding rest, so the fade has
    // to land on 0 exactly.
    tick(0.45);
    EXPECT_FLOAT_EQ(SoundManager::getBGMVolume(), 0.0f) << "four steps down";
    EXPECT_GT(layer->getFadeStep(), 0.0f);
    EXPECT_TRUE(SoundManager::isBGMPlaying()) << "the new piece starts at volume 0";
    tick(0.4);
    EXPECT_FLOAT_EQ(SoundManager::getBGMVolume(), 0.8f);
    EXPECT_EQ(layer->getFadeStep(), 0.0f) << "the fade is over";
    // More time after the end shows that the volume stops at its target and does not climb on.
    tick(0.3);
    EXPECT_FLOAT_EQ(SoundManager::getBGMVolume(), 0.8f);

    SoundManager::stopBGM();
    SoundManager::setBGMVolume(0.0f);
    layer->changeBGM(3);
    EXPECT_TRUE(SoundManager::isBGMPlaying()) << "with nothing playing the new piece starts at once";
    EXPECT_GT(layer->getFadeStep(), 0.0f);
    // The fade-in of piece 3 has only just begun. The fade step stays positive, so there is no
    // fade-out of a piece that can hardly be heard yet.
    layer->changeBGM(4);
    EXPECT_GT(layer->getFadeStep(), 0.0f) << "a change during a fade stops the old and starts over";
    // Enough time for one rise of four steps but not for a fall and a rise, so reaching 0.8 proves
    // that no fade-out came first.
    tick(0.45);
    EXPECT_FLOAT_EQ(SoundManager::getBGMVolume(), 0.8f);
}

// The home's handling is seen from outside: it cancels its sold-out notification on leaving and
// again on returning, so the number of cancels tells which of the two calls reached it.
TEST_F(MainSceneTest, TheForegroundSkipsTheHomeWhileTheTicketShopIsOpen) {
    enter(20, true);
    for (bool ticket : {false, true}) {
        // Starts the log afresh, so that both rounds count from zero.
        platform::services().reset();
        layer->getHome()->inTicketLayer(ticket);
        layer->didEnterBackground();
        // Taken before the return because the log adds up: 1 after leaving, then 2 if the home
        // also hears of the foreground, or still 1 if it does not.
        const int onLeaving = notificationlog::count(notificationlog::CANCEL, HomeLayer::NOTIFY_SOLD_OUT);
        layer->willEnterForeground();
        EXPECT_EQ(onLeaving, 1) << ticket << ": the home hears of the background";
        EXPECT_EQ(notificationlog::count(notificationlog::CANCEL, HomeLayer::NOTIFY_SOLD_OUT), ticket ? 1 : 2)
            << ticket << ": and of the foreground only without the ticket shop";
    }
}

}  // namespace
