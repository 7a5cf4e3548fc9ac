// The main scene's layer is not in the library yet, but the delegate already hands it the background
// and foreground; the host would not link without these. Weak, so that the library's own win once it
// has them. The road does not reach the main scene today, so they never run.
#include "scene/MainScene.h"

__attribute__((weak)) void MainScene::didEnterBackground() {}
__attribute__((weak)) void MainScene::willEnterForeground() {}
