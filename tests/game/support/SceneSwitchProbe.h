// Stands in for the scenes of the start-up road and the main scene, so that a test can switch scenes
// without running the real ones: scene factories, registered from the start of the test program, whose
// layers are named after the scene ("TitleScene", "MainScene", ...; the main one takes the tutorial
// calls), and what the tests read of what was asked for.
#pragma once

#include <string>
#include <vector>

namespace sceneprobe {

// Registers the factories of every scene id with the game-state manager (again); uninstall() removes
// them until the next install() or reset().
void install();
void uninstall();

// "TitleScene", "MainScene", ... in the order the scene switcher created them.
std::vector<std::string>& created();
// "setTutorial(36)", "stopTutorial", ... in the order they reached the main scene.
std::vector<std::string>& tutorialCalls();
// What the main scene's getTutorialStep answers (isBackTutorial follows from it).
int& tutorialStep();

// Forgets what was asked for and installs the factories.
void reset();

}  // namespace sceneprobe
