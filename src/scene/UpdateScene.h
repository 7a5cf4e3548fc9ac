// The asset update: downloads the new asset packs into the writable "data" folder behind a progress
// bar, with tip pictures the player pages through by tapping, then goes on to the initial data load.
// A layer hosted in a new scene; it retains its asset-update manager while it lives.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class AssetsManager;
class EventAssetsManager;
class EventListenerAssetsManager;
class Scene;
class Sprite;
namespace ui {
class LoadingBar;
class Text;
}  // namespace ui
}  // namespace engine

class UpdateScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static UpdateScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void showNextTips();
    void fadeInTips(const char* name);
    // Keeps copies of the manifests, which the title puts back after a later failed update.
    void backupManifestFile();

    // Failed update attempts in this process; the fifth gives up.
    static int getFailedCount() { return s_failedCount; }
    static void resetFailedCount() { s_failedCount = 0; }

    static constexpr int TIPS_COUNT = 11;

    ~UpdateScene() override;

private:
    UpdateScene() = default;

    void onAssetsEvent(engine::EventAssetsManager* event);
    void removeAssetListener();
    void showProgress(const engine::EventAssetsManager* event);
    void gotoInitData();

    inline static int s_failedCount = 0;

    engine::Node* m_layout = nullptr;
    engine::AssetsManager* m_assetsManager = nullptr;
    engine::EventListenerAssetsManager* m_assetListener = nullptr;
    engine::ui::LoadingBar* m_progressBar = nullptr;
    engine::ui::Text* m_progressText = nullptr;
    engine::Sprite* m_tipSprite = nullptr;
    int m_tipIndex = 0;
    bool m_tipChanging = false;
};
