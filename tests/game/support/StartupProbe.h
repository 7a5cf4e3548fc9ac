// Stands in for the splash and for the home's leaving and returning, which the game library does not
// hold yet: the tests record what reached them.
#pragma once

#include <string>
#include <vector>

namespace startupprobe {

// Calls in order, e.g. "SplashScene::createScene", "HomeLayer::didEnterBackground".
std::vector<std::string>& calls();
inline void reset() {
    calls().clear();
}
int count(const std::string& call);

}  // namespace startupprobe
