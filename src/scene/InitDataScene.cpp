/*
 * Loads the master tables and then the player's data from the server before the game moves to its
 * first real scene. The master requests go out together, while the player data follows as a chain
 * of numbered steps, each sent once the connection reports that it has finished. Replies arrive as
 * events, and m_step holds the next step to send, so the chain moves only when a reply is handled.
 * A reply that ends the load stops the chain for good. After the last step, the registration state
 * decides which scene comes next.
 */
#include "scene/InitDataScene.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "data/UserData.h"
#include "data/UserIceData.h"
#include "data/UserIceStockData.h"
#include "data/UserMissionSaveData.h"
#include "data/UserSalesData.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Layout.h"
#include "manager/GameManager.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "network/ServerAPIRequest.h"
#include "ui/ActivityIndicator.h"
#include "ui/LoadingLayer.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr const char* LAYOUT_FILE = "bg_layer.csb";
constexpr int REPLY_LISTENER_PRIORITY = 2;
// One past the last request, so finishing waits for the last step's reply instead of following its
// sending.
constexpr int FINISH_STEP = InitDataScene::LAST_USER_STEP + 1;
// The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 bytes hold
// any layout id.
constexpr std::size_t INT_TEXT_SIZE = 16;

// In the order they are sent.
constexpr int MASTER_APIS[] = {
    API_MASTER_SETTING_PARAM, API_MASTER_AVATAR,       API_MASTER_LEVELUP_EXP,
    API_MASTER_MISSION,       API_MASTER_MISSION_ITEM, API_MASTER_MISSION_CLEAR_PROV,
    API_MASTER_ICECUP,        API_MASTER_ICE_RECIPE,   API_MASTER_SHOP_TEMPLATE,
    API_MASTER_TOPPING,       API_MASTER_GACHA,        API_MASTER_SLOT_NUM_LEVEL,
    API_MASTER_TICKET_ITEM,   API_MASTER_ICE_NAME,     API_MASTER_NPC,
    API_MASTER_SYNTH_RECIPE,  API_MASTER_EVENT_BANNER, API_MASTER_REQUEST_BOARD,
    API_BUILD_VERSION,        API_MASTER_RANKING,      API_MASTER_ICE_RECIPE_TYPE,
    API_MASTER_TELOP,
};

// Steps 2 to 8: recipes, cups, flavours, toppings, avatar parts, shop layouts, decorations.
constexpr int FIRST_ITEM_STEP = 2;
// The order fixes which step asks for which kind, so a new entry moves LAST_ITEM_STEP and must be
// matched in USER_STEP_APIS.
constexpr int ITEM_KINDS[] = {1, 2, 3, 4, 7, 8, 9};
// Seven kinds starting at step 2 give 2 + 7 - 1 = 8.
constexpr int LAST_ITEM_STEP = FIRST_ITEM_STEP + int(sizeof(ITEM_KINDS) / sizeof(ITEM_KINDS[0])) - 1;

// The own-player reads a friend visit leaves out: flavour slots, presents, the layout's decorations.
constexpr int FIRST_VISIT_SKIPPED_STEP = 14;
// These bounds are positions in USER_STEP_APIS, so inserting a request before them there means
// moving them as well.
constexpr int LAST_VISIT_SKIPPED_STEP = 16;

// The request of each player-data step past the item steps; 0 where the step has its own sender.
constexpr int USER_STEP_APIS[InitDataScene::LAST_USER_STEP + 1] = {
    0,
    API_GET_SLOT_ADD,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    API_GET_USER_SHOP,
    API_GET_ICE_DATA,
    API_GET_ICE_FLAVOR_DATA,
    API_GET_ICE_TOPPING_DATA,
    API_GET_USER_STATUS,
    API_GET_USER_FLAVOR,
    API_GET_PRESENT_LIST,
    API_DECO_MASTER_SELECT,
    API_REQUEST_TODAY_GOOD,
    API_REQUEST_GOOD_COUNT_ALL,
    API_GET_CHECK_ITEM,
    API_GET_DAILY_MISSION,
    API_GET_USER_CLEANING,
};

}  // namespace

engine::Scene* InitDataScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (InitDataScene* layer = create()) scene->addChild(layer);
    return scene;
}

// A layer whose init fails is deleted here, before autorelease, so the caller gets either a usable
// layer or null.
InitDataScene* InitDataScene::create() {
    auto* layer = new (std::nothrow) InitDataScene();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool InitDataScene::init() {
    if (!engine::Layer::init()) return false;
    // The background is optional: without its layout the load still runs. The size is set before
    // doLayout, so that the children are arranged for the visible area.
    if (engine::Node* layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE)) {
        WidgetUtil::setSpriteTextureAliasTexParameters(layout);
        layout->setContentSize(engine::Director::getInstance()->getVisibleSize());
        engine::ui::Helper::doLayout(layout);
        addChild(layout);
    }
    m_loading = true;
    m_step = 0;
    return true;
}

void InitDataScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (ActivityIndicator* indicator = ActivityIndicator::createIndicator()) {
        indicator->startAnimation(this);
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        const engine::Size size = indicator->getLayerSize();
        indicator->setPosition((visible.width - size.width) / 2, (visible.height - size.height) / 2);
    }
    // The listener is added before initData sends anything, since a reply that found no listener
    // would not move the chain on.
    auto* listener = engine::EventListenerCustom::create(
        EVENT_PHP_COMPLETED, [this](engine::EventCustom* event) { onReply(event); });
    if (listener) {
        listener->setOwner(this);
        getEventDispatcher()->addEventListenerWithFixedPriority(listener, REPLY_LISTENER_PRIORITY);
    }
    initData();
}

// The reply listener's lambda holds this, so it must not outlast the layer. Removal goes by event
// name rather than by listener.
void InitDataScene::onExit() {
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    dispatcher->removeCustomEventListeners(EVENT_PHP_COMPLETED);
    dispatcher->removeCustomEventListeners(EVENT_LOADING_ANIMATION_END);
    engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    engine::Layer::onExit();
}

void InitDataScene::initData() {
    UserSalesData::getInstance()->setSales(0);
    UserMissionSaveData::getInstance()->loadData();
    requestMasterSelect();
}

// All the tables are requested without waiting for replies in between. m_step then points at the
// first player step, which sendNextStep sends once the connection has finished with this batch.
void InitDataScene::requestMasterSelect() {
    for (const int api : MASTER_APIS) {
        if (api == API_BUILD_VERSION) {
            requestBuildVersionSelect("");
        } else {
            requestMasterSelectSub(api);
        }
    }
    m_step = FIRST_USER_STEP;
}

void InitDataScene::requestMasterSelectSub(int apiId) {
    GameConnect::getInstance()->requestMasterSelect(apiId);
}

void InitDataScene::requestBuildVersionSelect(const char*) {
    requestMasterSelectSub(API_BUILD_VERSION);
}

void InitDataScene::requestUserItemSub(int kind) {
    GameConnect::getInstance()->requestUserItemSub(kind);
}

// The layout id is read when the request is sent, so the shop data has to be in place by then. The
// user shop request is step 9 and this one is step 16.
void InitDataScene::requestDecoSelect() {
    char where[INT_TEXT_SIZE];
    std::snprintf(where, sizeof(where), "%d", UserData::getInstance()->getShopData()->LAYOUT_ID);
    sendRequest(API_DECO_MASTER_SELECT, nullptr, where);
}

void InitDataScene::requestShopRootSelect() {
    char where[INT_TEXT_SIZE];
    std::snprintf(where, sizeof(where), "%d", UserData::getInstance()->getShopData()->LAYOUT_ID);
    sendRequest(API_GET_SHOP_ROOT, nullptr, where);
}

void InitDataScene::requestLogin() {
    sendRequest(API_LOGIN, nullptr, GameManager::getInstance()->getUUID());
}

void InitDataScene::requestUserMake() {
    sendRequest(API_USER_MAKE, GameManager::getInstance()->getUUID(), nullptr);
}

// Either text may be null when a request has no such part. The body belongs to this function,
// which frees it once send returns.
void InitDataScene::sendRequest(int apiId, const char* update, const char* where) {
    char* body = ServerAPIRequest::createParam(apiId, update, where, 0);
    if (!body) return;
    GameConnect::getInstance()->send(GameConnect::getServerAPIUrl(), body);
    std::free(body);
}

// Only a visit, marked by a backup RID other than 0, skips steps, and then just 14 to 16.
// Otherwise every step is sent.
bool InitDataScene::isSkippedStep(int step) {
    return step >= FIRST_VISIT_SKIPPED_STEP && step <= LAST_VISIT_SKIPPED_STEP &&
           GameManager::getInstance()->getBackupRID() != 0;
}

// Sends the request of one step and leaves m_step alone. A step outside the range, or one skipped
// for a visit, only resets the sales.
void InitDataScene::initUserData(int step) {
    UserSalesData::getInstance()->setSales(0);
    if (step < FIRST_USER_STEP || step > LAST_USER_STEP || isSkippedStep(step)) return;
    if (step >= FIRST_ITEM_STEP && step <= LAST_ITEM_STEP) {
        // Step 5, for example, reads ITEM_KINDS[3] and asks for kind 4.
        requestUserItemSub(ITEM_KINDS[step - FIRST_ITEM_STEP]);
    } else if (USER_STEP_APIS[step] == API_DECO_MASTER_SELECT) {
        // The decoration step cannot use the general sender below, because its request needs the
        // layout id as its condition.
        requestDecoSelect();
    } else {
        sendRequest(USER_STEP_APIS[step], nullptr, nullptr);
    }
}

// The reply is owned here and freed on every way out. Whether it ends the load is checked first,
// so one such reply stops everything even while others are outstanding. An ordinary reply moves
// the chain only when the connection has finished, so the first of several parallel master replies
// does not start the player steps early.
void InitDataScene::onReply(engine::EventCustom* event) {
    const std::unique_ptr<ReceiveData> reply = takeReply(event);
    if (!reply) return;
    if (endsTheLoad(*reply)) {
        stopLoading();
    } else if (GameConnect::getInstance()->isConnectFinished()) {
        sendNextStep();
    }
}

// A reply with id 0 ends the load, and so does a maintenance or update state held by the manager,
// whichever reply is being handled.
bool InitDataScene::endsTheLoad(const ReceiveData& reply) {
    // Going on would start play with a table missing, and the next scene would replace the popup.
    const GameManager* manager = GameManager::getInstance();
    return reply.getPhpId() == 0 || manager->isMaintain() || manager->needUpdateApp();
}

// With the listener gone nothing advances m_step, and m_loading stays true, so the scene remains
// here and checkFinshedProcess would return at once.
void InitDataScene::stopLoading() {
    // The replies still on their way are no longer counted; their popup stays until its tap.
    getEventDispatcher()->removeCustomEventListeners(EVENT_PHP_COMPLETED);
    GameManager* manager = GameManager::getInstance();
    // The transport shows the popup of a failed or maintenance reply itself, not that of an update.
    if (manager->needUpdateApp() && !manager->isMaintain()) manager->showAppUpdate();
}

// Sends one step, or finishes, and then counts on. On a visit with m_step at 14, the loop moves it
// to 17, that request is sent and m_step becomes 18.
void InitDataScene::sendNextStep() {
    // A skipped step sends nothing, so no reply would ever move the chain past it.
    while (m_step >= FIRST_USER_STEP && m_step <= LAST_USER_STEP && isSkippedStep(m_step))
        ++m_step;
    if (m_step >= FIRST_USER_STEP && m_step <= LAST_USER_STEP) {
        initUserData(m_step);
    } else if (m_step == FINISH_STEP) {
        // Later replies (the ice check's cancels) must not finish a second time.
        m_loading = false;
        checkFinshedProcess();
    }
    // The count also rises after finishing, which takes m_step past FINISH_STEP, so later replies
    // match neither branch.
    ++m_step;
}

// The rank data is set up before either scene is chosen. An unregistered player leaves before the
// ice check, and its flag stays unset, so the check is still due on a later load.
void InitDataScene::checkFinshedProcess() {
    if (m_loading) return;
    UserData::getInstance()->initDataFromRank();
    GameManager* manager = GameManager::getInstance();
    if (!manager->isRegistered()) {
        manager->ChangeScene(nullptr, SCENE_REGISTER, 0);
        return;
    }
    manager->ChangeScene(nullptr, SCENE_MAIN, 0);
    if (s_iceDataChecked) return;
    // The flag is set before the checks run, so they are not repeated whatever their result.
    s_iceDataChecked = true;
    // An incomplete showcase load sends the game back to the title; the stock's placements may be
    // missing for the same reason then, and its check would cancel ices that are sound.
    if (UserIceData::getInstance()->checkLoadIceData()) UserIceStockData::getInstance()->checkLoadIceData();
}
