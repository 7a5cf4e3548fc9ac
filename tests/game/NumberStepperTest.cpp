// The quantity controls on the real layouts, the frame loop and touches: the pop-up stepper's held
// buttons repeating on the virtual clock and its bounds, its outside tap, the modal stepper's growing
// step, and the digit picker rolled to every digit of every place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Scene.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"
#include "ui/DrumMenu.h"
#include "ui/NumberInputStepper.h"
#include "ui/NumberStepper.h"
#include "ui/PickerNumberInput.h"

namespace {

using engine::Node;
using engine::Vec2;

// Shared base of the stepper and picker tests. It supplies the real layouts, a screen that counts
// leaked touches and the list of values handed to the callback. The helpers are public and the
// picker fixture builds on them.
class QuantityTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(2118);
        engine::AudioEngine::end();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // The paths are saved before they are replaced, so that TearDown can put back exactly what
        // it found; the search paths live in a singleton and would otherwise follow into other
        // tests.
        savedPaths = files->getSearchPaths();
        files->setSearchPaths({qor::test::sourceDir() + "/assets/game"});
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        engine::AudioEngine::end();
        EngineFixture::TearDown();
    }

public:
    // A screen with the owner's number text at (200, 600) and a listener below everything that counts
    // the touches reaching the screen.
    engine::ui::Text* showScreen() {
        // Each call runs a new scene, so a test can open several controls in turn. Pointers to
        // texts or controls of the previous screen should not be used after it, while the touch
        // counter and the reported values carry on.
        engine::Scene* scene = engine::Scene::create();
        Node* ground = Node::create();
        // The negative order puts the counting node under everything added later, so it hears a
        // touch only when nothing above has swallowed it.
        scene->addChild(ground, -1);
        qor::test::countTouchesReaching(ground, touchesBelow);
        engine::ui::Text* text = engine::ui::Text::create("0", "", 30);
        text->setPosition(Vec2(200, 600));
        scene->addChild(text);
        runScene(scene);
        return text;
    }

    // Builds the stepper in the order an owner would: bounds, value, the text it belongs to, then
    // the callback. With the callback installed last, nothing the set-up does can land in the
    // reported list, which then holds the results of touches alone.
    NumberStepper* openStepper(int maximum, int value) {
        engine::ui::Text* text = showScreen();
        NumberStepper* stepper = NumberStepper::create();
        EXPECT_NE(stepper, nullptr);
        stepper->setMaximumValue(maximum);
        stepper->setValue(value);
        stepper->initSizeWidthText(text);
        stepper->setCallback([this](int v) { reported.push_back(v); });
        runningScene()->addChild(stepper);
        valueText = text;
        return stepper;
    }

    // Finds the node by name in the running scene. If it is missing, the failure is recorded with
    // a dump of the scene and the origin is returned, so the test goes on to fail instead of
    // dereferencing null.
    Vec2 centreOf(const std::string& name) const {
        Node* node = find(name);
        EXPECT_NE(node, nullptr) << name << " should be in the layout\n" << dumpScene();
        return node ? qor::test::worldCenter(node) : Vec2();
    }

    // Adds 1 for each logged call that starts with the step sound, counting from the last time the
    // log was cleared.
    int stepSounds() const {
        int count = 0;
        for (const std::string& call : engine::AudioEngine::getInstance()->calls())
            count += call.rfind("playEffect se_button_cancel.wav", 0) == 0;
        return count;
    }

    std::vector<std::string> savedPaths;
    // Values in the order the callback received them. Opening a control does not clear the list,
    // so a test with several rows clears it when it wants to compare one row.
    std::vector<int> reported;
    engine::ui::Text* valueText = nullptr;
    int touchesBelow = 0;
};

TEST_F(QuantityTest, AHeldButtonStepsEveryThirdTickThenEveryTick) {
    NumberStepper* stepper = openStepper(100, 0);
    ASSERT_NE(stepper, nullptr);
    const Vec2 plus = centreOf("Button_plus");
    // The frames (of 1/60 s) at which the value went up while plus was held for 1.65 s.
    std::vector<int> steps;
    press(plus);
    // The 99 frames end midway between the step at frame 96 and the tick due at 102, so a slight
    // rounding of the clock cannot add or lose a step. Reading the value on both sides of each
    // single frame gives the exact frame of every step.
    for (int frame = 1; frame <= 99; ++frame) {
        const int before = stepper->getValue();
        tickFrames(1);
        if (stepper->getValue() != before) steps.push_back(frame);
    }
    release(plus);
    // A tick comes every 6 frames, with tick 0 at frame 6. Ticks 0, 3, 6 and 9 step at frames 6,
    // 24, 42 and 60; from tick 12 at frame 78 every tick steps.
    EXPECT_EQ(steps, (std::vector<int>{6, 24, 42, 60, 78, 84, 90, 96}))
        << "steps at 0.1, 0.4, 0.7 and 1.0 s, then every 0.1 s from 1.3 s";
    EXPECT_EQ(stepper->getValue(), 8) << "a release after 1.3 s adds nothing";
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "the callback hears every step";
    EXPECT_EQ(stepSounds(), 8);
    EXPECT_EQ(valueText->getString(), "8");

    struct Case {
        const char* name;
        double hold;
        int steps;
    };
    // A release can add a step of its own. At 0 s no tick has come, so the release makes the one
    // step. At 0.25 s tick 0 has already stepped and nothing is added. At 1.25 s ticks 0, 3, 6 and
    // 9 made four steps, and the release makes the fifth.
    const Case cases[] = {
        {"a quick tap steps once", 0.0, 1},
        {"a release between ticks 1 and 2 adds nothing", 0.25, 1},
        {"a release at tick 11 (1.2 s) adds the step of tick 12", 1.25, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stepper = openStepper(100, 0);
        const Vec2 minus = centreOf("Button_minus");
        // Minus needs room below the value: from 50 the longest row ends at 45, far from the lower
        // bound, so the bound cannot hide a missing or extra step.
        stepper->setValue(50);
        press(minus);
        tick(c.hold);
        release(minus);
        EXPECT_EQ(stepper->getValue(), 50 - c.steps);
        // Long enough for ten more ticks, so a repeat that outlived the release would have changed
        // the value by now.
        tick(1.0);
        EXPECT_EQ(stepper->getValue(), 50 - c.steps) << "nothing repeats after the release";
    }
}

TEST_F(QuantityTest, TheStepperStopsAtItsBounds) {
    struct Case {
        const char* name;
        int maximum;
        int value;
        const char* button;
        std::vector<int> reported;
        int sounds;
        int shown;
    };
    const Case cases[] = {
        {"plus at the maximum reports the maximum, silently", 5, 5, "Button_plus", {5, 5}, 0, 5},
        {"minus at the minimum reports the minimum, silently", 5, 0, "Button_minus", {0, 0}, 0, 0},
        {"plus below the maximum stops there", 5, 4, "Button_plus", {5, 5}, 1, 5},
        {"a maximum that dropped below the value: plus falls to it", 5, 9, "Button_plus", {5, 5}, 1, 5},
        {"a maximum that dropped below the value: minus steps down from the value",
         5,
         9,
         "Button_minus",
         {8, 7},
         2,
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened under a maximum of 100 and narrowed afterwards, which is how a value of 9 can
        // stand above a maximum of 5.
        NumberStepper* stepper = openStepper(100, c.value);
        stepper->setMaximumValue(c.maximum);
        EXPECT_EQ(stepper->getValue(), c.value) << "a new maximum does not clamp the value";
        // Both logs are cleared after the set-up, so each row compares just the steps of its own
        // press.
        engine::AudioEngine::getInstance()->clearCalls();
        reported.clear();
        const Vec2 button = centreOf(c.button);
        press(button);
        // Two steps fall within the hold, which is why each row lists two reports. Plus from 4
        // with a maximum of 5 goes to 5 with a sound, then reports 5 again in silence; minus from
        // 9 gives 8 and 7, both still above the maximum and both sounding.
        tick(0.45);  // the steps at 0.1 and 0.4 s
        release(button);
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(stepSounds(), c.sounds) << "only a step that changes the value sounds";
        EXPECT_EQ(valueText->getString(), std::to_string(c.shown));
    }
}

TEST_F(QuantityTest, AnOutsideTapClosesTheStepperAndAShownStepperTakesEveryTouch) {
    NumberStepper* stepper = openStepper(10, 3);
    const Node* panel = find("Panel_base");
    ASSERT_NE(panel, nullptr);
    const Vec2 onPanel = qor::test::worldCenter(panel);
    const Vec2 outside(600, 100);
    EXPECT_GT(panel->getContentSize().width, 64) << "the box grows by the text's width";

    // Where a touch begins decides whether it closes the stepper. This press starts on the box and
    // ends outside, and the one further down does the reverse, so the two together rule out a
    // check on the end point.
    press(onPanel);
    release(outside);
    EXPECT_TRUE(stepper->isVisible()) << "a touch that began on the box keeps the stepper open";
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(touchesBelow, 0) << "the shown stepper should swallow every touch";

    tap(centreOf("Button_plus"));
    EXPECT_EQ(reported, (std::vector<int>{4}));
    EXPECT_TRUE(stepper->isVisible()) << "its own buttons keep it open";

    press(outside);
    release(onPanel);
    EXPECT_FALSE(stepper->isVisible()) << "a touch that began outside closes it, wherever it ends";
    EXPECT_EQ(reported, (std::vector<int>{4, 4})) << "and hands over the value";
    EXPECT_EQ(touchesBelow, 0);

    // The same tap now reaches the screen, and the reported list keeps its two entries: a hidden
    // stepper neither swallows touches nor hands its value over again.
    tap(outside);
    EXPECT_EQ(touchesBelow, 1) << "a hidden stepper lets touches through";
    EXPECT_EQ(reported.size(), 2u);

    // After on() the counter stays at 1 while the list grows by one, so the reopened stepper both
    // blocks the screen again and reports its value on closing.
    stepper->on();
    tap(outside);
    EXPECT_FALSE(stepper->isVisible());
    EXPECT_EQ(reported, (std::vector<int>{4, 4, 4})) << "shown again, it works as before";
    EXPECT_EQ(touchesBelow, 1);
}

// The modal stepper starts from 0 here, so each row's value is the sum of its steps. A hold of
// 3.65 s includes tick 35 at 3.6 s: 4 slow steps, 12 steps of 1 and 12 of 5 give 4 + 12 + 60 = 76.
// Ticks 36 to 39 add 40 more for the 116 at 4.05 s.
TEST_F(QuantityTest, TheModalStepperGrowsItsStepAndClosesOnTheDim) {
    struct Case {
        const char* name;
        double hold;
        int maximum;
        int value;
    };
    // Steps by 1 at ticks 0, 3, 6, 9 (0.1 to 1.0 s), by 1 at ticks 12 to 23, by 5 at 24 to 35, by 10 on.
    const Case cases[] = {
        {"a quick tap", 0.0, 500, 1}, {"1.05 s", 1.05, 500, 4},   {"2.45 s", 2.45, 500, 16},
        {"3.65 s", 3.65, 500, 76},    {"4.05 s", 4.05, 500, 116}, {"clamped to the maximum", 4.05, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showScreen();
        NumberInputStepper* stepper = NumberInputStepper::create();
        ASSERT_NE(stepper, nullptr);
        stepper->setMaximumValue(c.maximum);
        stepper->setCallback([this](int v) { reported.push_back(v); });
        runningScene()->addChild(stepper);
        const Vec2 plus = centreOf("Button_plus");
        press(plus);
        tick(c.hold);
        release(plus);
        EXPECT_EQ(stepper->getValue(), c.value);
        EXPECT_EQ(static_cast<engine::ui::Text*>(find("Text_number"))->getString(), std::to_string(c.value));
    }

    reported.clear();
    touchesBelow = 0;
    // The loop's pointer is out of scope, but its last stepper is still open with the value 50. It
    // is reached by climbing three parents from the plus button, an unchecked cast that depends on
    // the layout's nesting and must follow any change to it.
    NumberInputStepper* stepper =
        static_cast<NumberInputStepper*>(find("Button_plus")->getParent()->getParent()->getParent());
    tap(centreOf("Text_number"));
    EXPECT_NE(find("Text_number"), nullptr) << "a tap on the box keeps it open";
    tap(Vec2(600, 100));
    EXPECT_EQ(reported, (std::vector<int>{50})) << "a touch on the dim hands over the value";
    EXPECT_EQ(stepper->getParent(), nullptr) << "and closes the box";
    EXPECT_EQ(touchesBelow, 0) << "no touch reaches the screen while the box is open";
}

// Adds the drum handling to the shared screen. The picker writes into the owner's text while it is
// open, so the tests compare the drums, the picker's value and that text.
class PickerTest : public QuantityTest {
public:
    PickerNumberInput* openPicker(int maximum, int value) {
        engine::ui::Text* text = showScreen();
        PickerNumberInput* picker = PickerNumberInput::create();
        EXPECT_NE(picker, nullptr);
        picker->setMaximumValue(maximum);
        picker->setValue(value);
        picker->initWithText(text);
        picker->setCallback([this](int v) { reported.push_back(v); });
        runningScene()->addChild(picker);
        valueText = text;
        return picker;
    }

    // Rolls the drum down by `units` digits (plus a fifth, within the snap) slowly, 5 points a frame,
    // and lets it settle.
    void roll(DrumMenu* drum, float units) {
        const Vec2 start = qor::test::worldCenter(drum);
        // One digit is half the drum's height. For a drum 100 points high, 3 digits make 3.2 * 50
        // = 160 points, moved in 32 steps; the slow pace keeps the release from counting as a
        // flick. With 0 units the drum still moves by a fifth of a digit and has to settle back.
        const float distance = (units + 0.2f) * drum->getContentSize().height / 2;
        drag(start, start - Vec2(0, distance), std::max(1, int(distance / 5)));
        tick(0.35);
    }

    // The tag of the drum's item resting in the middle, or -1.
    static int digitInFront(DrumMenu* drum) {
        for (Node* child : drum->getChildren()) {
            // An item is in front when it is visible and its centre is at half the drum's height,
            // give or take 0.01. While the drum is between two digits no item fits, so -1 also
            // serves as the sign that it is still moving.
            if (child->isVisible() &&
                std::fabs(child->getPosition().y - drum->getContentSize().height / 2) < 0.01f)
                return child->getTag();
        }
        return -1;
    }
};

TEST_F(PickerTest, EveryDrumRollsToEveryDigit) {
    PickerNumberInput* picker = openPicker(999, 305);
    ASSERT_NE(picker, nullptr);
    const int start[3] = {3, 0, 5};
    // The place constants also index the start and scale arrays, so they have to run from 0 for
    // the hundreds to 2 for the units.
    for (int place = PickerNumberInput::HUNDREDS; place <= PickerNumberInput::UNITS; ++place) {
        ASSERT_NE(picker->getDrum(place), nullptr);
        EXPECT_EQ(digitInFront(picker->getDrum(place)), start[place]) << "each drum opens on its digit";
    }

    int value = 305;
    const int scale[3] = {100, 10, 1};
    for (int place = PickerNumberInput::HUNDREDS; place <= PickerNumberInput::UNITS; ++place) {
        DrumMenu* drum = picker->getDrum(place);
        for (int digit = 9; digit >= 0; --digit) {
            SCOPED_TRACE("place " + std::to_string(place) + ", digit " + std::to_string(digit));
            const int current = value / scale[place] % 10;
            // Rolling down lowers the digit, and adding 10 before the remainder keeps the distance
            // from going negative. The hundreds go from 3 to 9 by (3 - 9 + 10) % 10 = 4 digits,
            // wrapping past 0, and the value moves from 305 to 905; the following digits are one
            // apart.
            roll(drum, float((current - digit + 10) % 10));
            value += (digit - current) * scale[place];
            EXPECT_EQ(digitInFront(drum), digit);
            EXPECT_EQ(picker->getValue(), value);
            EXPECT_EQ(valueText->getString(), std::to_string(value));
        }
    }
    EXPECT_TRUE(reported.empty()) << "rolling keeps the picker open";
    tap(Vec2(600, 100));
    // Each place was rolled down to 0 in turn, so the value handed over at the end is 0.
    EXPECT_EQ(reported, (std::vector<int>{0})) << "a tap outside hands over the value";
    EXPECT_EQ(picker->getParent(), nullptr) << "and closes the picker";
}

TEST_F(PickerTest, DigitsTheMaximumCannotReachStayAndAFlickSpinsOn) {
    PickerNumberInput* picker = openPicker(99, 42);
    DrumMenu* hundreds = picker->getDrum(PickerNumberInput::HUNDREDS);
    DrumMenu* tens = picker->getDrum(PickerNumberInput::TENS);
    ASSERT_TRUE(hundreds && tens);
    EXPECT_TRUE(hundreds->isDisabled()) << "a maximum of 99 needs no hundreds";
    EXPECT_FALSE(tens->isDisabled());
    // A full roll on the disabled drum must change neither its digit nor the value.
    roll(hundreds, 3);
    EXPECT_EQ(digitInFront(hundreds), 0);
    EXPECT_EQ(picker->getValue(), 42);

    DrumMenu* units = picker->getDrum(PickerNumberInput::UNITS);
    const Vec2 start = qor::test::worldCenter(units);
    // Two moves of 40 points, one frame apart, and a release without a pause leave the drum with
    // speed, unlike roll with its 5 points a frame.
    press(start);
    tickFrames(1);
    move(start + Vec2(0, 40));
    tickFrames(1);
    move(start + Vec2(0, 80));
    release(start + Vec2(0, 80));
    tick(0.5);
    EXPECT_EQ(digitInFront(units), -1) << "a flick spins the drum on after the release";
    tick(5.0);
    const int digit = digitInFront(units);
    // Where the spin stops is not fixed by the test. It asks instead that the drum, its item in
    // front and the picker agree, with the tens still at 4.
    ASSERT_GE(digit, 0) << "the spin should have come to rest on a whole digit";
    EXPECT_EQ(units->getValue(), digit);
    EXPECT_EQ(picker->getValue(), 40 + digit);

    picker = openPicker(9, 7);
    EXPECT_TRUE(picker->getDrum(PickerNumberInput::TENS)->isDisabled()) << "a maximum of 9 needs no tens";
}

}  // namespace
