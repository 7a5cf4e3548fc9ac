/*
 * Runs the asset update behind a screen of tip pictures and a progress display. init builds the
 * layout, the first tip and a transparent touch layer; the download starts only once the enter
 * transition is over. From then on the asset manager's events drive the update through
 * onAssetsEvent: progress goes to the bar and text, success leads to the initial data scene, and
 * failure leads to a retry or the error display. Tips run independently of that, with
 * m_tipChanging blocking taps during a fade. The manager and its listener are retained here and
 * given up in onExit or the destructor at the latest.
 */
#include "scene/UpdateScene.h"

#include <cstdio>
#include <new>
#include <string>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/AssetsManager.h"
#include "engine/assets/EventListenerAssetsManager.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "manager/AssetStorage.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr const char* LAYOUT_FILE = "update.csb";
// Pictures are numbered from 1 with two digits: index 0 gives tips/Tips01.png, index 10 gives
// tips/Tips11.png.
constexpr const char* TIP_PICTURE = "tips/Tips%02d.png";
// Length of one fade; changing a tip takes two of them, out and then in, so a full second.
constexpr float TIP_FADE_SECONDS = 0.5f;
constexpr int ASSET_LISTENER_PRIORITY = 1;
// The fifth failed attempt in a row gives up.
constexpr int MAX_RETRIES = 4;

}  // namespace

engine::Scene* UpdateScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (UpdateScene* layer = create()) scene->addChild(layer);
    return scene;
}

UpdateScene* UpdateScene::create() {
    auto* layer = new (std::nothrow) UpdateScene();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

UpdateScene::~UpdateScene() {
    // Normally gone at exit already; a scene dropped without running still lets go of both.
    removeAssetListener();
    if (m_assetsManager) m_assetsManager->release();
}

bool UpdateScene::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    m_layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (m_layout) {
        if (engine::Node* tips = WidgetUtil::seekNodeByName(m_layout, "ProjectNode_tips_animation"))
            tips->removeAllChildren();
        engine::Node* background = WidgetUtil::seekNodeByName(m_layout, "Panel_bg");
        m_progressBar = WidgetUtil::seekWidget<engine::ui::LoadingBar>(m_layout, "LoadingBar_progress");
        if (m_progressBar) m_progressBar->setPercent(0);
        m_progressText = WidgetUtil::seekWidget<engine::ui::Text>(m_layout, "Text_DL");
        if (m_progressText) m_progressText->setString("0%");

        WidgetUtil::playTimeline(m_layout, LAYOUT_FILE);
        addChild(m_layout);
        m_layout->setContentSize(visible);
        engine::ui::Helper::doLayout(m_layout);
        if (background) WidgetUtil::setSpriteTextureAliasTexParameters(background);
    }

    showNextTips();

    engine::LayerColor* touchLayer =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), visible.width, visible.height);
    if (!touchLayer) return false;
    auto* tap = engine::EventListenerTouchOneByOne::create();
    // Claiming the touch here is what makes the engine deliver the matching onTouchEnded.
    tap->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    tap->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        if (!m_tipChanging) showNextTips();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(tap, touchLayer);
    addChild(touchLayer);
    return true;
}

void UpdateScene::showNextTips() {
    // Set before anything else and cleared by fadeInTips, either when the fade in ends or at once
    // when no picture can be shown.
    m_tipChanging = true;
    char name[32];
    std::snprintf(name, sizeof(name), TIP_PICTURE, m_tipIndex + 1);
    // Wraps after the last picture: with 11 tips, index 10 is followed by 0.
    m_tipIndex = (m_tipIndex + 1) % TIPS_COUNT;
    if (!m_tipSprite) {
        fadeInTips(name);
        return;
    }
    engine::Sprite* leaving = m_tipSprite;
    // The old sprite removes itself after its fade, so the pointer is dropped now instead of being
    // left dangling.
    m_tipSprite = nullptr;
    // The callback runs half a second later, when the local buffer is gone, so it captures its own
    // copy.
    const std::string next = name;
    leaving->runAction(
        engine::Sequence::create(engine::FadeOut::create(TIP_FADE_SECONDS),
                                 engine::CallFunc::create([this, next] { fadeInTips(next.c_str()); }),
                                 engine::RemoveSelf::create(), nullptr));
}

void UpdateScene::fadeInTips(const char* name) {
    engine::Node* panel = m_layout ? WidgetUtil::seekNodeByName(m_layout, "Panel_tips") : nullptr;
    engine::Sprite* tip = panel ? engine::Sprite::create(name) : nullptr;
    if (!tip) {
        // Nothing fades, so the next tap must still get through.
        m_tipChanging = false;
        return;
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    tip->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    tip->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    tip->setOpacity(0);
    panel->addChild(tip);
    m_tipSprite = tip;
    tip->runAction(engine::Sequence::create(engine::FadeIn::create(TIP_FADE_SECONDS),
                                            engine::CallFunc::create([this] { m_tipChanging = false; }),
                                            nullptr));
}

void UpdateScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // A manager already held means the update has started; onExit clears it, so entering again
    // starts a new one.
    if (m_assetsManager) return;
    m_assetsManager = engine::AssetsManager::create(AssetStorage::LOCAL_MANIFEST, AssetStorage::getPath());
    if (m_assetsManager) m_assetsManager->retain();
    // Without a loaded local manifest there is nothing to compare against, so the game goes to the
    // title without updating.
    if (!m_assetsManager || !m_assetsManager->getLocalManifest()->isLoaded()) {
        GameManager::getInstance()->ChangeScene(this, SCENE_TITLE, 0);
        return;
    }
    m_assetListener = engine::EventListenerAssetsManager::create(
        m_assetsManager, [this](engine::EventAssetsManager* event) { onAssetsEvent(event); });
    if (m_assetListener) {
        m_assetListener->retain();
        // Registered before update() so that no event of the run is missed.
        getEventDispatcher()->addEventListenerWithFixedPriority(m_assetListener, ASSET_LISTENER_PRIORITY);
    }
    m_assetsManager->update();
}

void UpdateScene::onExit() {
    removeAssetListener();
    if (m_assetsManager) {
        m_assetsManager->release();
        m_assetsManager = nullptr;
    }
    engine::Layer::onExit();
}

void UpdateScene::removeAssetListener() {
    // A null listener ends the call, so error events, onExit and the destructor can each call this
    // in turn.
    if (!m_assetListener) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(m_assetListener);
    m_assetListener->release();
    m_assetListener = nullptr;
}

void UpdateScene::onAssetsEvent(engine::EventAssetsManager* event) {
    using Code = engine::EventAssetsManager;
    switch (event->getEventCode()) {
        case Code::ERROR_NO_LOCAL_MANIFEST:
        case Code::ERROR_DOWNLOAD_MANIFEST:
        case Code::ERROR_PARSE_MANIFEST:
        case Code::ERROR_DECOMPRESS:
            // No later event may reach this scene once the error is shown.
            removeAssetListener();
            GameManager::getInstance()->showUpdateError();
            break;
        case Code::ALREADY_UP_TO_DATE:
            gotoInitData();
            break;
        case Code::UPDATE_PROGRESSION:
            showProgress(event);
            break;
        case Code::UPDATE_FINISHED:
            backupManifestFile();
            LocalSaveData::getInstance()->saveBooleanData(LOCAL_KEY_UPDATE_ERROR, false);
            gotoInitData();
            break;
        case Code::UPDATE_FAILED:
            // Counts 1 to 4 fetch the failed assets again; count 5 exceeds MAX_RETRIES, clears the
            // counter and shows the error. The counter is static, so it carries over to a new
            // scene.
            if (++s_failedCount > MAX_RETRIES) {
                s_failedCount = 0;
                removeAssetListener();
                GameManager::getInstance()->showUpdateError();
            } else {
                m_assetsManager->downloadFailedAssets();
            }
            break;
        case Code::NEW_VERSION_FOUND:
        case Code::ASSET_UPDATED:
        case Code::ERROR_UPDATING:
            break;
    }
}

void UpdateScene::showProgress(const engine::EventAssetsManager* event) {
    const float percent = event->getPercent();
    if (m_progressText) {
        const std::string& asset = event->getAssetId();
        // While the version or manifest file is loading, the text stays blank, but the bar below
        // still takes the percentage.
        if (asset == engine::AssetsManager::VERSION_ID || asset == engine::AssetsManager::MANIFEST_ID) {
            m_progressText->setString("");
        } else {
            char text[16];
            // The cast cuts the fraction off: 45.9 shows as 45%, and 100% appears only when really
            // reached.
            std::snprintf(text, sizeof(text), "%d%%", static_cast<int>(percent));
            m_progressText->setString(text);
        }
    }
    if (m_progressBar) m_progressBar->setPercent(percent);
}

void UpdateScene::gotoInitData() {
    GameManager* manager = GameManager::getInstance();
    manager->setSearchPath();
    manager->ChangeScene(this, SCENE_INIT_DATA, CHANGE_SCENE_FADE);
}

void UpdateScene::backupManifestFile() {
    AssetStorage::backupManifests();
}
