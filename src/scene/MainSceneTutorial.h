// The tutorial calls that the game-state manager forwards to the main scene. Only the main scene
// implements them; the manager finds it by this interface, so it needs no more of the scene to link.
#pragma once

class MainSceneTutorial {
public:
    virtual ~MainSceneTutorial() = default;

    virtual void setTutorial(int step) = 0;
    virtual void checkNextTutorial() = 0;
    virtual void stopTutorial() = 0;
    virtual void recordTutorial() = 0;
    virtual int getTutorialStep() = 0;
    virtual bool isBackTutorial() = 0;
};
