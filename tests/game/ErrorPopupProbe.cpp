/*
 * Defines two GameManager popup methods that only bump counters tests can read through counts().
 */
#include "ErrorPopupProbe.h"

#include "manager/GameManager.h"

popupprobe::Counts& popupprobe::counts() {
    static Counts value;
    return value;
}

void GameManager::showConnectError() {
    ++popupprobe::counts().connectError;
}

void GameManager::showMaintain() {
    ++popupprobe::counts().maintain;
}
