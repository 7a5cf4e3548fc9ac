// Stands in for the scenes of the start-up road and the main scene's tutorial, which the game library
// does not hold yet: each created scene holds a layer of the right class named after it, and the tests
// read which scenes the scene switcher asked for and what reached the main scene's tutorial.
#pragma once

#include <string>
#include <vector>

namespace sceneprobe {

// "TitleScene", "MainScene", ... in the order the scene switcher created them.
std::vector<std::string>& created();
// "setTutorial(36)", "stopTutorial", ... in order.
std::vector<std::string>& tutorialCalls();
// What the main scene's getTutorialStep and isBackTutorial answer.
int& tutorialStep();

inline void reset() {
    created().clear();
    tutorialCalls().clear();
    tutorialStep() = 0;
}

}  // namespace sceneprobe
