// The tutorial's overlays: the step overlays in the real main scene over loopback (their files, the
// record each shown step saves beside the manager's record, the taps that move steps on after the
// overlay's first second, the touch panel), and the picture book leafing through pictures from a
// temporary folder. The step layouts are small fixtures; steps without one show an empty overlay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "data/UserData.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "scene/MainScene.h"
#include "scene/TutorialStepLayer.h"
#include "tests/game/support/MainSceneFixture.h"
#include "tests/game/support/StartupProbe.h"
#include "ui/TutorialLayer.h"

namespace {

// Tests tap here when a touch must miss the step's touch panel. A fixture layout whose panel
// covered this point would turn those taps into panel touches.
const engine::Vec2 AWAY_FROM_THE_PANEL(320, 200);

std::string fixtureDir() {
    return qor::test::sourceDir() + "/tests/game/fixtures/tutorial/";
}

// Read afresh from the local save at each call, so it shows what the overlay has just written.
// Records are coarser than steps: step 40 saves 12 and step 44 saves 13.
int savedRecord() {
    return LocalSaveData::getInstance()->getIntegerData(LOCAL_KEY_TUTORIAL_STEP);
}

void saveRecord(int record) {
    LocalSaveData::getInstance()->saveIntegerData(LOCAL_KEY_TUTORIAL_STEP, record);
}

class TutorialOverlayTest : public mainscene::MainSceneFixture {
protected:
    // The seed is fixed so that random picks repeat from run to run. The fixture folder is
    // searched first, so its layouts win over resources of the same name, and the default root
    // still serves everything else.
    void SetUp() override {
        MainSceneFixture::SetUp();
        srand48(111);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({fixtureDir(), files->getDefaultResourceRootPath()});
    }

    void enter(int record) { MainSceneFixture::enter(record, false); }
    // A screen under the overlays that counts the touches reaching it in `below`.
    void addScreenBelow() {
        // This uses the main layer, so enter() has to come first.
        engine::Layer* screen = engine::Layer::create();
        qor::test::countTouchesReaching(screen, below);
        // Over the home's floor, which would take the touch itself.
        if (HomeLayer* home = layer->getHome())
            home->addChild(screen, 1);
        else
            layer->addChild(screen, -1);
    }

    int below = 0;
    // Shows a step against its own record and waits out the overlay's first second.
    void showReady(int step) {
        // The step goes through the manager, which refuses one that does not fit the saved record;
        // callers therefore save or enter with the right record beforehand. A failed assertion
        // here leaves only this helper, so a caller that goes on to use the overlay has to check
        // for it.
        GameManager::getInstance()->setTutorial(step);
        ASSERT_EQ(layer->getTutorialStep(), step);
        ASSERT_NE(layer->getStepOverlay(), nullptr);
        tick(TutorialStepLayer::TOUCH_DELAY + 0.05);
        ASSERT_TRUE(layer->getStepOverlay()->isTouchListening());
    }
    int step() const { return layer->getTutorialStep(); }
    // Zero means that no overlay is shown. It cannot be mistaken for a step, since steps start at
    // 1.
    int overlayStep() const { return layer->getStepOverlay() ? layer->getStepOverlay()->getStep() : 0; }
};

TEST_F(TutorialOverlayTest, EachStepHasItsFileAndOnlySteps1To101AnOverlay) {
    // The rows sit where the file numbers shift against the steps. Step 15 gives 140, ten times
    // one less than the step, but step 16 gives 160, ten times the step itself. Step 27 is one
    // behind again with 260, step 32 two behind with 300 and step 37 three behind with 340, which
    // still holds at step 88 with 850. The steps between, such as 26 with 255, and those from 89
    // on follow no such rule, and several share a file.
    const struct {
        int step;
        const char* file;
    } cases[] = {
        {1, "tutorial_000.csb"},
        {15, "tutorial_140.csb"},
        {16, "tutorial_160.csb"},
        {25, "tutorial_250.csb"},
        {26, "tutorial_255.csb"},
        {27, "tutorial_260.csb"},
        {30, "tutorial_290.csb"},
        {31, "tutorial_295.csb"},
        {32, "tutorial_300.csb"},
        {35, "tutorial_330.csb"},
        {36, "tutorial_335.csb"},
        {37, "tutorial_340.csb"},
        {88, "tutorial_850.csb"},
        {89, "tutorial_055.csb"},
        {90, "tutorial_055.csb"},
        {91, "tutorial_055.csb"},
        {92, "tutorial_056.csb"},
        {93, "tutorial_055.csb"},
        {94, "tutorial_056.csb"},
        {95, "tutorial_055.csb"},
        {96, "tutorial_056.csb"},
        {97, "tutorial_225.csb"},
        {98, "tutorial_305.csb"},
        {99, "tutorial_475.csb"},
        {100, "tutorial_705.csb"},
        {101, "tutorial_706.csb"},
        {0, ""},
        {102, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TutorialStepLayer::getStepFile(c.step), c.file) << c.step;

    for (int bad : {-1, 0, 102}) {
        EXPECT_EQ(TutorialStepLayer::createWithStep(bad), nullptr) << bad;
    }
    for (int good : {1, 101}) {
        TutorialStepLayer* overlay = TutorialStepLayer::createWithStep(good);
        ASSERT_NE(overlay, nullptr) << good;
        EXPECT_EQ(overlay->getStep(), good);
    }
}

TEST_F(TutorialOverlayTest, AShownStepsRecordAndTheManagersRecordDifferOnlyAtSteps1_2And31) {
    GameManager* manager = GameManager::getInstance();
    LocalSaveData* save = LocalSaveData::getInstance();
    // Both the record and the finished flag are cleared before each write, so what is read
    // afterwards comes from that write alone. A result of 0 can therefore mean either that 0 was
    // written or that nothing was.
    const auto recordOf = [save](const std::function<void()>& write) {
        save->saveIntegerData(LOCAL_KEY_TUTORIAL_STEP, 0);
        save->saveBooleanData(LOCAL_KEY_TUTORIAL, false);
        write();
        return save->getIntegerData(LOCAL_KEY_TUTORIAL_STEP);
    };
    // At step 31, for example, the overlay saves 0 while the manager saves 8, so these three steps
    // are left out of the equality loop below.
    const struct {
        int step;
        int shown;    // what the step overlay saves
        int manager;  // what the screens save through the manager
    } differences[] = {{1, 0, 1}, {2, 1, 0}, {31, 0, 8}};
    for (const auto& d : differences) {
        EXPECT_EQ(recordOf([&] { TutorialStepLayer::createWithStep(d.step)->recordTutorial(); }), d.shown)
            << d.step;
        EXPECT_EQ(recordOf([&] { manager->recordTutorial(d.step); }), d.manager) << d.step;
    }
    for (int s = TutorialStepLayer::FIRST_STEP; s <= TutorialStepLayer::LAST_STEP; ++s) {
        if (s == 1 || s == 2 || s == 31) continue;
        const int shown = recordOf([&] { TutorialStepLayer::createWithStep(s)->recordTutorial(); });
        // The flag has to be read before the next recordOf call, which clears it again.
        const bool shownFinished = save->getBooleanData(LOCAL_KEY_TUTORIAL);
        EXPECT_EQ(shown, recordOf([&] { manager->recordTutorial(s); })) << s;
        EXPECT_EQ(shown, TutorialStepLayer::getRecordOfStep(s)) << s;
        EXPECT_EQ(shownFinished, shown == TutorialStepLayer::FINISHED_RECORD)
            << s << ": the overlay's own write";
        // By now the flag is the one left by the manager's write, so both ways of saving are held
        // to the same rule: finished goes with the finished record and with no other.
        EXPECT_EQ(save->getBooleanData(LOCAL_KEY_TUTORIAL), shown == TutorialStepLayer::FINISHED_RECORD) << s;
    }
    EXPECT_EQ(recordOf([] { TutorialStepLayer::createWithStep(5)->recordTutorial(44); }), 13)
        << "the given step's record, not the overlay's own";
}

TEST_F(TutorialOverlayTest, ATapInTheOverlaysFirstSecondDoesNotMoveTheStepOnAndNoTapIsSwallowed) {
    enter(1);
    addScreenBelow();

    GameManager::getInstance()->setTutorial(3);
    ASSERT_EQ(overlayStep(), 3);
    // Counted from the moment step 3 is shown, the three taps fall at about 0.5, 0.95 and 1.05
    // seconds, so only the last lies beyond the touch delay.
    tick(0.5);
    tap(AWAY_FROM_THE_PANEL);
    tick(0.45);
    tap(AWAY_FROM_THE_PANEL);
    EXPECT_EQ(step(), 3) << "both taps came before the overlay's first second was over";
    tick(0.1);
    tap(AWAY_FROM_THE_PANEL);
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(overlayStep(), 4);
    EXPECT_EQ(below, 3) << "the screen under the overlay saw every tap";

    // Step 4's overlay has its own first second. Waiting it out shows that the tap is ignored
    // because of the step and not because of the delay.
    tick(1.1);
    tap(AWAY_FROM_THE_PANEL);
    EXPECT_EQ(step(), 4) << "step 4 waits for something other than a tap";
}

// Every step against its own record: a tap away from any panel, then the end of a touch on the panel.
// Steps 39, 87 and 88 do more than move on and have their own test.
TEST_F(TutorialOverlayTest, OnlyTheListedStepsMoveOnByATapAndThePanelAlsoMovesStep31) {
    enter(1);
    // The list is written out by hand so that a step added to or dropped from the tap steps fails
    // here. Step 101 is not in it, so the loop never expects a step past the last one.
    const std::set<int> tapSteps = {3, 5, 9, 14, 17, 21, 40, 42, 44, 45, 49, 53, 63, 66, 67, 86};
    for (int s = TutorialStepLayer::FIRST_STEP; s <= TutorialStepLayer::LAST_STEP; ++s) {
        if (s == 39 || s == 87 || s == 88) continue;
        for (const bool onPanel : {false, true}) {
            // The record is set again for every pass, because the pass before may have moved on
            // and saved another one, and the manager would then refuse this step.
            saveRecord(MainScene::getRecordOfStep(s));
            // Without this check a failure inside the helper would not stop the test, and the
            // panel call below could run on a null overlay.
            ASSERT_NO_FATAL_FAILURE(showReady(s)) << s;
            // The panel's handler is called directly, so steps whose layout has no panel, such as
            // step 3, are covered too. A real touch on a panel is tried in the step 31 test.
            if (onPanel)
                layer->getStepOverlay()->onTouchPanel(nullptr, engine::ui::Widget::TouchEventType::ENDED);
            else
                tap(AWAY_FROM_THE_PANEL);
            // A tap step moves on in both passes. Step 31 stays at 31 after the tap elsewhere and
            // goes to 32 after the panel touch.
            const bool moves = tapSteps.count(s) > 0 || (onPanel && s == 31);
            EXPECT_EQ(step(), moves ? s + 1 : s)
                << "step " << s << (onPanel ? " on the panel" : " elsewhere");
            EXPECT_EQ(overlayStep(), step()) << s;
        }
    }
}

TEST_F(TutorialOverlayTest, Step31MovesOnOnlyAtTheEndOfATouchOnItsPanel) {
    // Record 8 is the one the manager saves for step 31; the overlay's own record for that step
    // would be 0.
    enter(8);
    showReady(31);
    tap(AWAY_FROM_THE_PANEL);
    EXPECT_EQ(step(), 31);
    engine::Node* panel = find(TutorialStepLayer::TOUCH_PANEL);
    ASSERT_NE(panel, nullptr);
    // The centre is kept as a point, because the release replaces the overlay that the panel
    // belongs to.
    const engine::Vec2 centre = qor::test::worldCenter(panel);
    press(centre);
    EXPECT_EQ(step(), 31) << "a press alone does not move it on";
    release(centre);
    EXPECT_EQ(step(), 32);
    EXPECT_EQ(overlayStep(), 32) << "step 32's overlay replaced step 31's";
}

TEST_F(TutorialOverlayTest, Step39SavesStep40sRecordFirstAndStep87FinishesTheTutorial) {
    enter(11);
    showReady(39);
    tap(AWAY_FROM_THE_PANEL);
    EXPECT_EQ(step(), 40) << "without record 12 first, step 40 would be refused";
    EXPECT_EQ(savedRecord(), 12);

    // Step 87 is entered from its own record, 19. Its tap has to leave 20 and the finished flag
    // behind.
    saveRecord(19);
    showReady(87);
    tap(AWAY_FROM_THE_PANEL);
    EXPECT_EQ(step(), 88);
    EXPECT_EQ(savedRecord(), 20);
    EXPECT_TRUE(LocalSaveData::getInstance()->getBooleanData(LOCAL_KEY_TUTORIAL));
    // The manager counts the tutorial as over from here on, while the main layer stays active for
    // step 88, as the last check of this test shows.
    EXPECT_FALSE(GameManager::getInstance()->isTutorial());

    // This tap follows at once on step 88's appearance, so the overlay must survive it. The next
    // one comes after 1.05 seconds and removes it.
    tap(AWAY_FROM_THE_PANEL);
    ASSERT_NE(layer->getStepOverlay(), nullptr) << "step 88's overlay waits out its own first second";
    tick(1.05);
    tap(AWAY_FROM_THE_PANEL);
    EXPECT_EQ(layer->getStepOverlay(), nullptr);
    EXPECT_EQ(step(), 88) << "the overlay goes, the step stays";
    EXPECT_TRUE(layer->isTutorialActive());
}

TEST_F(TutorialOverlayTest, MissingFilesTimelinesAndPanelsLeaveTheRestOfTheOverlayWorking) {
    enter(1);
    const struct {
        int step;
        const char* why;
        bool content;
        bool panel;
    } cases[] = {
        {1, "the built-in first step", true, true},
        {3, "no touch panel", true, false},
        {4, "no timeline", true, true},
        {40, "no file", false, false},
    };
    for (const auto& c : cases) {
        // The overlays are built by hand and added to the layer, so neither the saved record nor
        // the step order plays a part in these cases.
        TutorialStepLayer* overlay = TutorialStepLayer::createWithStep(c.step);
        ASSERT_NE(overlay, nullptr) << c.why;
        layer->addChild(overlay);
        tick(1.1);
        // The loaded layout is the overlay's only child, so a missing file shows as no children at
        // all.
        ASSERT_EQ(overlay->getChildrenCount(), c.content ? 1u : 0u) << c.why;
        if (c.content) {
            engine::Node* content = overlay->getChildren().at(0);
            EXPECT_EQ(content->getContentSize(), engine::Director::getInstance()->getVisibleSize()) << c.why;
            EXPECT_EQ(content->getNumberOfRunningActions(), 1u)
                << c.why << ": a still timeline is an empty one";
        }
        // The search starts at this overlay, so a panel elsewhere in the scene cannot stand in for
        // a missing one.
        EXPECT_EQ(qor::test::findNode(overlay, TutorialStepLayer::TOUCH_PANEL) != nullptr, c.panel) << c.why;
        EXPECT_TRUE(overlay->isTouchListening()) << c.why;
        // Each overlay goes before the next case, or it would stay in the scene and keep listening
        // to the taps below.
        overlay->removeFromParent();
    }

    // Step 40 has no file, yet its tap still moves it on.
    saveRecord(12);
    GameManager::getInstance()->setTutorial(40);
    tick(1.05);
    tap(AWAY_FROM_THE_PANEL);
    EXPECT_EQ(step(), 41);
}

TEST_F(TutorialOverlayTest, AFirstStartShowsTheBuiltInStepOneWhosePanelLetsTapsThrough) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The fixture folder is dropped before entering, because step 1's overlay is loaded on entry
    // and would otherwise come from the fixture layout.
    files->setSearchPaths({files->getDefaultResourceRootPath()});
    enter(0);
    EXPECT_EQ(overlayStep(), 1);
    engine::Node* panel = qor::test::findNode(layer->getStepOverlay(), TutorialStepLayer::TOUCH_PANEL);
    ASSERT_NE(panel, nullptr);
    addScreenBelow();
    tick(1.05);
    // The tap lands on the panel itself after the first second, so the step stays at 1 because
    // step 1 ignores taps and not because of the delay.
    tap(panel);
    EXPECT_EQ(below, 1) << "the home under the welcome stays usable";
    EXPECT_EQ(step(), 1);
}

// The picture book, with pictures copied into a temporary folder under the rows' names.
class TutorialBookTest : public gamestate::GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        srand48(112);
        std::filesystem::create_directories(tempDir() + "/pictures");
        // Only the first picture of each row is copied. The blend row has two, so its second page
        // is the missing-picture case.
        for (const char* name : {"tutorial_flavormake_01", "tutorial_flavorblend_01"}) {
            std::ifstream in(qor::test::sourceDir() + "/tests/game/fixtures/mapdraw/deko_1101.png",
                             std::ios::binary);
            std::ofstream out(tempDir() + "/pictures/" + name + ".png", std::ios::binary);
            out << in.rdbuf();
        }
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({tempDir() + "/pictures/", files->getDefaultResourceRootPath()});
        qor::test::countTouchesReaching(runWithMainLayer(), below);
    }
    void TearDown() override {
        // This gives back the reference taken in open(). It is skipped when a test never opened a
        // book.
        if (book) book->release();
        GameStateFixture::TearDown();
    }
    // Call this once per test: only the last book is remembered and released. The extra reference
    // keeps the book alive after it closes and leaves its parent, so the tests can still ask it
    // for that parent.
    TutorialLayer* open(int row) {
        book = TutorialLayer::create();
        EXPECT_NE(book, nullptr);
        if (!book) return nullptr;
        book->retain();
        book->initTutorial(row);
        book->setCloseCallback([this] { ++closed; });
        runningScene()->addChild(book);
        return book;
    }
    std::size_t pages() const { return book->getPageView()->getPages().size(); }

    TutorialLayer* book = nullptr;
    int closed = 0;
    int below = 0;
};

TEST_F(TutorialBookTest, AOnePictureBookClosesOnTheFirstTapAndRunsItsCallbackOnce) {
    open(TUTORIAL_BOOK_FLAVOR_CREATE);
    ASSERT_EQ(pages(), 1u);
    EXPECT_EQ(book->getPageView()->getPage(0)->getChildrenCount(), 1u) << "the picture is on its page";
    tap(engine::Vec2(320, 568));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(book->getParent(), nullptr);
    // The same spot is tapped again after closing. The callback count must stay at 1, and this
    // time the touch reaches the screen below.
    tap(engine::Vec2(320, 568));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(below, 1) << "only the tap after the book was gone reached the screen";
}

TEST_F(TutorialBookTest, TapsLeafThroughThePagesTheViewsOwnTurnsCountAndTheLastTapCloses) {
    open(TUTORIAL_BOOK_FLAVOR_BLEND);
    ASSERT_EQ(pages(), 2u);
    EXPECT_EQ(book->getPageView()->getPage(1)->getChildrenCount(), 0u) << "a missing picture, an empty page";

    tap(engine::Vec2(320, 568));
    // The book's index changes with the tap itself, while the page view needs time to turn, so the
    // view is only checked after the wait.
    EXPECT_EQ(book->getPageIndex(), 1);
    EXPECT_EQ(closed, 0);
    tick(0.4);
    EXPECT_EQ(book->getPageView()->getCurrentPageIndex(), 1);

    // As a drag back would: the view turns itself and the book follows when the turn is reported.
    book->getPageView()->scrollToPage(0);
    // The wait lets the view finish its turn and report it; until then the book would still count
    // itself on page 1.
    tick(0.4);
    EXPECT_EQ(book->getPageIndex(), 0);
    tap(engine::Vec2(320, 568));
    EXPECT_EQ(closed, 0) << "back on the first page, a tap turns rather than closes";
    // There is no wait between the two taps. The first already sets the index to 1, the last page,
    // so the second closes the book even while the view is turning.
    tap(engine::Vec2(320, 568));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(book->getParent(), nullptr);
    EXPECT_EQ(below, 0) << "the book swallowed its taps";
}

TEST_F(TutorialBookTest, RowsOutsideTheTableGiveNoPagesAndARowFilledTwiceKeepsOneSet) {
    open(0);
    EXPECT_EQ(pages(), 0u);
    // Rows count from 1 and the customer row is the last, so 0 and this value lie just outside the
    // two ends of the table.
    book->initTutorial(TUTORIAL_BOOK_CUSTOMER + 1);
    EXPECT_EQ(pages(), 0u);
    book->initTutorial(TUTORIAL_BOOK_HOME);
    // Filling again replaces the pages: four are expected, not eight.
    book->initTutorial(TUTORIAL_BOOK_HOME);
    EXPECT_EQ(pages(), 4u);
    EXPECT_EQ(book->getPageIndex(), 0);
    tap(engine::Vec2(320, 568));
    EXPECT_EQ(closed, 0) << "three more pages to go";
    // A row is found at its number less one, so the last row sits at the customer number minus 1.
    EXPECT_EQ(std::string(TutorialLayer::tutorialTable[TUTORIAL_BOOK_CUSTOMER - 1].pictures[0]),
              "tutorial_customer_01");
}

}  // namespace
