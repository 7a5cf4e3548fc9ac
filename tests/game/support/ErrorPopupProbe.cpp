#include "ErrorPopupProbe.h"

#include "manager/GameManager.h"

popupprobe::Counts& popupprobe::counts() {
    static Counts value;
    return value;
}

// Weak: the game-state manager's own popups take over once the library defines them.
__attribute__((weak)) void GameManager::showConnectError() {
    ++popupprobe::counts().connectError;
}

__attribute__((weak)) void GameManager::showMaintain() {
    ++popupprobe::counts().maintain;
}
