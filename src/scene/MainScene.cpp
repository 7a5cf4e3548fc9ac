/*
 * Once the scene transition ends, this code registers for server replies, sends six requests and
 * builds the home map when the shop layout answers. Tutorial steps and saved records are separate
 * numbers joined by the tables below: a record gives the step to resume at, and a direct jump to a
 * step is shown just while its record is the saved one. Music changes run on a timer that moves
 * the volume by m_fadeStep, whose sign gives the direction.
 */
#include "scene/MainScene.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "data/UserData.h"
#include "data/UserItemData.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Scene.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "manager/SoundManager.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "network/ServerAPIRequest.h"
#include "scene/TutorialStepLayer.h"
#include "ui/ConnectingLayer.h"

namespace {

constexpr int REPLY_LISTENER_PRIORITY = 1;
// Holds a 32-bit int in decimal: "-2147483648" takes 11 characters and the terminator.
constexpr int INT_TEXT_SIZE = 16;
constexpr const char* FADE_KEY = "BGM Fade";
// Sums of 0.2 in floats miss 0 and 0.8 by a hair; without slack a fade would take a fifth tick.
constexpr float VOLUME_SLACK = 1e-4f;

struct StepRange {
    int first;
    int last;
    int record;
};

// The ranges cover 1 to 101 without overlapping, so the order of the entries does not matter.
// Steps from 89 up share records with earlier ones: 17 and 89 both belong to record 5.
constexpr StepRange STEP_RECORDS[] = {
    {1, 6, 1},    {7, 8, 2},    {9, 12, 3},   {13, 13, 4},  {14, 19, 5},  {20, 20, 6},  {21, 30, 7},
    {31, 34, 8},  {35, 37, 9},  {38, 38, 10}, {39, 39, 11}, {40, 43, 12}, {44, 50, 13}, {51, 55, 14},
    {56, 59, 15}, {60, 65, 16}, {66, 73, 17}, {74, 79, 18}, {80, 88, 19}, {89, 89, 5},  {90, 90, 6},
    {91, 92, 2},  {93, 94, 3},  {95, 96, 4},  {97, 97, 7},  {98, 98, 8},  {99, 99, 13}, {100, 101, 18},
};

// Indexed by record. An entry need not be the first step of its record's range: record 13 covers
// steps 44 to 50 but resumes at 46.
constexpr int RECORD_STARTS[] = {0, 2, 7, 9, 13, 17, 20, 21, 23, 36, 38, 39, 40, 46, 55, 57, 63, 68, 75, 86};

struct Jump {
    int from;
    int to;
};

// The resume steps lead back into the sequence rather than on to the next number.
constexpr Jump NEXT_JUMPS[] = {{89, 17}, {90, 20}, {91, 92}, {92, 7},  {93, 94},   {94, 9},  {95, 96},
                               {96, 13}, {97, 23}, {98, 33}, {99, 47}, {100, 101}, {101, 75}};

// The body comes from createParam and must go back through free. It is freed as soon as send
// returns, so send must be finished with the pointer by then. A null body sends nothing.
void sendRequest(int apiId, const char* where) {
    char* body = ServerAPIRequest::createParam(apiId, nullptr, where, 0);
    if (!body) return;
    GameConnect::getInstance()->send(GameConnect::getServerAPIUrl(), body);
    std::free(body);
}

}  // namespace

engine::Scene* MainScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MainScene* layer = create()) scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create() {
    auto* layer = new (std::nothrow) MainScene();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool MainScene::init() {
    if (!engine::Layer::init()) return false;
    m_overlay = nullptr;
    m_home = HomeLayer::create();
    if (m_home) addChild(m_home);
    LocalSaveData* save = LocalSaveData::getInstance();
    // The saved flag is inverted: once it is true, setTutorial and checkNextTutorial do nothing.
    m_tutorialActive = !save->getBooleanData(LOCAL_KEY_TUTORIAL);
    m_tutorialStep = getStepFromRecord(save->getIntegerData(LOCAL_KEY_TUTORIAL_STEP));
    return true;
}

// Gives back the retained reference if onExit has not already done so and cleared the pointer.
MainScene::~MainScene() {
    if (m_listener) m_listener->release();
}

void MainScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (LocalSaveData::getInstance()->getIntegerData(LOCAL_KEY_TUTORIAL_STEP) == 0)
        GameManager::getInstance()->setTutorial(1);
    m_targetVolume = TARGET_VOLUME;
    // The layer starts silent, so the first piece that changeBGM plays rises from 0.
    SoundManager::setBGMVolume(0.0f);

    auto* listener = engine::EventListenerCustom::create(
        EVENT_PHP_COMPLETED, [this](engine::EventCustom* event) { onReply(event); });
    if (listener) {
        listener->setOwner(this);
        getEventDispatcher()->addEventListenerWithFixedPriority(listener, REPLY_LISTENER_PRIORITY);
        // The layer keeps its own reference for the later removal. Registration comes before
        // initData sends anything, so the layout reply finds a listener in place.
        listener->retain();
        if (m_listener) m_listener->release();
        m_listener = listener;
    }
    initData();
}

void MainScene::onExit() {
    // The listener holds this layer; it must not outlive the scene when no shop layout reply came.
    if (m_listener) {
        getEventDispatcher()->removeEventListener(m_listener);
        m_listener->release();
        m_listener = nullptr;
    }
    engine::Layer::onExit();
}

// The unique_ptr takes over the reply and deletes it on return, whatever its API id. The layout
// reply is acted on once: the listener goes with it, and later replies no longer come here.
void MainScene::onReply(engine::EventCustom* event) {
    const std::unique_ptr<ReceiveData> reply = takeReply(event);
    if (!reply) return;
    if (reply->getPhpId() == API_GET_SHOP_RECT && m_home) {
        m_home->initMapData(UserData::getInstance()->getShopData()->LAYOUT_ID, 0);
        m_home->setHomeMap(true);
        // Only this listener goes: a wait overlay already up keeps its own and can still close.
        if (m_listener) {
            getEventDispatcher()->removeEventListener(m_listener);
            m_listener->release();
            m_listener = nullptr;
        }
        UserItemData::getInstance()->calcAvatarPoint();
        UserItemData::getInstance()->calcDecoPoint();
        m_home->showPopularity();
    }
}

void MainScene::initData() {
    getServerData();
}

// The requests go out in one run without waiting for answers. The first two carry the current
// layout id as text; the others have no condition.
void MainScene::getServerData() {
    char where[INT_TEXT_SIZE];
    std::snprintf(where, sizeof(where), "%d", UserData::getInstance()->getShopData()->LAYOUT_ID);
    sendRequest(API_GET_SHOP_DECO, where);
    sendRequest(API_GET_SHOP_RECT, where);
    sendRequest(API_MISSION_CHECK, nullptr);
    sendRequest(API_GET_USER_MISSION, nullptr);
    sendRequest(API_GET_USER_MISSION_COUNT, nullptr);
    sendRequest(API_GET_USER_CLEANING, nullptr);
}

// The overlay is added before the request is sent, so it is already waiting when the gift list
// arrives.
void MainScene::getGiftData() {
    if (ConnectingLayer* overlay = ConnectingLayer::create()) {
        overlay->setCallback([this](ReceiveData*) {
            if (m_home) m_home->checkGiftStatus();
        });
        addChild(overlay);
    }
    sendRequest(API_GET_PRESENT_LIST, nullptr);
}

int MainScene::getRecordOfStep(int step) {
    for (const StepRange& range : STEP_RECORDS)
        if (step >= range.first && step <= range.last) return range.record;
    return 0;
}

// A record outside 1 to 19 gives step 0, so a fresh save reads nothing from the table.
int MainScene::getStepFromRecord(int record) {
    if (record < 1 || record >= int(sizeof(RECORD_STARTS) / sizeof(RECORD_STARTS[0]))) return 0;
    return RECORD_STARTS[record];
}

// A save with nothing recorded counts as record 1, so steps 1 to 6 can start. With record 5 saved,
// steps 14 to 19 and 89 pass and the rest are refused.
bool MainScene::checkTutorialRecord(int step) {
    if (step < 1 || step > LAST_STEP) return false;
    int saved = LocalSaveData::getInstance()->getIntegerData(LOCAL_KEY_TUTORIAL_STEP);
    if (saved < 1) saved = 1;
    return getRecordOfStep(step) == saved;
}

// A step without a jump entry goes up by one. From 93 the path is 94, then 9, 10 and on.
int MainScene::getNextStep(int step) {
    for (const Jump& jump : NEXT_JUMPS)
        if (jump.from == step) return jump.to;
    return step + 1;
}

bool MainScene::isBackTutorial() {
    return m_tutorialStep >= 89 && m_tutorialStep <= LAST_STEP;
}

// If the new overlay cannot be made, the old one still comes down and m_overlay becomes null,
// which the other methods check for.
void MainScene::showStep(int step, bool record) {
    TutorialStepLayer* next = TutorialStepLayer::createWithStep(step);
    if (next) {
        addChild(next);
        if (record) next->recordTutorial();
    }
    // The new overlay goes up before the old one comes down, so no frame is left uncovered.
    if (m_overlay) m_overlay->removeFromParent();
    m_overlay = next;
}

void MainScene::setTutorial(int step) {
    if (!m_tutorialActive || !checkTutorialRecord(step)) return;
    m_tutorialStep = step;
    showStep(step, true);
}

void MainScene::checkNextTutorial() {
    if (!m_tutorialActive) return;
    m_tutorialStep = getNextStep(m_tutorialStep);
    if (m_tutorialStep > LAST_STEP) {
        stopTutorial();
        m_tutorialActive = false;
        return;
    }
    // Only a jump is tested against the saved record; moving on writes none.
    showStep(m_tutorialStep, false);
}

void MainScene::stopTutorial() {
    if (m_overlay) m_overlay->removeFromParent();
    m_overlay = nullptr;
}

void MainScene::recordTutorial() {
    if (m_overlay) m_overlay->recordTutorial();
}

void MainScene::recordTutorial(int step) {
    if (m_overlay) m_overlay->recordTutorial(step);
}

// A call during a fade stops the music at once and forgets the old direction. If a piece is still
// playing, it fades out first and fadeTick starts the new one; otherwise the new one starts now
// and fades in.
void MainScene::changeBGM(int no) {
    if (m_fadeStep != 0.0f) {
        SoundManager::stopBGM();
        m_fadeStep = 0.0f;
    }
    if (SoundManager::isBGMPlaying()) {
        m_fadeStep = -FADE_STEP;
    } else {
        m_fadeStep = FADE_STEP;
        SoundManager::playBGM(no);
    }
    schedule([this, no](float) { fadeTick(no); }, FADE_INTERVAL, FADE_KEY);
}

// One tick every 0.1 seconds. A full change takes eight: 0.8 falls through 0.6, 0.4 and 0.2 to 0,
// the pieces are swapped, and the volume climbs back the same way.
void MainScene::fadeTick(int no) {
    float volume = SoundManager::getBGMVolume() + m_fadeStep;
    bool done = false;
    if (m_fadeStep > 0.0f) {
        if (volume >= m_targetVolume - VOLUME_SLACK) {
            volume = m_targetVolume;
            done = true;
        }
    } else if (volume <= VOLUME_SLACK) {
        volume = 0.0f;
        done = true;
    }
    SoundManager::setBGMVolume(volume);
    if (!done) return;
    // The bottom of a fade-out is only the halfway point. The swap happens at volume 0, so no jump
    // is heard, and the timer stays scheduled for the rise.
    if (volume <= 0.0f && m_fadeStep < 0.0f) {
        m_fadeStep = FADE_STEP;
        SoundManager::stopBGM();
        SoundManager::playBGM(no);
        return;
    }
    m_fadeStep = 0.0f;
    unschedule(FADE_KEY);
}

// A one-way fade: unlike fadeTick it starts no piece at silence, and it leaves m_fadeStep as it
// was.
void MainScene::updateBGMFade(float) {
    float volume = SoundManager::getBGMVolume() + m_fadeStep;
    bool done = false;
    if (m_fadeStep > 0.0f && volume >= m_targetVolume - VOLUME_SLACK) {
        volume = m_targetVolume;
        done = true;
    } else if (m_fadeStep <= 0.0f && volume <= VOLUME_SLACK) {
        volume = 0.0f;
        done = true;
    }
    SoundManager::setBGMVolume(volume);
    if (done) unschedule(schedule_selector(MainScene::updateBGMFade));
}

void MainScene::didEnterBackground() {
    if (m_home) m_home->didEnterBackground();
}

// Going to the background is always passed to the home, but coming back is held off while
// isTicketLayer() is true.
void MainScene::willEnterForeground() {
    if (m_home && !m_home->isTicketLayer()) m_home->willEnterForeground();
}
