// The overlay of one step of the first-run tutorial: the step's layout file with its looping timeline,
// and the taps that move some steps on. The main scene makes one per step and replaces it on the next.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class TutorialStepLayer : public engine::Layer {
public:
    // Null for steps outside 1..101 or when the overlay cannot be made.
    static TutorialStepLayer* createWithStep(int step);

    bool init() override;
    bool initWithStep(int step);
    void onEnterTransitionDidFinish() override;

    // Saves the progress record of the step (of its own step without an argument); a step without a
    // record saves nothing, and the last record also marks the tutorial finished.
    void recordTutorial();
    void recordTutorial(int step);

    void onTouchPanel(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // The delayed touch hook: from here on a tap anywhere moves the listed steps on.
    void onDelayTouch(float dt);

    int getStep() const { return m_step; }
    bool isTouchListening() const { return m_touchListening; }

    // The layout file of a step; empty outside 1..101.
    static std::string getStepFile(int step);
    // The progress record a shown step saves; 0 when it saves none.
    static int getRecordOfStep(int step);

    static constexpr int FIRST_STEP = 1;
    static constexpr int LAST_STEP = 101;
    static constexpr int FINISHED_RECORD = 20;
    static constexpr float TOUCH_DELAY = 1.0f;
    static constexpr const char* TOUCH_PANEL = "Panel_touch";

protected:
    TutorialStepLayer() = default;

private:
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // The step's move on a tap; the panel also moves step 31 on. This overlay may be gone afterwards.
    static void advanceStep(int step, bool onPanel);

    int m_step = 0;
    bool m_touchListening = false;
};
