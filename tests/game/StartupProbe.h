// Stands in for the splash and the main scene, which the game library does not hold yet: the tests
// record what the application delegate called.
#pragma once

#include <string>
#include <vector>

namespace startupprobe {

// Calls in order, e.g. "SplashScene::createScene", "MainScene::didEnterBackground".
std::vector<std::string>& calls();
inline void reset() {
    calls().clear();
}
int count(const std::string& call);

}  // namespace startupprobe
