// The in-game scene's main layer: it owns the home screen, runs the first-run tutorial's step sequence,
// fades the background music between pieces, and hears the application's background and foreground
// notifications.
#pragma once

#include "engine/scene/Layer.h"
#include "home/HomeLayer.h"
#include "scene/MainSceneTutorial.h"

namespace engine {
class EventCustom;
class EventListenerCustom;
class Scene;
}  // namespace engine

class TutorialStepLayer;

class MainScene : public engine::Layer, public MainSceneTutorial {
public:
    static engine::Scene* createScene();
    static MainScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    ~MainScene() override;

    void setTutorial(int step) override;
    void checkNextTutorial() override;
    void stopTutorial() override;
    void recordTutorial() override;
    void recordTutorial(int step);
    int getTutorialStep() override { return m_tutorialStep; }
    bool isBackTutorial() override;
    static int getStepFromRecord(int record);
    static bool checkTutorialRecord(int step);
    // Table of the record a step needs; 0 outside 1..101.
    static int getRecordOfStep(int step);
    static int getNextStep(int step);

    void changeBGM(int no);
    void updateBGMFade(float dt);

    void didEnterBackground();
    void willEnterForeground();

    void initData();
    void getServerData();
    void getGiftData();

    HomeLayer* getHome() const { return m_home; }
    TutorialStepLayer* getStepOverlay() const { return m_overlay; }
    bool isTutorialActive() const { return m_tutorialActive; }
    float getFadeStep() const { return m_fadeStep; }
    float getTargetVolume() const { return m_targetVolume; }

    static constexpr float FADE_STEP = 0.2f;
    static constexpr float FADE_INTERVAL = 0.1f;
    static constexpr float TARGET_VOLUME = 0.8f;
    static constexpr int LAST_STEP = 101;

    // Public for a bare layer without a home (the delegate's tests); the switcher uses createScene.
    MainScene() = default;

private:
    void onReply(engine::EventCustom* event);
    void showStep(int step, bool record);
    void fadeTick(int no);

    HomeLayer* m_home = nullptr;
    float m_targetVolume = TARGET_VOLUME;
    float m_fadeStep = 0.0f;
    bool m_tutorialActive = false;
    int m_tutorialStep = 0;
    TutorialStepLayer* m_overlay = nullptr;
    engine::EventListenerCustom* m_listener = nullptr;
};
