// The game-state manager: ids during a visit, flags, the tutorial record, the bonus periods on the
// virtual clock and the device's store, search paths and the download folder, the scene switcher and
// the button-less error popups with their actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/SlotNumLevelMasterData.h"
#include "engine/base/Clock.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "manager/Utility.h"
#include "platform/BuildSettings.h"
#include "tests/game/support/GameStateFixture.h"
#include "ui/ErrorPopup.h"
#include "ui/TransitionMoveOutB.h"

namespace {

using gamestate::GameStateFixture;

constexpr int HOUR = 3600;
// The length expected when no settings row gives another one. It is twice HOUR, so a check one
// hour in falls in the middle of the period.
constexpr int DEFAULT_BONUS_SECONDS = 7200;

// Looks at the direct children only and keeps their order. The layer must not be null, and the
// popups still belong to it, so the pointers last no longer than the layer's children do.
std::vector<ErrorPopup*> popupsOn(engine::Node* layer) {
    std::vector<ErrorPopup*> popups;
    for (engine::Node* child : layer->getChildren()) {
        if (auto* popup = dynamic_cast<ErrorPopup*>(child)) popups.push_back(popup);
    }
    return popups;
}

// A missing node and a node of another type both end in the fallback text, because dynamic_cast
// gives null for either. The comparison then fails with a readable message instead of crashing.
std::string messageOf(ErrorPopup* popup) {
    auto* text = dynamic_cast<engine::ui::Text*>(qor::test::findNode(popup, "Text_message"));
    return text ? text->getString() : "<no message text>";
}

// Reads the file name of the title picture, since the title is an image and not a text. It falls
// back in the same way as messageOf.
std::string titleOf(ErrorPopup* popup) {
    auto* image = dynamic_cast<engine::ui::ImageView*>(qor::test::findNode(popup, "Image_title"));
    return image ? image->getTextureFile() : "<no title image>";
}

class GameManagerTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        // Seeded after the base SetUp, so random draws in a test start from the same point in
        // every run.
        srand48(1107);
    }

    // Whole seconds of the engine's clock, which setClock moves. The tests compare against this
    // and not against the system time.
    long now() const { return static_cast<long>(engine::Clock::seconds()); }
    // The cast comes before the multiplication so that the product is computed in Micros. In a
    // 32-bit long, 3600 s would already overflow as 3600000000 microseconds.
    void setClock(long seconds) { engine::Clock::setMicros(static_cast<engine::Micros>(seconds) * 1000000); }
};

// The ids are traced through a visit: 5 is current, then 77 with 5 aside, then 5 again with 0
// aside. A backup of 0 goes together with isBackupRID being false.
TEST_F(GameManagerTest, VisitKeepsTheOwnIdAsideOnce) {
    GameManager* gm = manager();
    gm->setRID(5);
    gm->backupRID(77);
    EXPECT_EQ(gm->getRID(), 77) << "the friend's id is current during the visit";
    EXPECT_EQ(gm->getBackupRID(), 5) << "the own id waits aside";
    EXPECT_TRUE(gm->isBackupRID());
    // If this call were accepted, 77 would be put aside in place of 5, and the player's own id
    // would be lost for good.
    gm->backupRID(88);
    EXPECT_EQ(gm->getRID(), 77) << "a second visit start must not overwrite the kept-aside id";
    EXPECT_EQ(gm->getBackupRID(), 5);
    gm->restoreRID();
    EXPECT_EQ(gm->getRID(), 5);
    EXPECT_EQ(gm->getBackupRID(), 0);
    EXPECT_FALSE(gm->isBackupRID());
    gm->restoreRID();
    EXPECT_EQ(gm->getRID(), 5) << "restoring with nothing kept aside changes nothing";
}

// Setters treat bad input in different ways: the invite code refuses a text that is too long as a
// whole, the UUID cuts it, and the sort type ignores a list index outside 0 to 2.
TEST_F(GameManagerTest, TextsAndListIndexesStayWithinTheirBounds) {
    GameManager* gm = manager();
    gm->setInviteCode(std::string(29, 'a').c_str());
    EXPECT_EQ(std::string(gm->getInviteCode()), std::string(29, 'a')) << "29 characters are kept";
    // A different letter is used here, so a cut copy of the new code could not pass for the old
    // one.
    gm->setInviteCode(std::string(30, 'b').c_str());
    EXPECT_EQ(std::string(gm->getInviteCode()), std::string(29, 'a'))
        << "a 30-character code keeps the old one";
    gm->setInviteCode(nullptr);
    EXPECT_EQ(std::string(gm->getInviteCode()), std::string(29, 'a'));

    // Unlike the invite code, a long UUID is accepted up to its limit: of 40 characters the first
    // 36 stay.
    gm->setUUID(std::string(40, 'f').c_str());
    EXPECT_EQ(std::string(gm->getUUID()), std::string(36, 'f')) << "at most 36 characters of a UUID";
    gm->setUUID("");
    gm->setUUID(nullptr);
    EXPECT_EQ(std::string(gm->getUUID()), std::string(36, 'f')) << "an empty or null UUID is ignored";

    // The first-run tutorial sorts every list by 4 until it has finished.
    gm->setSortType(0, 1);
    gm->setSortType(2, 2);
    // Neither 3 nor -1 is a valid list. The 9 must not turn up in any later read, and lists 0 to 2
    // must keep their values.
    gm->setSortType(3, 9);
    gm->setSortType(-1, 9);
    EXPECT_EQ(gm->getSortType(0), 4);
    // The types set above were stored while reads still gave 4. Once the flag is saved, the stored
    // 1 for list 0 becomes visible without being set again.
    store()->saveBooleanData(LOCAL_KEY_TUTORIAL, true);
    EXPECT_EQ(gm->getSortType(0), 1);
    EXPECT_EQ(gm->getSortType(1), 3) << "an untouched list keeps the initial type 3";
    EXPECT_EQ(gm->getSortType(2), 2);
    EXPECT_EQ(gm->getSortType(3), 3) << "a list outside 0..2 reads 3";
    EXPECT_EQ(gm->getSortType(-1), 3);

    struct Case {
        const char* text;
        bool number;
        bool path;
    };
    // A number needs at least one character and digits only, so "" and "-1" fail. A path is
    // refused only when it is null or exactly "." or "..", so "..." and even the empty text pass.
    const Case cases[] = {{"0123456789", true, true}, {"", false, true},      {"12a", false, true},
                          {"-1", false, true},        {".", false, false},    {"..", false, false},
                          {"...", false, true},       {nullptr, false, false}};
    for (const Case& c : cases) {
        // A std::string must not be built from a null pointer, so the null case gets a printable
        // name.
        const std::string name = c.text ? c.text : "(null)";
        EXPECT_EQ(GameManager::isNumberString(c.text), c.number) << "isNumberString " << name;
        EXPECT_EQ(GameManager::checkErrorPath(c.text), c.path) << "checkErrorPath " << name;
    }
}

// Only some steps are checkpoints. Neighbouring steps can share a record, as 31 and 32 both store
// 8, and steps such as 2 or 87 store nothing.
TEST_F(GameManagerTest, TutorialStepsStoreTheirRecords) {
    struct Case {
        int step;
        int record;  // 0: nothing stored
        bool finished;
    };
    // The end of the tutorial is step 88, which stores 20 and sets the finished flag. Step 80
    // stores 19 and leaves the tutorial running, and the higher number 89 does nothing.
    const Case cases[] = {{1, 1, false},  {2, 0, false},   {31, 8, false}, {32, 8, false},
                          {35, 9, false}, {87, 0, false},  {89, 0, false}, {0, 0, false},
                          {-5, 0, false}, {80, 19, false}, {88, 20, true}};
    for (const Case& c : cases) {
        // Both values are reset for each case. Otherwise the record of the previous step would
        // remain and a step that stores nothing could not be told from one that does.
        store()->saveIntegerData(LOCAL_KEY_TUTORIAL_STEP, 0);
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL, false);
        manager()->recordTutorial(c.step);
        EXPECT_EQ(store()->getIntegerData(LOCAL_KEY_TUTORIAL_STEP), c.record) << "step " << c.step;
        EXPECT_EQ(manager()->isTutorial(), !c.finished) << "step " << c.step;
    }
}

// The saved record is turned back into a step, which is not simply the step that stored it: record
// 8 and its like are coarser than the steps, and the player's level can matter too.
TEST_F(GameManagerTest, RestartResumesTheTutorialAtTheSavedRecord) {
    struct Case {
        int record;
        int level;
        int resumeStep;  // 0: nothing to resume
    };
    // Record 9 shows the effect of the level: at level 0 or 1 it resumes at step 36, at level 2 at
    // step 39. Records 0 and 20 and the out-of-range values -1 and 25 resume nothing.
    const Case cases[] = {{0, 1, 0},  {1, 1, 1},   {2, 1, 91},  {5, 3, 89}, {9, 1, 36}, {9, 0, 36},
                          {9, 2, 39}, {13, 4, 99}, {19, 9, 86}, {20, 9, 0}, {-1, 1, 0}, {25, 1, 0}};
    // The main scene has to be running first, because a tutorial call reaches no other scene. The
    // switch takes effect in the next frame, hence the tick.
    manager()->ChangeScene(nullptr, SCENE_MAIN, 0);
    tickFrames(1);
    for (const Case& c : cases) {
        // The probe's log is shared by all cases, so it is emptied before each one. The exact
        // comparison below then also catches extra calls.
        sceneprobe::tutorialCalls().clear();
        store()->saveIntegerData(LOCAL_KEY_TUTORIAL_STEP, c.record);
        UserData::getInstance()->getUserData()->LEVEL = c.level;
        EXPECT_EQ(manager()->checkLoginBackTutorial(), c.resumeStep != 0) << "record " << c.record;
        const std::vector<std::string> expected =
            c.resumeStep ? std::vector<std::string>{"setTutorial(" + std::to_string(c.resumeStep) + ")"}
                         : std::vector<std::string>{};
        EXPECT_EQ(sceneprobe::tutorialCalls(), expected) << "record " << c.record << " at level " << c.level;
    }
    store()->saveIntegerData(LOCAL_KEY_TUTORIAL_STEP, 5);
    store()->saveBooleanData(LOCAL_KEY_TUTORIAL, true);
    EXPECT_FALSE(manager()->checkLoginBackTutorial()) << "a finished tutorial is not resumed";
    // The loop wrote levels straight into the shared user data, so the singleton is dropped to
    // keep them out of later tests.
    UserData::purge();
}

// The count comes from the first row and the maximum from all rows. The rows 5, 2, 9 tell these
// apart: the count is 5 - 1 = 4, not the smallest minus 1, and the maximum is 9.
TEST_F(GameManagerTest, DefaultSlotCountsFromTheSlotLevelRows) {
    struct Case {
        const char* name;
        std::vector<int> slotNums;
        int count;
        int max;
    };
    const Case cases[] = {{"1, 2, 3", {1, 2, 3}, 1, 3},
                          {"3, 4", {3, 4}, 2, 4},
                          {"all 1", {1, 1}, 0, 1},
                          {"no rows", {}, 0, 0},
                          {"5, 2, 9", {5, 2, 9}, 4, 9}};
    for (const Case& c : cases) {
        SlotNumLevelMasterDataParam rows;
        for (const int slotNum : c.slotNums) {
            _SLOTNUM_LEVEL_MASTER_DATA_PARAM* row = SlotNumLevelMasterDataParam::createParam();
            row->SLOT_NUM = slotNum;
            rows.push(row);
        }
        // Starting at -1 shows that the call writes both results, even when the answer is 0.
        int count = -1;
        int max = -1;
        EXPECT_TRUE(GameManager::getSlotDefaultData(&rows, &count, &max)) << c.name;
        EXPECT_EQ(count, c.count) << c.name << ": the first row's slot number minus 1";
        EXPECT_EQ(max, c.max) << c.name << ": the largest slot number";
    }
    // A null table and an empty one both give zeros. They differ in the return value: false for
    // null, true for a table without rows.
    int count = -1;
    int max = -1;
    EXPECT_FALSE(GameManager::getSlotDefaultData(nullptr, &count, &max));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(max, 0);

    // A catalogue without rows gives zero words.
    manager()->initSlotInfo();
    const _USER_SLOT_INFO* info = manager()->getDefaultSlotInfo();
    EXPECT_EQ(info->FLAVOR_SLOT + info->ICE_SLOT + info->TOPPING_SLOT + info->ICE_FLAVOR_SLOT, 0);
    EXPECT_EQ(info->FLAVOR_SLOT_MAX + info->ICE_SLOT_MAX + info->TOPPING_SLOT_MAX + info->ICE_FLAVOR_SLOT_MAX,
              0);
    // Drops the catalogue singleton, so the next user of it starts with a new one.
    SlotNumLevelMasterData::purge();
}

// The same manager calls are made twice, first over a scene with a main layer that is not the main
// scene, then over the main scene. Having a main layer is therefore not enough for tutorial calls.
TEST_F(GameManagerTest, TutorialCallsReachOnlyTheMainScene) {
    runWithMainLayer();
    manager()->setTutorial(36);
    manager()->checkNextTutorial();
    EXPECT_EQ(manager()->getTutorialStep(), 0) << "without a main scene the step reads 0";
    EXPECT_FALSE(manager()->isBackTutorial());
    EXPECT_TRUE(sceneprobe::tutorialCalls().empty()) << "nothing reaches a scene that is not the main scene";

    manager()->ChangeScene(nullptr, SCENE_MAIN, 0);
    // Without this frame the old scene would still be running and the calls below would be
    // dropped.
    tickFrames(1);
    manager()->setTutorial(90);
    manager()->stopTutorial();
    manager()->recordTutorial();
    manager()->checkNextTutorial();
    EXPECT_EQ(manager()->getTutorialStep(), 90);
    EXPECT_TRUE(manager()->isBackTutorial());
    const std::vector<std::string> expected = {"setTutorial(90)", "stopTutorial", "recordTutorial",
                                               "checkNextTutorial"};
    // The whole list is compared, so each call must reach the scene once and in the order it was
    // made.
    EXPECT_EQ(sceneprobe::tutorialCalls(), expected);
}

// The period is guarded in two ways: by its end time and by the time of the last check. Each
// successful check moves the second one forward, so calling isDoubleCreate or isDoublePopularity
// is not a mere read.
TEST_F(GameManagerTest, BonusPeriodRunsUntilItsEndAndStopsWhenTheClockGoesBack) {
    GameManager* gm = manager();
    const long start = now();
    gm->saveDoubleCreateTime();
    EXPECT_EQ(gm->getDoubleCreateEndTime(), start + DEFAULT_BONUS_SECONDS)
        << "without a settings row the bonus lasts 7200 s";
    EXPECT_TRUE(gm->isDoubleCreate()) << "the bonus runs right after it was bought";
    EXPECT_FALSE(gm->isDoublePopularity()) << "the other bonus was never bought";
    EXPECT_EQ(gm->getDoubleCreateCountTime(), "02:00:00");

    setClock(start + HOUR);
    EXPECT_TRUE(gm->isDoubleCreate());
    EXPECT_EQ(gm->getDoubleCreateCountTime(), "01:00:00");
    // The last check was made at start + 3600, so start - 3600 lies before it. The end time alone
    // would not catch this, since it is still ahead.
    setClock(start - HOUR);
    EXPECT_FALSE(gm->isDoubleCreate()) << "a clock set back before the last check ends the bonus";
    setClock(start + DEFAULT_BONUS_SECONDS);
    EXPECT_FALSE(gm->isDoubleCreate()) << "the bonus is over at its end time";

    // After a reload the last check is the stored one, so going back before it ends the bonus too.
    setClock(start);
    gm->saveDoublePopularityTime();
    setClock(start + HOUR);
    // This check is what stores start + 3600 as the time of the last check, which the steps after
    // the reload depend on.
    EXPECT_TRUE(gm->isDoublePopularity());
    // Manager and store are both renewed, so the period can only come back through the load call
    // below.
    GameManager::purge();
    restartStore();
    manager()->loadDoublePopularityTime();
    EXPECT_EQ(manager()->getDoublePopularityEndTime(), start + DEFAULT_BONUS_SECONDS)
        << "a saved period reloads after a restart";
    // At start + 3599 the period would still have 3601 s to run, but the time is one second before
    // the stored check.
    setClock(start + HOUR - 1);
    EXPECT_FALSE(manager()->isDoublePopularity())
        << "after a reload the last check is the one stored an hour in, so a second back ends the bonus";
}

// Times pass through an XOR with the local key on their way to the store. Loading reverses it and
// accepts digits only.
TEST_F(GameManagerTest, BonusTimesAreStoredEncodedAndBadTextsLoadAsZero) {
    // A bonus is started first, so the 0 found later comes from loading the bad texts and not from
    // an untouched manager.
    manager()->saveDoubleCreateTime();
    const std::string decimal = std::to_string(now());
    const std::string raw = store()->getStringData(LOCAL_KEY_DOUBLE_CREATE_START_TIME);
    EXPECT_NE(raw, decimal) << "the stored time must not be the plain decimal text";
    // Applying XOR twice with the same key gives the original text back, so the encoding function
    // also serves to decode.
    EXPECT_EQ(Utility::xorEncode(raw, platform::settings::kLocalXorKey), decimal);

    // The text is encoded correctly and only its content is bad: it decodes to "12x4", which is
    // not a number. The update time written next covers an empty stored text.
    store()->saveStringDataWithEncode(LOCAL_KEY_DOUBLE_CREATE_END_TIME, "12x4",
                                      platform::settings::kLocalXorKey);
    store()->saveStringData(LOCAL_KEY_DOUBLE_CREATE_UPDATE_TIME, "");
    manager()->loadDoubleCreateTime();
    EXPECT_EQ(manager()->getDoubleCreateEndTime(), 0) << "a stored time that does not decode to digits is 0";
    EXPECT_FALSE(manager()->isDoubleCreate());
}

// Each switch is followed by at least one frame, because the director changes the running scene
// between frames. The steps build on each other, each one starting from the scene the previous one
// left.
TEST_F(GameManagerTest, SceneSwitcherStyles) {
    runWithMainLayer();
    engine::Ref* sender = runningScene();

    manager()->ChangeScene(nullptr, SCENE_MAIN, CHANGE_SCENE_MOVE_OUT);
    tickFrames(1);
    EXPECT_NE(find("MainScene"), nullptr) << "without a sender the style is ignored:\n" << dumpScene();
    // The running scene is the new one itself, not a transition wrapped around it.
    EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(runningScene()), nullptr);

    manager()->ChangeScene(runningScene(), SCENE_TITLE, CHANGE_SCENE_FADE);
    // One frame starts the transition, which is then itself the running scene until its time is
    // over.
    tickFrames(1);
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(runningScene()), nullptr) << "style 1 fades";
    tick(1.0);
    EXPECT_NE(find("TitleScene"), nullptr) << "the fade ends in the title after 1 s:\n" << dumpScene();

    manager()->ChangeScene(runningScene(), SCENE_UPDATE, CHANGE_SCENE_MOVE_OUT);
    tickFrames(1);
    auto* move = dynamic_cast<TransitionMoveOutB*>(runningScene());
    ASSERT_NE(move, nullptr) << "style 2 slides the old scene out";
    EXPECT_EQ(move->getOffsetY(), -100);
    EXPECT_FLOAT_EQ(move->getDuration(), 1.0f);
    tick(1.0);
    EXPECT_NE(find("UpdateScene"), nullptr) << dumpScene();

    // The known scene with an unknown style is requested first and the unknown scenes 0 and 6
    // after it, all before the next frame. Had either of those replaced the pending scene,
    // RegisterScene would not appear.
    manager()->ChangeScene(runningScene(), SCENE_REGISTER, 7);
    manager()->ChangeScene(sender, 0, 0);
    manager()->ChangeScene(sender, 6, 0);
    tickFrames(1);
    EXPECT_NE(find("RegisterScene"), nullptr)
        << "an unknown style replaces at once, unknown scenes do nothing";
    manager()->ChangeScene(nullptr, SCENE_INIT_DATA, 0);
    tickFrames(1);
    const std::vector<std::string> expected = {"MainScene", "TitleScene", "UpdateScene", "RegisterScene",
                                               "InitDataScene"};
    // The probe lists a scene when its factory makes it, so this also shows that the unknown scene
    // numbers made nothing.
    EXPECT_EQ(sceneprobe::created(), expected);

    // Takes the factories away to test a request that has none. They are installed again at the
    // end so that later tests can switch scenes.
    sceneprobe::uninstall();
    manager()->ChangeScene(nullptr, SCENE_TITLE, 0);
    tickFrames(1);
    EXPECT_NE(find("InitDataScene"), nullptr) << "a scene without a factory is not switched to";
    sceneprobe::install();
}

// The member function pointer lets one table drive both popup tests: one with a main layer and one
// without.
struct PopupCase {
    const char* name;
    void (GameManager::*show)();
    const char* title;
    const char* messageKey;  // null: the maintenance text
};

// Connection error and update error share a title picture, so only their messages tell them apart.
const PopupCase POPUP_CASES[] = {
    {"connection error", &GameManager::showConnectError, "00_common_2/00_common_2_0001.png",
     "ConnectErrorMessage"},
    {"maintenance", &GameManager::showMaintain, "00_common_2/00_common_2_0003.png", nullptr},
    {"app update", &GameManager::showAppUpdate, "00_common_2/00_common_2_0002.png", "UpdateAppMessage"},
    {"update error", &GameManager::showUpdateError, "00_common_2/00_common_2_0001.png",
     "UpdateDownloadError"},
};

TEST_F(GameManagerTest, PopupsShowTheirTitleAndMessageOnTheMainLayer) {
    for (const PopupCase& c : POPUP_CASES) {
        // A new scene for every case keeps the popups apart. On a shared layer the second case
        // would find two.
        engine::Layer* layer = runWithMainLayer();
        (manager()->*c.show)();
        const std::vector<ErrorPopup*> popups = popupsOn(layer);
        ASSERT_EQ(popups.size(), 1u) << c.name << ": one popup on the scene's main layer:\n" << dumpScene();
        EXPECT_EQ(titleOf(popups[0]), c.title) << c.name;
        const std::string message = c.messageKey
                                        ? LocalizationUtil::getInstance()->getStringForKey(c.messageKey)
                                        : manager()->getMaintainText();
        EXPECT_EQ(messageOf(popups[0]), message) << c.name;
        // The expected text comes from the same table as the shown one, so an empty entry would
        // match itself in the comparison above. The maintenance text has no key and is left out of
        // this check.
        if (c.messageKey) {
            EXPECT_FALSE(message.empty()) << c.name << ": the text table should hold " << c.messageKey;
        }
    }
}

// Three situations are covered in turn: no running scene, a running scene without a main layer,
// and a transition. None of them may show a popup or crash.
TEST_F(GameManagerTest, PopupsNeedAMainLayer) {
    // Cleared first, so the true read afterwards must have been written by showUpdateError.
    store()->saveBooleanData(LOCAL_KEY_UPDATE_ERROR, false);
    for (const PopupCase& c : POPUP_CASES)
        (manager()->*c.show)();  // no running scene at all
    EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_UPDATE_ERROR))
        << "the failed update is remembered without a popup";

    runScene(engine::Scene::create());
    for (const PopupCase& c : POPUP_CASES)
        (manager()->*c.show)();
    // A bare scene already has one child of its own, so a count of 1 means that none of the four
    // calls added anything.
    EXPECT_EQ(runningScene()->getChildrenCount(), 1u) << "a scene without a main layer shows nothing";

    // While a transition runs the running scene is the transition, which has no main layer.
    runWithMainLayer();
    manager()->ChangeScene(runningScene(), SCENE_TITLE, CHANGE_SCENE_FADE);
    tickFrames(1);
    // Makes sure that the error below really falls into the transition. Without it the test could
    // pass on an ordinary scene.
    ASSERT_NE(dynamic_cast<engine::TransitionFade*>(runningScene()), nullptr);
    manager()->showConnectError();
    // The fade lasts 1 s, so the title is running afterwards. The popup must not turn up there
    // late either.
    tick(1.0);
    EXPECT_TRUE(popupsOn(find("TitleScene")).empty()) << dumpScene();
}

// Everything the return to the title has to undo is set up first: a visit, the flags, an open
// connection and an event listener. The checks afterwards would mean little if these started out
// clear.
TEST_F(GameManagerTest, ConnectionErrorTapReturnsToTheTitleOnce) {
    runWithMainLayer();
    manager()->setRID(5);
    manager()->backupRID(77);
    manager()->setFriendFlag();
    manager()->setIsMaintain();
    manager()->setIsUserStatusError(true);
    manager()->setNeedUpdateApp();
    // Opens a connection, so that the null read at the end shows it was dropped.
    GameConnect::getInstance()->initServerConnect();
    engine::EventDispatcher* dispatcher = director()->getEventDispatcher();
    // The listener does nothing when called. It only has to be registered, so that its removal can
    // be counted.
    dispatcher->addCustomEventListener(EVENT_PHP_COMPLETED, [](engine::EventCustom*) {});
    const engine::Vec2 anywhere(100, 100);

    manager()->showConnectError();
    manager()->showConnectError();  // a second failure stacks a second popup
    // Both taps fall before the next frame, while the old scene and its popups are still there, so
    // the action can run more than once.
    tap(anywhere);
    tap(anywhere);  // the action runs on every tap until the scene changes
    tickFrames(1);
    EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{"TitleScene"})
        << "two taps on stacked popups give one title request";
    EXPECT_NE(find("TitleScene"), nullptr) << dumpScene();
    EXPECT_EQ(dispatcher->listenerCount(EVENT_PHP_COMPLETED), 0u) << "every event listener is removed";
    EXPECT_FALSE(manager()->isMaintain());
    EXPECT_FALSE(manager()->isUserStatusError());
    EXPECT_FALSE(manager()->isFriendFlag());
    EXPECT_TRUE(manager()->needUpdateApp()) << "the update flag is never cleared by the title return";
    EXPECT_EQ(manager()->getRID(), 5) << "a visit cut short by the error ends: the own id is current again";
    EXPECT_FALSE(manager()->isBackupRID());
    EXPECT_EQ(GameConnect::getInstance()->getServerConnect(), nullptr) << "the connection was purged";
}

// This popup's action differs from the connection error's: it opens a page and ends the
// application, with no change of scene.
TEST_F(GameManagerTest, AppUpdateTapOpensTheStorePageAndEnds) {
    runWithMainLayer();
    manager()->showAppUpdate();
    // A frame passes without a tap, so an action that started by itself would be seen here.
    tickFrames(1);
    EXPECT_TRUE(application->getOpenedUrls().empty()) << "nothing happens before the tap";
    tap(engine::Vec2(320, 100));
    // Asserted because the next line reads element 0.
    ASSERT_EQ(application->getOpenedUrls().size(), 1u);
    const std::string url = application->getOpenedUrls()[0];
    const std::string page = "/store/apps/details?id=jp.co.brelmoor.tuv.tovalinoparlor";
    // Only the end of the address is compared, so its beginning is left open. The min keeps the
    // offset from wrapping below zero: an address shorter than the page path is compared whole and
    // fails.
    EXPECT_EQ(url.substr(url.size() - std::min(url.size(), page.size())), page) << url;
    EXPECT_TRUE(director()->isEnded()) << "the application ends after opening the store page";
    EXPECT_TRUE(sceneprobe::created().empty()) << "the update popup does not return to the title";
}

}  // namespace
