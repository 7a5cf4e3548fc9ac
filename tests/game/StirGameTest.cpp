// The stir game over the tank screen, on the virtual clock against the fake server: which zone touches
// count and close laps, the seconds a game saves and sends, the lap cap on the gauge, the countdown from
// the first touch, the tutorial's free lap, skipping (nothing saved) and the result that the tank's
// countdown then follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SettingParamData.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "network/ServerAPI.h"
#include "production/FlavorBlendAction.h"
#include "tests/game/support/FlavorMakingFixture.h"
#include "tests/game/support/SceneSwitchProbe.h"
#include "ui/RadioMenu.h"

namespace {

using production::RECIPE;
using production::SECONDS_PER_HIT;
using Zone = FlavorBlendAction::Zone;
// One letter for each zone lets a stroke be written as a path: {R, B, L, A} goes once round the
// bowl, clockwise from the right.
constexpr Zone R = FlavorBlendAction::ZONE_RIGHT;
constexpr Zone B = FlavorBlendAction::ZONE_BELOW;
constexpr Zone L = FlavorBlendAction::ZONE_LEFT;
constexpr Zone A = FlavorBlendAction::ZONE_ABOVE;

// Whether the sprite shows that frame of the gauge's sheet.
bool showsFrame(engine::Node* root, const char* sprite, const std::string& frame) {
    // False also when the sprite is absent or hidden or the sheet lacks the frame. The texture is
    // compared besides the rectangle because another sheet can have a frame at the same place.
    auto* shown = WidgetUtil::seekWidget<engine::Sprite>(root, sprite);
    engine::SpriteFrame* wanted =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("flavor_blend_gage_2/" + frame);
    return shown && shown->isVisible() && wanted && shown->getTextureRect().equals(wanted->getRect()) &&
           shown->getTexture() == wanted->getTexture();
}

// An absent widget gives a text of its own, so a check fails with a readable difference and an
// absent text is not taken for an empty one.
std::string text(engine::Node* root, const char* name) {
    auto* found = WidgetUtil::seekWidget<engine::ui::Text>(root, name);
    return found ? found->getString() : "<none>";
}

class StirGameTest : public production::FlavorMakingFixture {
protected:
    void SetUp() override {
        FlavorMakingFixture::SetUp();
        srand48(4104);
        addVanilla(10, 10);
        setSlots(3, 6);
        // The batch in slot 0 is the one the games here stir; its 20 is the quantity that the
        // result dialog shows later.
        makeBatch(0, RECIPE, 20, 1000);
    }

    // The stir game on tank 0, its white flash over.
    FlavorBlendAction* openGame() {
        tanks = openTanks();
        // ASSERT cannot be used in a function that returns a value. The failure is noted here and
        // null returned, so callers check the game themselves.
        EXPECT_NE(tanks, nullptr);
        if (!tanks) return nullptr;
        FlavorBlendAction* game = FlavorBlendAction::create();
        game->setFlowLayer(flow);
        game->setSlotNo(0);
        tanks->addChild(game);
        tick(0.3);
        return game;
    }

    engine::Vec2 zone(FlavorBlendAction* game, Zone tag) const {
        return qor::test::worldCenter(game->getZone(tag));
    }

    // The first touch on the bowl, then a stroke through the zones, still held.
    void stroke(FlavorBlendAction* game, const std::vector<Zone>& zones) {
        // The press that starts the clock is made once; a later stroke on the same game only moves
        // on. With no zones it just starts the game. The finger stays down, so the caller has to
        // release it.
        if (!game->isStarted()) press(qor::test::worldCenter(WidgetUtil::seekNodeByName(game, "bowl_back")));
        for (Zone z : zones)
            move(zone(game, z));
    }

    FlavorMakeLayer* tanks = nullptr;
};

TEST_F(StirGameTest, EachZoneCountsOnceALapAndTheZoneThatClosesALapCannotOpenTheNext) {
    struct Case {
        const char* name;
        std::vector<Zone> zones;
        // hits counts the open lap only and falls back to 0 when the lap closes, while total keeps
        // everything: (4 * laps + hits) * SECONDS_PER_HIT. In the third case that is 4 * 1 + 2 = 6
        // zones.
        int hits, laps, total;
    };
    const Case cases[] = {
        {"right, below, left, above: a lap", {R, B, L, A}, 0, 1, 4 * SECONDS_PER_HIT},
        {"above again at once does nothing", {R, B, L, A, A}, 0, 1, 4 * SECONDS_PER_HIT},
        {"right then above count both", {R, B, L, A, R, A}, 2, 1, 6 * SECONDS_PER_HIT},
        {"the same zone again within a lap", {R, R, R}, 1, 0, SECONDS_PER_HIT},
        {"any order closes a lap", {A, L, B, R}, 0, 1, 4 * SECONDS_PER_HIT},
        {"two laps", {R, B, L, A, R, B, L, A}, 0, 2, 8 * SECONDS_PER_HIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlavorBlendAction* game = openGame();
        ASSERT_NE(game, nullptr);
        stroke(game, c.zones);
        EXPECT_EQ(game->getHits(), c.hits);
        EXPECT_EQ(game->getLaps(), c.laps);
        EXPECT_EQ(game->getTotalSaved(), c.total) << "seconds per hit for every zone counted";
        // The finger is lifted where the stroke ended, before the flow goes, so that no touch is
        // still held when the next case opens its game.
        release(zone(game, c.zones.back()));
        flow->removeFromParent();
        ASSERT_TRUE(settle());
    }
}

TEST_F(StirGameTest, AGameSavesItsSecondsIntoTheSlotAndTellsTheServerAndTheTankFollows) {
    FlavorBlendAction* game = openGame();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(flow->getTabControl()->isVisible()) << "no tabs during the game";
    // Seconds left on the batch before stirring, for the comparison at the end.
    const long before = long(slot(0)->COMPLETION_DATE) - long(engine::Clock::seconds());
    // R, B, L, A closes the first lap, the next four the second, and the last R opens a third.
    // That makes 2 laps and 9 counted zones at 2 s each, hence the 18 s below.
    stroke(game, {R, B, L, A, R, B, L, A, R});  // 9 hits
    release(zone(game, R));
    EXPECT_EQ(game->getTotalSaved(), 18);
    // The two ticks stand on either side of the end: 2.9 s is still inside the 3 s, 3.05 s is past
    // it. The finger is already up, so the clock runs on without a touch.
    tick(2.9);
    EXPECT_TRUE(game->isActive()) << "3 s from the first touch";
    tick(0.15);
    EXPECT_FALSE(game->isActive()) << "the game ends when its 3 s are up";
    EXPECT_EQ(slot(0)->TIME_SAVE_NUM, 1);
    EXPECT_EQ(slot(0)->TIME_SAVE_TIME, 18);
    EXPECT_EQ(slot(0)->TIME_SAVE_UPDATE_DATE, int(engine::Clock::seconds()));
    auto* result = childOf<FlavorBlendActionResultDialog>(game);
    ASSERT_NE(result, nullptr) << "the result dialog over the game";
    EXPECT_EQ(text(result, "Text_result"), "18秒短縮しました") << "all the seconds this batch has saved";
    EXPECT_EQ(text(result, "Text_quantity_number"), "20");
    EXPECT_EQ(text(result, "Text_name"), "Batch 1");
    EXPECT_TRUE(shown(result, "Sprite_message"));
    EXPECT_TRUE(shown(result, "Sprite_failure"));
    EXPECT_FALSE(shown(result, "Sprite_good"));
    EXPECT_FALSE(shown(result, "Sprite_excelent"));

    // The saving is sent without holding up the screen, so the log is read only after everything
    // under way has finished.
    ASSERT_TRUE(settle());
    const std::vector<devserver::LogEntry> saves = sent(API_SAVE_TIME_SAVING);
    ASSERT_EQ(saves.size(), 1u) << "one time saving, without a wait overlay";
    // The fields are read by their position in the update, so a change in the order of the columns
    // shows up here.
    EXPECT_EQ(saves[0].updateFields[0], "1") << "stir games on the batch";
    EXPECT_EQ(saves[0].updateFields[1], "18") << "seconds saved on the batch";
    EXPECT_EQ(saves[0].updateFields[3], "2") << "the laps";
    EXPECT_EQ(saves[0].whereFields, std::vector<std::string>{"0"}) << "the slot";

    tap(WidgetUtil::seekNodeByName(result, "Button_ok"));
    EXPECT_EQ(game->getParent(), nullptr) << "OK closes the game with its result";
    EXPECT_TRUE(flow->getTabControl()->isVisible()) << "the tabs come back";
    tickFrames(1);
    const long now = long(engine::Clock::seconds());
    char shownTime[32];
    // The completion date itself stays as it was; the saved 18 s are taken off when the time is
    // shown. With 3725 s left the text would be 01:02:05: 3725 / 3600 is 1, 3725 / 60 % 60 is 2
    // and 3725 % 60 is 5.
    const long left = long(slot(0)->COMPLETION_DATE) - now - 18;
    std::snprintf(shownTime, sizeof shownTime, "あと%02ld:%02ld:%02ld", left / 3600, left / 60 % 60,
                  left % 60);
    EXPECT_EQ(countdown(0), shownTime) << "the tank counts down 18 s less";
    EXPECT_LT(left, before);
}

TEST_F(StirGameTest, TheGaugeShowsLapsUpToTheCapInAsManyDigitsAsTheyNeed) {
    struct Case {
        const char* name;
        int cap;  // 0: no cap row
        int laps;
        const char* upper;
        bool capTens;
        int shownLaps;
    };
    const Case cases[] = {{"cap 5, seven laps", 5, 7, "5", false, 5},
                          {"cap 12, eleven laps", 12, 11, "12", true, 11},
                          {"no cap row: two digits", 0, 3, "99", true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the settings of the case before. Otherwise the case without a cap row would still
        // find the 12.
        SettingParamData::purge();
        if (c.cap) setSetting(SETTING_STIR_COUNT_MAX, c.cap);
        // Long enough for the longest stroke, 11 laps of 4 zones, to finish before the game's time
        // is up.
        setSetting(SETTING_STIR_SECONDS, 30);
        FlavorBlendAction* game = openGame();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(text(game, "Text_count_upper"), c.upper);
        EXPECT_EQ(shown(game, "Sprite_max_count_10"), c.capTens) << "no tens digit below 10";
        std::vector<Zone> zones;
        // Each lap starts past the zone that closed the one before.
        const Zone round[] = {R, B, L, A};
        for (int lap = 0; lap < c.laps; ++lap) {
            // Lap 0 runs R, B, L, A and lap 1 runs B, L, A, R. A lap closes three places on from
            // where it began and the next begins one place on, so the closing zone is never the
            // opening one.
            for (int z = 0; z < 4; ++z)
                zones.push_back(round[(lap + z) % 4]);
        }
        stroke(game, zones);
        tickFrames(1);
        EXPECT_EQ(game->getLaps(), c.shownLaps);
        EXPECT_EQ(shown(game, "Sprite_gage_count_10"), c.shownLaps >= 10);
        // Only the last digit is on this sprite: 11 laps show frame 1 here and their tens digit on
        // the other sprite. The cap's last digit is taken from its text in the same way, 2 for
        // "12".
        EXPECT_TRUE(showsFrame(game, "Sprite_gage_count_1",
                               "MIX_gage_count_" + std::to_string(c.shownLaps % 10) + ".png"));
        EXPECT_TRUE(
            showsFrame(game, "Sprite_max_count_1",
                       "MIX_gage_count_s_" + std::to_string(std::string(c.upper).back() - '0') + ".png"));
        release(zone(game, zones.back()));
        flow->removeFromParent();
        ASSERT_TRUE(settle());
    }
}

TEST_F(StirGameTest, TheCountdownRunsFromTheFirstTouchInWholeSecondsRoundedUp) {
    FlavorBlendAction* game = openGame();
    ASSERT_NE(game, nullptr);
    // Joins all the digits that are visible, so two at once would read "32" and none reads "". It
    // takes game by reference because the variable is given a second game further down.
    const auto countdownShown = [&game] {
        std::string shownDigits;
        for (int s = 0; s <= 5; ++s)
            if (shown(game, ("MIX_time_count_" + std::to_string(s)).c_str()))
                shownDigits += std::to_string(s);
        return shownDigits;
    };
    EXPECT_EQ(countdownShown(), "3") << "a 3 s game shows 3 before it starts";
    tick(5.0);
    EXPECT_FALSE(game->isStarted()) << "the clock waits for the first touch";
    stroke(game, {});
    EXPECT_EQ(game->getEndTime(), engine::Clock::micros() + 3000000);
    std::vector<std::string> seen;
    // The bound of 200 frames keeps a game that never ends from hanging the test. Only changes are
    // noted, so the list does not depend on how many frames a digit stays.
    for (int frame = 0; frame < 200 && game->isActive(); ++frame) {
        tickFrames(1);
        if (seen.empty() || seen.back() != countdownShown()) seen.push_back(countdownShown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", "0"}));
    release(engine::Vec2(320, 400));

    // A longer game leaves the countdown alone while more than 5 s remain.
    flow->removeFromParent();
    ASSERT_TRUE(settle());
    setSetting(SETTING_STIR_SECONDS, 8);
    game = openGame();
    stroke(game, {});
    EXPECT_EQ(countdownShown(), "") << "8 s left";
    // 8 - 2.5 leaves 5.5 s, which rounds up to 6 and is still too much to show. Another 0.6 s
    // leaves 4.9 s, and the 5 appears.
    tick(2.5);
    EXPECT_EQ(countdownShown(), "") << "6 s left";
    tick(0.6);
    EXPECT_EQ(countdownShown(), "5");
    release(engine::Vec2(320, 400));
}

TEST_F(StirGameTest, TheTutorialGivesTheFirstLapUpToItsStepSixteen) {
    struct Case {
        int step;
        int laps;
    };
    // One zone alone cannot close a lap, so the lap counted at step 16 is the one given. Step 17
    // is the first without it. The step is set after the game has opened and before its first
    // touch.
    for (const Case& c : {Case{16, 1}, Case{17, 0}}) {
        SCOPED_TRACE("tutorial step " + std::to_string(c.step));
        FlavorBlendAction* game = openGame();
        ASSERT_NE(game, nullptr);
        runTutorial(c.step);
        stroke(game, {R});
        EXPECT_EQ(game->getLaps(), c.laps);
        release(zone(game, R));
        flow->removeFromParent();
        ASSERT_TRUE(settle());
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL, true);
    }
}

TEST_F(StirGameTest, SkippingBeforeOrDuringTheGameSavesNothing) {
    for (const bool during : {false, true}) {
        SCOPED_TRACE(during ? "during the game" : "before the first touch");
        FlavorBlendAction* game = openGame();
        ASSERT_NE(game, nullptr);
        // Three zones are counted but the lap is open, so there are seconds that a wrong save
        // would send.
        if (during) stroke(game, {R, B, L});
        // The record outlives the round, and the check below wants exactly one call in it.
        sceneprobe::tutorialCalls().clear();
        engine::Node* skip = WidgetUtil::seekNodeByName(game, "Button_skip");
        ASSERT_NE(skip, nullptr);
        if (during) release(zone(game, L));
        tap(skip);
        EXPECT_EQ(game->getParent(), nullptr) << "the game leaves";
        EXPECT_EQ(sceneprobe::tutorialCalls(), std::vector<std::string>{"setTutorial(17)"});
        // Longer than the 3 s of a game. If the skipped game's clock still ran, its end would fall
        // within this time and its saving would be in the log.
        tick(4.0);
        ASSERT_TRUE(settle());
        EXPECT_TRUE(sent(API_SAVE_TIME_SAVING).empty()) << "nothing is saved";
        EXPECT_EQ(slot(0)->TIME_SAVE_NUM, 0);
        EXPECT_EQ(slot(0)->TIME_SAVE_TIME, 0);
        flow->removeFromParent();
        ASSERT_TRUE(settle());
    }
}

}  // namespace
