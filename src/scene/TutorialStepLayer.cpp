/*
 * Loads the layout for a step number and turns taps into requests to GameManager for the next
 * step. Taps arrive by two routes: a touch panel inside the layout, hooked up as soon as it is
 * loaded, and a layer-wide listener that onDelayTouch adds a second after the entrance. Both end
 * in advanceStep, which decides from the step number and the route. The tables at the top supply
 * file names and saved progress records; showing the next step is left to the manager.
 */
#include "scene/TutorialStepLayer.h"

#include <cstdio>
#include <new>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Layout.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr int FILE_NAME_SIZE = 32;

struct StepFileRange {
    int first;
    int last;
    // The file number of the range's first step; later steps count on in tens.
    int firstNumber;
    int increment;
};

// The ranges are inclusive, cover 1 to 101 without a gap and do not overlap. Step 40 gives 340 + 3
// * 10 = 370, so tutorial_370.csb; step 90 has increment 0 and shares tutorial_055.csb with 89 and
// 91.
constexpr StepFileRange STEP_FILES[] = {
    {1, 15, 0, 10},    {16, 25, 160, 10}, {26, 26, 255, 0},   {27, 30, 260, 10},  {31, 31, 295, 0},
    {32, 35, 300, 10}, {36, 36, 335, 0},  {37, 88, 340, 10},  {89, 91, 55, 0},    {92, 92, 56, 0},
    {93, 93, 55, 0},   {94, 94, 56, 0},   {95, 95, 55, 0},    {96, 96, 56, 0},    {97, 97, 225, 0},
    {98, 98, 305, 0},  {99, 99, 475, 0},  {100, 100, 705, 0}, {101, 101, 706, 0},
};

struct StepRecord {
    int step;
    int record;
};

// The record a shown step saves. The manager's own table for the screens differs at steps 1 and 31.
constexpr StepRecord SHOWN_STEP_RECORDS[] = {
    {2, 1},   {7, 2},   {9, 3},   {13, 4},  {14, 5},  {20, 6},  {21, 7},  {32, 8},  {35, 9},  {38, 10},
    {39, 11}, {40, 12}, {44, 13}, {51, 14}, {56, 15}, {60, 16}, {66, 17}, {74, 18}, {80, 19}, {88, 20},
};

// Steps a tap moves on to the next one.
constexpr int TAP_STEPS[] = {3, 5, 9, 14, 17, 21, 40, 42, 44, 45, 49, 53, 63, 66, 67, 86};
constexpr int PANEL_ONLY_STEP = 31;
constexpr int RECORD_FIRST_STEP = 39;
constexpr int LAST_SHOWN_STEP = 87;
constexpr int END_STEP = 88;
constexpr const char* TOUCH_DELAY_KEY = "TutorialTouch";

}  // namespace

TutorialStepLayer* TutorialStepLayer::createWithStep(int step) {
    if (step < FIRST_STEP || step > LAST_STEP) return nullptr;
    auto* layer = new (std::nothrow) TutorialStepLayer();
    // init goes before initWithStep because it sets the step back to 0.
    if (layer && layer->init() && layer->initWithStep(step)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool TutorialStepLayer::init() {
    if (!engine::Layer::init()) return false;
    m_step = 0;
    return true;
}

bool TutorialStepLayer::initWithStep(int step) {
    m_step = step;
    const std::string file = getStepFile(step);
    // A missing file leaves the overlay empty; the step still counts and taps still move it on.
    engine::Node* node = engine::studio::LayoutLoader::createNode(file);
    if (!node) return true;
    node->setContentSize(engine::Director::getInstance()->getVisibleSize());
    if (auto* panel = WidgetUtil::seekWidget<engine::ui::Layout>(node, TOUCH_PANEL)) {
        panel->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            onTouchPanel(sender, type);
        });
    }
    engine::ui::Helper::doLayout(node);
    WidgetUtil::playTimeline(node, file);
    addChild(node);
    return true;
}

void TutorialStepLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The first second belongs to the step's entrance: a tap then must not skip what it shows.
    scheduleOnce([this](float dt) { onDelayTouch(dt); }, TOUCH_DELAY, TOUCH_DELAY_KEY);
}

void TutorialStepLayer::onDelayTouch(float) {
    // A second call must not add a second listener, or one tap would advance twice. The flag is
    // set once a listener exists, so a failed creation can be tried again.
    if (m_touchListening) return;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    if (!listener) return;
    m_touchListening = true;
    // Not swallowed: the tap also reaches the screen the step points at.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    listener->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

bool TutorialStepLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    // The step is passed by value and no member is used after the call, because changing the step
    // can destroy this overlay.
    advanceStep(m_step, false);
    return true;
}

void TutorialStepLayer::onTouchPanel(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    advanceStep(m_step, true);
}

// Steps 39, 87 and 88 have their own handling and return before the table is read. For the rest, a
// tap on step 40 asks for 41, while a tap on 41 does nothing because it is not listed.
void TutorialStepLayer::advanceStep(int step, bool onPanel) {
    GameManager* manager = GameManager::getInstance();
    if (step == RECORD_FIRST_STEP) {
        // The next step is only shown against its own record, so that record goes first.
        manager->recordTutorial(step + 1);
        manager->setTutorial(step + 1);
        return;
    }
    if (step == LAST_SHOWN_STEP) {
        // Here the step changes first and the record follows, the reverse of step 39.
        manager->setTutorial(END_STEP);
        manager->recordTutorial(END_STEP);
        return;
    }
    if (step == END_STEP) {
        manager->stopTutorial();
        return;
    }
    // Step 31 moves by its panel alone; the listed steps move by either route.
    bool moves = onPanel && step == PANEL_ONLY_STEP;
    for (int tapStep : TAP_STEPS)
        moves = moves || tapStep == step;
    if (moves) manager->setTutorial(step + 1);
}

void TutorialStepLayer::recordTutorial() {
    recordTutorial(m_step);
}

// Step 7 saves record 2 and step 8 saves nothing. Step 88 maps to 20, which reaches
// FINISHED_RECORD and so also sets the finished flag.
void TutorialStepLayer::recordTutorial(int step) {
    const int record = getRecordOfStep(step);
    if (record == 0) return;
    LocalSaveData* save = LocalSaveData::getInstance();
    save->saveIntegerData(LOCAL_KEY_TUTORIAL_STEP, record);
    if (record >= FINISHED_RECORD) save->saveBooleanData(LOCAL_KEY_TUTORIAL, true);
}

int TutorialStepLayer::getRecordOfStep(int step) {
    for (const StepRecord& entry : SHOWN_STEP_RECORDS)
        if (entry.step == step) return entry.record;
    return 0;
}

std::string TutorialStepLayer::getStepFile(int step) {
    for (const StepFileRange& range : STEP_FILES) {
        if (step < range.first || step > range.last) continue;
        // A name such as tutorial_706.csb takes 17 bytes with its terminator, so it fits, and the
        // return copies the buffer into a string before it goes out of scope.
        char name[FILE_NAME_SIZE];
        std::snprintf(name, sizeof(name), "tutorial_%03d.csb",
                      range.firstNumber + (step - range.first) * range.increment);
        return name;
    }
    return "";
}
