// The title: where every run of play begins and where the game returns after a fatal error. A tap logs
// in with the device's UUID (creating the player when the server knows none), fetches the server time,
// probes one catalogue for maintenance and app updates, and then checks the asset manifests, which leads
// to the asset update or to the initial data load. A layer hosted in a new scene.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "manager/AssetStorage.h"

namespace engine {
class AssetsManager;
class EventAssetsManager;
class EventCustom;
class EventListenerCustom;
class EventListenerAssetsManager;
class Event;
class Scene;
class Touch;
}  // namespace engine

class ActivityIndicator;

class TitleScene : public engine::Layer {
public:
    // A new scene holding a new title; the scene stays empty when the title cannot be made.
    static engine::Scene* createScene();
    static TitleScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    ~TitleScene() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    void gotoNextScene();
    void requestLogin();
    void requestUserMake();
    void requestLoginTime();
    void requestMasterForCheck() {}
    void checkResourceUpdate();
    // Puts back the manifests the last failed download kept aside.
    void restoreManifestFile();

    bool isBusy() const { return m_busy; }

    // Where the manifest check looks.
    static constexpr const char* STORAGE_FOLDER = AssetStorage::FOLDER;
    static constexpr const char* LOCAL_MANIFEST = AssetStorage::LOCAL_MANIFEST;

protected:
    TitleScene() = default;

private:
    void addDataRepairButton(engine::Node* layout);
    // On the first starts: the terms, then the parental gate, until each has been agreed to. Both
    // swallow the touches below them, so no tap reaches the title while one is up.
    void addAgreementDialogs();
    void onPhpCompleted(engine::EventCustom* event);
    void onAssetsEvent(engine::EventAssetsManager* event);
    void stopIndicator();
    void removeReplyListeners();
    void leaveTitle(int scene);
    void showCheckError();

    bool m_busy = false;
    ActivityIndicator* m_indicator = nullptr;
    engine::EventListenerCustom* m_replyListener = nullptr;
    engine::AssetsManager* m_assetsManager = nullptr;
    engine::EventListenerAssetsManager* m_assetsListener = nullptr;
};

// Asks before the downloaded assets are deleted; OK deletes them and starts the title's login, which
// downloads them again.
class CheckDataRepairDialog : public engine::Layer {
public:
    static CheckDataRepairDialog* create();
    bool init() override;

    void buttonOkEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonCancelEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    CheckDataRepairDialog() = default;

private:
    engine::ui::Widget* m_okButton = nullptr;
    engine::ui::Widget* m_cancelButton = nullptr;
};
