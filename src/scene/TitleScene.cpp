/*
 * Takes a tap through a chain of server requests and a manifest check to the next scene.
 * gotoNextScene registers one reply listener and sends the login; from then on onPhpCompleted
 * picks the next request from the id of each reply, until the last reply hands over to
 * checkResourceUpdate. The events of that check end in onAssetsEvent, which leaves the title or
 * shows an error. m_busy guards the chain against a second start by a tap, and onExit cuts both
 * listeners off. The repair dialog joins the same chain by calling gotoNextScene on its parent.
 */
#include "scene/TitleScene.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "data/DataManager.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/AssetsManager.h"
#include "engine/assets/EventAssetsManager.h"
#include "engine/assets/EventListenerAssetsManager.h"
#include "engine/base/Clock.h"
#include "engine/base/Color.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "home/AdultApporvalDialog.h"
#include "home/LicenseView.h"
#include "manager/ADGConnectionForAndroid.h"
#include "manager/AndroidIAPBridge.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "manager/SoundManager.h"
#include "manager/UUIDUtility.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "network/ServerAPIRequest.h"
#include "network/WebPage.h"
#include "platform/BuildSettings.h"
#include "ui/ActivityIndicator.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr const char* LAYER_NAME = "TitleScene";
constexpr const char* LAYOUT_FILE = "title_page.csb";
constexpr const char* FRAME_SHEET = "title_page.plist";
constexpr const char* IMAGE_SHEET = "title_page_2.plist";
constexpr int TITLE_IMAGES = 6;
constexpr const char* VERSION_PREFIX = "Ver ";
constexpr float VERSION_MARGIN = 5;
constexpr int VERSION_FONT_SIZE = 14;
constexpr engine::Color4B VERSION_COLOR(140, 76, 63, 255);
constexpr int REPLY_LISTENER_PRIORITY = 2;
constexpr int ASSETS_LISTENER_PRIORITY = 1;
// The avatar catalogue: its reply carries the maintenance and app-update errors.
constexpr int PROBE_CATALOGUE = API_MASTER_AVATAR;
constexpr const char* REPAIR_BUTTON = "butten_dataup";
constexpr const char* REPAIR_BUTTON_SHEET = "default_texture.plist";
constexpr const char* REPAIR_BUTTON_FRAME = "default_texture/00_common_btn_dataup.png";
constexpr float REPAIR_BUTTON_X = 575;
constexpr float REPAIR_BUTTON_TOP_MARGIN = 15;
constexpr const char* REPAIR_LAYOUT = "check_for_repair.csb";
constexpr engine::Color4B REPAIR_SHADE(0, 0, 0, 40);
constexpr float REPAIR_DELAY_SECONDS = 1.0f;
constexpr int SE_OK = 3;
constexpr int SE_CANCEL = SE_BUTTON_B;

void removeFrameSheets() {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->removeSpriteFramesFromFile(FRAME_SHEET);
    cache->removeSpriteFramesFromFile(IMAGE_SHEET);
}

// The UUID travels in one of two argument slots: the third for the login, the second for the other
// requests. The body belongs to this function and is freed once send returns; a null body sends
// nothing.
void sendWithUuid(int api, bool asWhere) {
    const char* uuid = GameManager::getInstance()->getUUID();
    char* body = ServerAPIRequest::createParam(api, asWhere ? nullptr : uuid, asWhere ? uuid : nullptr, 0);
    if (!body) return;
    GameConnect::getInstance()->send(GameConnect::getServerAPIUrl(), body);
    std::free(body);
}

}  // namespace

engine::Scene* TitleScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (TitleScene* layer = create()) scene->addChild(layer);
    return scene;
}

TitleScene* TitleScene::create() {
    auto* layer = new (std::nothrow) TitleScene();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

TitleScene::~TitleScene() {
    if (m_indicator) m_indicator->release();
    if (m_replyListener) m_replyListener->release();
    if (m_assetsListener) m_assetsListener->release();
    if (m_assetsManager) m_assetsManager->release();
}

bool TitleScene::init() {
    if (!engine::Layer::init()) return false;
    setName(LAYER_NAME);
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();

    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touch, this);

    engine::Node* layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (!layout) return false;

    addDataRepairButton(layout);

    // One of the six title pictures, at random, when the layout has them all.
    if (engine::FileUtils::getInstance()->isFileExist(IMAGE_SHEET)) {
        engine::Node* images[TITLE_IMAGES] = {};
        // The search stops at the first missing picture, and nothing is hidden before all six are
        // found. A layout with five of them therefore keeps the visibility it was loaded with.
        bool all = true;
        for (int i = 0; i < TITLE_IMAGES && all; ++i) {
            images[i] = WidgetUtil::seekNodeByName(layout, "Image_" + std::to_string(i + 1));
            all = images[i] != nullptr;
        }
        if (all) {
            for (engine::Node* image : images)
                image->setVisible(false);
            srand48(static_cast<long>(engine::Clock::seconds()));
            // lrand48 returns no negative value, so the remainder is a valid index from 0 to 5: a
            // draw of 13 gives 1 and shows Image_2.
            images[lrand48() % TITLE_IMAGES]->setVisible(true);
        }
    }

    addChild(layout);
    auto* version = engine::ui::Text::create(std::string(VERSION_PREFIX) + ServerAPIRequest::CLIENT_VERSION,
                                             "", VERSION_FONT_SIZE);
    if (version) {
        version->setAnchorPoint(engine::Vec2(0, 1));
        version->setPosition(engine::Vec2(VERSION_MARGIN, visible.height - VERSION_MARGIN));
        version->setTextColor(VERSION_COLOR);
        layout->addChild(version);
    }

    WidgetUtil::playTimeline(layout, LAYOUT_FILE);
    layout->setContentSize(visible);
    engine::ui::Helper::doLayout(layout);

    addAgreementDialogs();

    GameManager::getInstance()->setIsUserStatusError(false);
    ADGConnectionForAndroid::hideADG();
    return true;
}

void TitleScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    ADGConnectionForAndroid::hideADG();
    SoundManager::playBGM(BGM_START);
    DataManager::DestoryData();
    AndroidIAPBridge::getInstance()->initIAB(platform::settings::kStorePublicKey);
}

// Takes the title out of both event streams. The reply listener keeps its reference until the
// destructor, while the assets pair is released and cleared here; clearing prevents a second
// release there. The assets listener goes before the manager it was created for.
void TitleScene::onExit() {
    // A reply that comes after the title is gone must not reach it.
    if (m_replyListener) _eventDispatcher->removeEventListener(m_replyListener);
    if (m_assetsListener) {
        _eventDispatcher->removeEventListener(m_assetsListener);
        m_assetsListener->release();
        m_assetsListener = nullptr;
    }
    if (m_assetsManager) {
        m_assetsManager->release();
        m_assetsManager = nullptr;
    }
    engine::Layer::onExit();
}

void TitleScene::addDataRepairButton(engine::Node* layout) {
    auto* button = WidgetUtil::seekWidget<engine::ui::Widget>(layout, REPAIR_BUTTON);
    if (!button) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(REPAIR_BUTTON_SHEET);
        button = engine::ui::Button::create(REPAIR_BUTTON_FRAME, REPAIR_BUTTON_FRAME, REPAIR_BUTTON_FRAME,
                                            engine::ui::Widget::TextureResType::PLIST);
        if (!button) return;
        button->setName(REPAIR_BUTTON);
        button->setAnchorPoint(engine::Vec2(0.5f, 1));
        const float height = engine::Director::getInstance()->getVisibleSize().height;
        button->setPosition(engine::Vec2(REPAIR_BUTTON_X, height - REPAIR_BUTTON_TOP_MARGIN));
        layout->addChild(button);
    }
    button->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        // A repair during a login would start a second login and delete files under the running check.
        if (m_busy) return;
        if (!WidgetUtil::isTouchEnded(sender, type)) return;
        SoundManager::PlaySE(SE_OK, false);
        if (CheckDataRepairDialog* dialog = CheckDataRepairDialog::create()) addChild(dialog);
    });
}

// At most one of the two dialogs is opened straight away: the terms while their key is unset,
// otherwise the gate while its own key is unset. After fresh consent to the terms, the callback
// opens the gate without looking at the gate's key. With both keys set nothing is added.
void TitleScene::addAgreementDialogs() {
    LocalSaveData* store = LocalSaveData::getInstance();
    if (!store->getBooleanData(LOCAL_KEY_LICENSE)) {
        LicenseView* view = LicenseView::create();
        if (!view) return;
        view->addWebView(WebPage::getUrl(WebPage::LEGAL));
        // The view is the title's child, so the title outlives the callback.
        view->setAcceptCallback([this] {
            if (AdultApporvalDialog* gate = AdultApporvalDialog::create()) addChild(gate);
        });
        addChild(view);
    } else if (!store->getBooleanData(LOCAL_KEY_ADULT_APPROVAL)) {
        if (AdultApporvalDialog* gate = AdultApporvalDialog::create()) addChild(gate);
    }
}

// Claims the touch in each case. During a login the tap has no other effect, so it cannot send a
// second request. Without a UUID the tap does not start the login, because the login request is
// built from it.
bool TitleScene::onTouchBegan(engine::Touch*, engine::Event*) {
    if (m_busy) return true;
    SoundManager::PlaySE(SE_LVUP, false);
    if (UUIDUtility::checkUUID())
        gotoNextScene();
    else
        GameManager::getInstance()->init();  // tries to make and store one; the next tap goes on
    return true;
}

void TitleScene::gotoNextScene() {
    // Set before anything is sent and not cleared again by this class, so a further attempt by tap
    // needs a new title.
    m_busy = true;
    if (!m_indicator) {
        m_indicator = ActivityIndicator::createIndicator();
        if (m_indicator) m_indicator->retain();
    }
    if (m_indicator) {
        const engine::Size size = getContentSize();
        m_indicator->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        m_indicator->startAnimation(this);
    }
    if (!m_replyListener) {
        m_replyListener = engine::EventListenerCustom::create(
            EVENT_PHP_COMPLETED, [this](engine::EventCustom* event) { onPhpCompleted(event); });
        if (!m_replyListener) return;
        m_replyListener->retain();
        m_replyListener->setOwner(this);
        // The listener must be in place before requestLogin runs, or a fast reply would find
        // nobody to take it.
        _eventDispatcher->addEventListenerWithFixedPriority(m_replyListener, REPLY_LISTENER_PRIORITY);
    }
    requestLogin();
}

void TitleScene::requestLogin() {
    sendWithUuid(API_LOGIN, true);
}

void TitleScene::requestUserMake() {
    sendWithUuid(API_USER_MAKE, false);
}

void TitleScene::requestLoginTime() {
    sendWithUuid(API_REQUEST_LOGIN_TIME, false);
}

// Each reply decides the next request. With a nonzero getRID the path is login, login time,
// catalogue; with 0 it is login, user make, login time, catalogue. The unique_ptr frees the reply
// on each way out, and an event that yields no reply is ignored.
void TitleScene::onPhpCompleted(engine::EventCustom* event) {
    const std::unique_ptr<ReceiveData> reply = takeReply(event);
    if (!reply) return;
    GameManager* manager = GameManager::getInstance();
    switch (reply->getPhpId()) {
        case API_USER_MAKE:
            requestLoginTime();
            break;
        case API_REQUEST_LOGIN_TIME:
            GameConnect::getInstance()->requestMasterSelect(PROBE_CATALOGUE);
            break;
        case API_LOGIN:
            if (manager->getRID() != 0)
                requestLoginTime();
            else
                requestUserMake();
            break;
        case 0:
            // Not decoded: the transport's popup is up and its tap returns to the title; the chain ends.
            stopIndicator();
            removeReplyListeners();
            break;
        // The catalogue's reply arrives here, as does any id without a case of its own.
        // Maintenance is tested first, so when both states are set only that message appears.
        default:
            if (manager->isMaintain()) {
                stopIndicator();
                manager->showMaintain();
            } else if (manager->needUpdateApp()) {
                stopIndicator();
                manager->showAppUpdate();
            } else {
                // The reply listeners go before the asset check starts, so a late reply cannot
                // enter this branch again.
                removeReplyListeners();
                checkResourceUpdate();
            }
            break;
    }
}

void TitleScene::stopIndicator() {
    if (m_indicator) m_indicator->stopAnimation();
}

// Removes by event name, so it takes every listener of this event, not just the title's.
// m_replyListener still holds its own reference and stays valid for onExit and the destructor.
void TitleScene::removeReplyListeners() {
    // Safe during the dispatch: the dispatcher defers the release of listeners it is running.
    _eventDispatcher->removeCustomEventListeners(EVENT_PHP_COMPLETED);
}

// A manager that exists means a check has been started, so a repeated call does nothing until
// onExit clears it. Each step that fails shows the connection error and ends the check; what was
// made so far stays in the members for onExit to release.
void TitleScene::checkResourceUpdate() {
    if (m_assetsManager) return;
    m_assetsManager = engine::AssetsManager::create(AssetStorage::LOCAL_MANIFEST, AssetStorage::getPath());
    if (!m_assetsManager) {
        showCheckError();
        return;
    }
    m_assetsManager->retain();
    if (!m_assetsManager->getLocalManifest()->isLoaded()) {
        showCheckError();
        return;
    }
    m_assetsListener = engine::EventListenerAssetsManager::create(
        m_assetsManager, [this](engine::EventAssetsManager* event) { onAssetsEvent(event); });
    if (!m_assetsListener) {
        showCheckError();
        return;
    }
    m_assetsListener->retain();
    _eventDispatcher->addEventListenerWithFixedPriority(m_assetsListener, ASSETS_LISTENER_PRIORITY);
    m_assetsManager->checkUpdate();
}

// Turns the outcome of the check into one of three moves: error message, asset update or data
// load. Codes outside these cases are ignored, so the title stays and waits for a later event.
void TitleScene::onAssetsEvent(engine::EventAssetsManager* event) {
    switch (event->getEventCode()) {
        case engine::EventAssetsManager::ERROR_NO_LOCAL_MANIFEST:
        case engine::EventAssetsManager::ERROR_DOWNLOAD_MANIFEST:
        case engine::EventAssetsManager::ERROR_PARSE_MANIFEST:
            showCheckError();
            break;
        case engine::EventAssetsManager::NEW_VERSION_FOUND:
            leaveTitle(SCENE_UPDATE);
            break;
        case engine::EventAssetsManager::ALREADY_UP_TO_DATE:
            // Matching manifests do not prove the files complete when an earlier download left its
            // error flag. The manifests put back must be in place before the update scene starts,
            // hence the order.
            if (LocalSaveData::getInstance()->getBooleanData(LOCAL_KEY_UPDATE_ERROR)) {
                restoreManifestFile();
                leaveTitle(SCENE_UPDATE);
            } else {
                leaveTitle(SCENE_INIT_DATA);
            }
            break;
        default:
            break;
    }
}

void TitleScene::leaveTitle(int scene) {
    removeFrameSheets();
    GameManager::getInstance()->ChangeScene(nullptr, scene, 0);
}

// Ends the waiting state on screen, but m_busy stays set, so taps on this title start no second
// login.
void TitleScene::showCheckError() {
    stopIndicator();
    GameManager::getInstance()->showConnectError();
}

void TitleScene::restoreManifestFile() {
    AssetStorage::restoreManifests();
}

CheckDataRepairDialog* CheckDataRepairDialog::create() {
    auto* dialog = new (std::nothrow) CheckDataRepairDialog();
    if (dialog && dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

// The layout is required. Without the shade or one of the buttons the dialog still opens, which is
// why the button pointers are tested for null wherever they are used. The shade is added first so
// that it lies beneath the layout.
bool CheckDataRepairDialog::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (auto* shade = engine::LayerColor::create(REPAIR_SHADE, visible.width, visible.height))
        addChild(shade);

    engine::Node* layout = engine::studio::LayoutLoader::createNode(REPAIR_LAYOUT);
    if (!layout) return false;
    layout->setContentSize(visible);
    engine::ui::Helper::doLayout(layout);
    WidgetUtil::setSpriteTextureAliasTexParameters(layout);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    addChild(layout);
    WidgetUtil::setSwallowTouches(this);

    using engine::ui::Widget;
    m_okButton = WidgetUtil::seekWidget<Widget>(layout, "Button_ok");
    m_cancelButton = WidgetUtil::seekWidget<Widget>(layout, "Button_cancel");
    if (m_okButton)
        m_okButton->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { buttonOkEvent(sender, type); });
    if (m_cancelButton)
        m_cancelButton->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { buttonCancelEvent(sender, type); });
    return true;
}

// Deletes first and logs in a second later, so the asset check of that login finds the state after
// the deletion. Both buttons are disabled at once, because a second tap during the wait could
// delete again or remove the dialog before the login starts.
void CheckDataRepairDialog::buttonOkEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    if (m_okButton) m_okButton->setEnabled(false);
    if (m_cancelButton) m_cancelButton->setEnabled(false);
    SoundManager::PlaySE(SE_OK, false);
    GameManager::getInstance()->removeDummyData(true);
    runAction(engine::Sequence::create(engine::DelayTime::create(REPAIR_DELAY_SECONDS),
                                       engine::CallFunc::create([this] {
                                           // The parent is looked up when the delay ends, and the
                                           // login starts before the removal: once removed, the
                                           // dialog has no parent to ask. The cast gives null
                                           // under any other kind of parent, and then the dialog
                                           // just closes.
                                           if (auto* title = dynamic_cast<TitleScene*>(getParent()))
                                               title->gotoNextScene();
                                           removeFromParentAndCleanup(true);
                                       })));
}

// Closes the dialog without deleting assets or logging in. The removal is the last step because it
// can destroy this object.
void CheckDataRepairDialog::buttonCancelEvent(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    SoundManager::PlaySE(SE_CANCEL, false);
    GameManager::getInstance()->saveDoubleCreateTime();
    removeFromParentAndCleanup(true);
}
