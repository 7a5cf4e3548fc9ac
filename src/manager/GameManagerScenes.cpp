// The scene switcher and the error popups, kept apart from the rest of the manager: only programs that
// change scenes need the scenes to link.
#include "manager/GameManager.h"

#include "data/DataManager.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/system/Application.h"
#include "manager/LocalSaveData.h"
#include "network/GameConnect.h"
#include "platform/BuildSettings.h"
#include "scene/InitDataScene.h"
#include "scene/MainScene.h"
#include "scene/RegisterScene.h"
#include "scene/TitleScene.h"
#include "scene/UpdateScene.h"
#include "ui/ErrorPopup.h"
#include "ui/TransitionMoveOutB.h"

namespace {

constexpr float CHANGE_SCENE_SECONDS = 1.0f;
constexpr int MOVE_OUT_OFFSET_Y = -100;

constexpr const char* ERROR_POPUP_SHEET = "00_common_2.plist";
constexpr const char* TITLE_CONNECT_ERROR = "00_common_2/00_common_2_0001.png";
constexpr const char* TITLE_APP_UPDATE = "00_common_2/00_common_2_0002.png";
constexpr const char* TITLE_MAINTAIN = "00_common_2/00_common_2_0003.png";

}  // namespace

// --- Scenes and popups.

void GameManager::ChangeScene(engine::Ref* sender, int scene, int style) {
    // Stays null when a create call fails, which the check after the switch catches. A number
    // outside the five cases returns at once, so the running scene is kept.
    engine::Scene* next = nullptr;
    switch (scene) {
        case SCENE_TITLE:
            next = TitleScene::createScene();
            break;
        case SCENE_UPDATE:
            next = UpdateScene::createScene();
            break;
        case SCENE_REGISTER:
            next = RegisterScene::createScene();
            break;
        case SCENE_INIT_DATA:
            next = InitDataScene::createScene();
            break;
        case SCENE_MAIN:
            next = MainScene::createScene();
            break;
        default:
            return;
    }
    if (!next) return;
    engine::Scene* shown = next;
    // Effects need a sender: with a null sender the style is ignored and the scene is replaced
    // directly.
    if (sender && style == CHANGE_SCENE_FADE) {
        // If the transition cannot be created, shown still points at the plain scene, so the
        // switch happens without the effect.
        if (engine::Scene* fade = engine::TransitionFade::create(CHANGE_SCENE_SECONDS, next)) shown = fade;
    } else if (sender && style == CHANGE_SCENE_MOVE_OUT) {
        if (TransitionMoveOutB* move = TransitionMoveOutB::create(CHANGE_SCENE_SECONDS, next)) {
            // Set before replaceScene gets the transition, so the offset is in place when it
            // starts.
            move->setOffsetY(MOVE_OUT_OFFSET_Y);
            shown = move;
        }
    }
    engine::Director::getInstance()->replaceScene(shown);
}

// Ends the session and goes back to the title. The cleanup comes before ChangeScene because that
// call builds the title scene: listeners removed afterwards would include the ones the new scene
// had just registered. The null sender means no transition.
void GameManager::ChangeSceneInGame2Title() {
    DataManager::DestoryData();
    GameConnect::purge();
    engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    m_userStatusError = false;
    m_maintain = false;
    removeFriendFlag();
    // A visit cut short by an error must not follow the player into the next session.
    restoreRID();
    ChangeScene(nullptr, SCENE_TITLE, 0);
}

void GameManager::showConnectError() {
    showErrorPopup(TITLE_CONNECT_ERROR, "ConnectErrorMessage", true, &GameManager::ChangeSceneInGame2Title);
}

// The text in m_maintainText is shown as it stands, hence false for messageIsKey; the other popups
// here pass a key to be looked up.
void GameManager::showMaintain() {
    showErrorPopup(TITLE_MAINTAIN, m_maintainText, false, &GameManager::ChangeSceneInGame2Title);
}

// The only popup here whose callback leaves the game instead of returning to the title.
void GameManager::showAppUpdate() {
    showErrorPopup(TITLE_APP_UPDATE, "UpdateAppMessage", true, &GameManager::openStorePageAndEnd);
}

// The flag is flushed to storage before the popup is tried, so it is kept even when the running
// scene cannot take a popup.
void GameManager::showUpdateError() {
    LocalSaveData::getInstance()->saveBooleanData(LOCAL_KEY_UPDATE_ERROR, true);
    showErrorPopup(TITLE_CONNECT_ERROR, "UpdateDownloadError", true, &GameManager::ChangeSceneInGame2Title);
}

// Builds the popup for the four show methods above; action is the member function that the popup's
// callback runs on this manager.
void GameManager::showErrorPopup(const char* titleImage, const std::string& message, bool messageIsKey,
                                 void (GameManager::*action)()) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The popup hangs on the second child, index 1, so two children are the minimum. With fewer,
    // nothing is shown and action is not run.
    if (!scene || scene->getChildrenCount() < 2) return;
    engine::Node* mainLayer = scene->getChildren().at(1);
    ErrorPopup* popup = ErrorPopup::create();
    if (!popup) return;
    popup->setTitleImage(titleImage, ERROR_POPUP_SHEET);
    if (messageIsKey) {
        popup->setMessageFromKey(message);
    } else {
        popup->setMessage(message);
    }
    // The manager lives for the whole process.
    popup->setCallback([this, action] { (this->*action)(); });
    mainLayer->addChild(popup);
}

// Without an application object the store page is skipped, but the director is still ended and the
// connection purged.
void GameManager::openStorePageAndEnd() {
    if (engine::Application* application = engine::Application::getInstance()) {
        application->openURL(platform::settings::kStorePageUrl);
    }
    engine::Director::getInstance()->end();
    GameConnect::purge();
}
