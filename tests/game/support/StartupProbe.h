// Stands in for the splash and the home screen, which the game library does not hold yet: the tests
// record what reached them.
#pragma once

#include <string>
#include <vector>

namespace startupprobe {

// Calls in order, e.g. "SplashScene::createScene", "HomeLayer::didEnterBackground".
std::vector<std::string>& calls();
// Whether the stand-in home reports the ticket shop open.
bool& ticketLayerOpen();
// The stand-in home's recipe-list flag (true when the home is made).
bool& recipeOpenFlag();
inline void reset() {
    calls().clear();
    ticketLayerOpen() = false;
    recipeOpenFlag() = true;
}
int count(const std::string& call);

}  // namespace startupprobe
