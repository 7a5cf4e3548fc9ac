// Stands in for the splash, which the game library does not hold yet: the tests record what reached it.
#pragma once

#include <string>
#include <vector>

namespace startupprobe {

// Calls in order, e.g. "SplashScene::createScene".
std::vector<std::string>& calls();
inline void reset() {
    calls().clear();
}
int count(const std::string& call);

}  // namespace startupprobe
