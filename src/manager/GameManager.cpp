/*
 * Holds the client's session state and turns it into scene changes, error popups, timed bonuses
 * and tutorial progress. Values that must outlive a restart go through LocalSaveData: init reads
 * the registered flag and the bonus times back, while the tutorial record is read when asked for.
 * Scenes are built by factories that must be registered before ChangeScene can reach them. Popups
 * and tutorial calls both rely on the second child of the running scene being its main layer. Most
 * popups end in ChangeSceneInGame2Title, which drops the session and restores the player's own id.
 */
#include "manager/GameManager.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "data/DataManager.h"
#include "data/SettingParamData.h"
#include "data/SlotNumLevelMasterData.h"
#include "data/UserData.h"
#include "engine/base/Clock.h"
#include "engine/event/EventDispatcher.h"
#include "engine/label/TextMetrics.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/system/Application.h"
#include "engine/system/FileUtils.h"
#include "manager/AssetStorage.h"
#include "manager/LocalSaveData.h"
#include "manager/UUIDUtility.h"
#include "manager/Utility.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"
#include "platform/BuildSettings.h"
#include "scene/MainSceneTutorial.h"
#include "ui/ErrorPopup.h"
#include "ui/TransitionMoveOutB.h"

namespace {

// With its terminator a code of this length takes 30 bytes, which fits m_inviteCode.
constexpr int MAX_INVITE_CODE_LENGTH = 29;
constexpr float CHANGE_SCENE_SECONDS = 1.0f;
constexpr int MOVE_OUT_OFFSET_Y = -100;

constexpr const char* ERROR_POPUP_SHEET = "00_common_2.plist";
constexpr const char* TITLE_CONNECT_ERROR = "00_common_2/00_common_2_0001.png";
constexpr const char* TITLE_APP_UPDATE = "00_common_2/00_common_2_0002.png";
constexpr const char* TITLE_MAINTAIN = "00_common_2/00_common_2_0003.png";

// Downloaded packs, in the order they are put before the built-in assets (each goes to the front).
constexpr const char* PACK_FOLDERS[] = {
    "data/01", "data/01/jp", "data/02", "data/03", "data/04", "data/05", "data/06", "data/07",
    "data/08", "data/09",    "data/10", "data/11", "data/12", "data/13", "data/14", "data/15",
    "data/18", "data/19",    "data/20", "data/21", "data/22", "data/23", "data",
};
constexpr const char* MANIFEST_FOLDER = "Manifests";
constexpr const char* ASSET_EXTENSIONS[] = {"png", "plist", "csb", "wav", "zip"};

// Tutorial step -> progress record (steps not listed have none).
struct TutorialRecord {
    int step;
    int record;
};
// Steps 31 and 32 share record 8. The records rise with the steps, and the last one must stay
// equal to TUTORIAL_FINISHED_RECORD, or the tutorial would not be marked as finished.
constexpr TutorialRecord TUTORIAL_RECORDS[] = {
    {1, 1},   {7, 2},   {9, 3},   {13, 4},  {14, 5},  {20, 6},  {21, 7},
    {31, 8},  {32, 8},  {35, 9},  {38, 10}, {39, 11}, {40, 12}, {44, 13},
    {51, 14}, {56, 15}, {60, 16}, {66, 17}, {74, 18}, {80, 19}, {88, 20},
};
constexpr int TUTORIAL_FINISHED_RECORD = 20;

// Saved record -> the step a restart resumes at (index = record, 1..19).
constexpr int TUTORIAL_RESUME_STEPS[] = {0,  1,  91, 93, 95, 89, 90, 97, 98,  39,
                                         39, 39, 40, 99, 55, 57, 63, 68, 100, 86};
constexpr int FIRST_RESUME_RECORD = 1;
// Record 20 has no resume step, because storing it finishes the tutorial. This must not exceed the
// last index of TUTORIAL_RESUME_STEPS.
constexpr int LAST_RESUME_RECORD = 19;
// Record 9 resumes earlier for a player still at the first level.
constexpr int EARLY_RESUME_RECORD = 9;
// Used in place of step 39, the table's entry for record 9.
constexpr int EARLY_RESUME_STEP = 36;
constexpr int EARLY_RESUME_MAX_LEVEL = 1;

// The settings of the bonus lengths and the local keys of their start, last check and end.
constexpr GameManager::BonusKeys DOUBLE_CREATE_KEYS = {
    SETTING_DOUBLE_CREATE_SECONDS, LOCAL_KEY_DOUBLE_CREATE_START_TIME, LOCAL_KEY_DOUBLE_CREATE_UPDATE_TIME,
    LOCAL_KEY_DOUBLE_CREATE_END_TIME};
constexpr GameManager::BonusKeys DOUBLE_POPULARITY_KEYS = {
    SETTING_DOUBLE_POPULARITY_SECONDS, LOCAL_KEY_DOUBLE_POPULARITY_START_TIME,
    LOCAL_KEY_DOUBLE_POPULARITY_UPDATE_TIME, LOCAL_KEY_DOUBLE_POPULARITY_END_TIME};

long nowSeconds() {
    return static_cast<long>(engine::Clock::seconds());
}

// Digits only (checked by the caller); a value beyond int saturates.
int parseSeconds(const std::string& text) {
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise be taken for a new one.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > static_cast<unsigned long long>(INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

}  // namespace

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

// --- Identity and flags.

void GameManager::setUUID(const char* uuid) {
    if (!uuid || !*uuid) return;
    // At most 36 characters are measured, which leaves the last byte of m_uuid for the terminator.
    const std::size_t length = strnlen(uuid, UUID_SIZE - 1);
    std::memcpy(m_uuid, uuid, length);
    m_uuid[length] = '\0';
}

void GameManager::backupRID(int friendRid) {
    // A non-zero backup marks a visit in progress. With own id 5, backupRID(9) keeps 5 and makes 9
    // current; a following backupRID(12) changes nothing, so the own id cannot be overwritten by a
    // friend's.
    if (m_backupRid != 0) return;
    m_backupRid = m_rid;
    m_rid = friendRid;
}

void GameManager::restoreRID() {
    if (m_backupRid == 0) return;
    m_rid = m_backupRid;
    // Zero ends the visit, so a repeated restore does nothing and the next backupRID works again.
    m_backupRid = 0;
}

void GameManager::Regitered() {
    m_registered = true;
    // Stored as well as set, since init takes the flag from the device at the next start.
    LocalSaveData::getInstance()->saveBooleanData(LOCAL_KEY_REGISTERED, true);
}

void GameManager::setInviteCode(const char* code) {
    if (!code) return;
    // Looking one character past the limit is enough to tell a code of 29 from a longer one,
    // without scanning the whole text.
    const std::size_t length = strnlen(code, MAX_INVITE_CODE_LENGTH + 1);
    if (length > MAX_INVITE_CODE_LENGTH) return;
    std::memcpy(m_inviteCode, code, length);
    m_inviteCode[length] = '\0';
}

void GameManager::setSortType(int list, int type) {
    if (list < 0 || list >= SORT_LISTS) return;
    m_sortType[list] = type;
}

int GameManager::getSortType(int list) const {
    // Tested before the range, so during the tutorial even an unknown list gives the tutorial
    // order. The chosen orders stay stored and apply again afterwards.
    if (isTutorial()) return TUTORIAL_SORT_TYPE;
    if (list < 0 || list >= SORT_LISTS) return DEFAULT_SORT_TYPE;
    return m_sortType[list];
}

void GameManager::setMaintainText(ReceiveData* reply) {
    const _RECEIVE_DATA_PARAM* record = reply ? reply->getParam(0) : nullptr;
    if (!record) return;
    // The limit is 511 bytes, which leaves room for the terminator written below.
    const std::size_t length = engine::cutLength(record->text[0], sizeof(m_maintainText) - 1);
    std::memcpy(m_maintainText, record->text[0], length);
    m_maintainText[length] = '\0';
}

void GameManager::initSlotInfo() {
    SlotNumLevelMasterData* slots = SlotNumLevelMasterData::getInstance();
    _USER_SLOT_INFO& info = m_defaultSlotInfo;
    // The results of these calls are not checked: a null list has already set its count and
    // maximum to 0.
    getSlotDefaultData(slots->getFlavarSlotInfo(), &info.FLAVOR_SLOT, &info.FLAVOR_SLOT_MAX);
    getSlotDefaultData(slots->getIceSlotInfo(), &info.ICE_SLOT, &info.ICE_SLOT_MAX);
    getSlotDefaultData(slots->getToppingSlotInfo(), &info.TOPPING_SLOT, &info.TOPPING_SLOT_MAX);
    getSlotDefaultData(slots->getIceFlavorSlotInfo(), &info.ICE_FLAVOR_SLOT, &info.ICE_FLAVOR_SLOT_MAX);
}

bool GameManager::getSlotDefaultData(const SlotNumLevelMasterDataParam* list, int* count, int* max) {
    *count = 0;
    *max = 0;
    if (!list) return false;
    for (int i = 0; i < list->size(); ++i) {
        const _SLOTNUM_LEVEL_MASTER_DATA_PARAM* row = list->getData(i);
        // Zero stands for not set yet. Rows with SLOT_NUM 3, 4 and 6 give a count of 2, the slots
        // held before the first one in the list, and a maximum of 6.
        if (*count == 0) *count = row->SLOT_NUM - 1;
        *max = std::max(*max, row->SLOT_NUM);
    }
    return true;
}

bool GameManager::isNumberString(const char* text) {
    if (!text || !*text) return false;
    for (const char* c = text; *c; ++c) {
        // Signs, spaces and points fail too, so "-5" and "12 " are both refused. loadBonusPeriod
        // relies on this before it parses a stored time.
        if (*c < '0' || *c > '9') return false;
    }
    return true;
}

bool GameManager::checkErrorPath(const char* text) {
    return text && std::strcmp(text, ".") != 0 && std::strcmp(text, "..") != 0;
}

// --- Scenes and popups.

void GameManager::setSceneFactory(int scene, SceneFactory factory) {
    // The table has SCENE_MAIN + 1 entries, so an id is used directly as the index and entry 0
    // stays empty.
    if (scene < SCENE_TITLE || scene > SCENE_MAIN) return;
    s_sceneFactories[scene] = factory;
}

void GameManager::ChangeScene(engine::Ref* sender, int scene, int style) {
    // The range is tested first because the id then indexes the factory table. The running scene
    // stays when the id is unknown, no factory is registered or the factory gives null.
    if (scene < SCENE_TITLE || scene > SCENE_MAIN || !s_sceneFactories[scene]) return;
    engine::Scene* next = s_sceneFactories[scene]();
    if (!next) return;
    // The plain scene is the fallback: if a transition cannot be created, the change still
    // happens, only without the effect.
    engine::Scene* shown = next;
    if (sender && style == CHANGE_SCENE_FADE) {
        if (engine::Scene* fade = engine::TransitionFade::create(CHANGE_SCENE_SECONDS, next)) shown = fade;
    } else if (sender && style == CHANGE_SCENE_MOVE_OUT) {
        if (TransitionMoveOutB* move = TransitionMoveOutB::create(CHANGE_SCENE_SECONDS, next)) {
            move->setOffsetY(MOVE_OUT_OFFSET_Y);
            shown = move;
        }
    }
    engine::Director::getInstance()->replaceScene(shown);
}

void GameManager::ChangeSceneInGame2Title() {
    DataManager::DestoryData();
    GameConnect::purge();
    engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    // These flags belong to the session that ends here. m_needUpdateApp is not reset, so it stays
    // raised on the title.
    m_userStatusError = false;
    m_maintain = false;
    removeFriendFlag();
    // A visit cut short by an error must not follow the player into the next session.
    restoreRID();
    // Without a sender the scene is replaced at once, whatever the style.
    ChangeScene(nullptr, SCENE_TITLE, 0);
}

void GameManager::showConnectError() {
    showErrorPopup(TITLE_CONNECT_ERROR, "ConnectErrorMessage", true, &GameManager::ChangeSceneInGame2Title);
}

void GameManager::showMaintain() {
    // The text comes from setMaintainText and is shown as it is; the other popups pass a key for
    // their message.
    showErrorPopup(TITLE_MAINTAIN, m_maintainText, false, &GameManager::ChangeSceneInGame2Title);
}

void GameManager::showAppUpdate() {
    showErrorPopup(TITLE_APP_UPDATE, "UpdateAppMessage", true, &GameManager::openStorePageAndEnd);
}

void GameManager::showUpdateError() {
    // Saved before the popup is built, so the failure is remembered even when there is no layer to
    // show the popup on.
    LocalSaveData::getInstance()->saveBooleanData(LOCAL_KEY_UPDATE_ERROR, true);
    showErrorPopup(TITLE_CONNECT_ERROR, "UpdateDownloadError", true, &GameManager::ChangeSceneInGame2Title);
}

void GameManager::showErrorPopup(const char* titleImage, const std::string& message, bool messageIsKey,
                                 void (GameManager::*action)()) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The main layer is child 1, so a scene with fewer than two children has nowhere to put the
    // popup. The action is then not run either.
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

void GameManager::openStorePageAndEnd() {
    // The store page needs the application object, but the game ends with or without it.
    if (engine::Application* application = engine::Application::getInstance()) {
        application->openURL(platform::settings::kStorePageUrl);
    }
    engine::Director::getInstance()->end();
    GameConnect::purge();
}

// --- Bonus periods.

namespace {
constexpr const char* STORED_TIME_FORMAT = "%lu";
// The longest 64-bit value has 20 digits, so the text and its terminator fit.
constexpr std::size_t STORED_TIME_SIZE = 24;
}  // namespace

void GameManager::saveBonusPeriod(BonusPeriod& period, const BonusKeys& keys) {
    const long now = nowSeconds();
    period.start = static_cast<int>(now);
    period.lastCheck = static_cast<int>(now);
    // The length is read from the settings only now. A start at 1000 with a length of 600 gives an
    // end of 1600, and a later change of the setting does not move it.
    period.end = static_cast<int>(now + SettingParamData::getValue(keys.lengthSetting));
    LocalSaveData* store = LocalSaveData::getInstance();
    const std::pair<int, int> stored[] = {
        {keys.startKey, period.start}, {keys.lastCheckKey, period.lastCheck}, {keys.endKey, period.end}};
    // The same three values go to memory and to the device, so the period can be checked at once
    // and loaded again after a restart. They must be written with the key that loadBonusPeriod
    // reads with.
    for (const auto& [index, value] : stored) {
        char text[STORED_TIME_SIZE];
        std::snprintf(text, sizeof(text), STORED_TIME_FORMAT, static_cast<unsigned long>(value));
        store->saveStringDataWithEncode(index, text, platform::settings::kLocalXorKey);
    }
}

void GameManager::loadBonusPeriod(BonusPeriod& period, const BonusKeys& keys) {
    LocalSaveData* store = LocalSaveData::getInstance();
    const auto load = [store](int index) {
        const std::string text = store->getStringDataWithEncode(index, platform::settings::kLocalXorKey);
        // A missing or malformed time becomes 0. For the end this means a period that is already
        // over, so bad data gives no bonus.
        return isNumberString(text.c_str()) ? parseSeconds(text) : 0;
    };
    period.start = load(keys.startKey);
    period.lastCheck = load(keys.lastCheckKey);
    period.end = load(keys.endKey);
}

bool GameManager::checkBonusPeriod(const BonusPeriod& period, const BonusKeys& keys) {
    const long now = nowSeconds();
    // The end itself is outside the period. With a last check at 1000 and an end at 1600, 1599
    // passes, while 1600 and 999 both fail.
    if (now >= period.end) return false;
    // A clock set back before the last check ends the bonus. Only the stored time moves forward; the
    // one held here follows at the next load.
    if (now < period.lastCheck) return false;
    char text[STORED_TIME_SIZE];
    std::snprintf(text, sizeof(text), STORED_TIME_FORMAT, static_cast<unsigned long>(now));
    // Reached only while the bonus runs, so a failed check leaves the stored time alone. Each
    // successful check writes to the device, which matters to callers that ask often.
    LocalSaveData::getInstance()->saveStringDataWithEncode(keys.lastCheckKey, text,
                                                           platform::settings::kLocalXorKey);
    return true;
}

std::string GameManager::countTime(const BonusPeriod& period) {
    char text[Utility::TIMER_STRING_SIZE];
    Utility::converTimerToString(period.end - nowSeconds(), text);
    return text;
}

void GameManager::saveDoubleCreateTime() {
    saveBonusPeriod(m_doubleCreate, DOUBLE_CREATE_KEYS);
}
void GameManager::saveDoublePopularityTime() {
    saveBonusPeriod(m_doublePopularity, DOUBLE_POPULARITY_KEYS);
}
void GameManager::loadDoubleCreateTime() {
    loadBonusPeriod(m_doubleCreate, DOUBLE_CREATE_KEYS);
}
void GameManager::loadDoublePopularityTime() {
    loadBonusPeriod(m_doublePopularity, DOUBLE_POPULARITY_KEYS);
}
bool GameManager::isDoubleCreate() {
    return checkBonusPeriod(m_doubleCreate, DOUBLE_CREATE_KEYS);
}
int GameManager::raiseByCreateUp(int cap) {
    // This is the full check, so asking for a cap also stores the last check time while the period
    // runs.
    if (!isDoubleCreate()) return cap;
    // The value is used as a plain factor, not divided by 100: a cap of 5 with a factor of 1.5
    // gives 7.5, cut to 7.
    return static_cast<int>(float(cap) * SlotNumLevelMasterData::getInstance()->getCreateIncreasePercent());
}

bool GameManager::isDoublePopularity() {
    return checkBonusPeriod(m_doublePopularity, DOUBLE_POPULARITY_KEYS);
}
std::string GameManager::getDoubleCreateCountTime() const {
    return countTime(m_doubleCreate);
}
std::string GameManager::getDoublePopularityCountTime() const {
    return countTime(m_doublePopularity);
}

// --- Search paths and downloads.

void GameManager::init() {
    std::string uuid = UUIDUtility::getUUID();
    if (uuid.empty()) {
        // Runs when the device gives no id yet. The id is then read back instead of being taken
        // from the registration, so both cases go through the same check below.
        UUIDUtility::registerUUID();
        uuid = UUIDUtility::getUUID();
    }
    // An id that fails the check is not taken over, and getUUID keeps giving the previous text,
    // which is empty at launch.
    if (UUIDUtility::checkUUID(uuid.c_str())) setUUID(uuid.c_str());
    m_registered = LocalSaveData::getInstance()->getBooleanData(LOCAL_KEY_REGISTERED);
    // Both periods must be loaded before the first bonus check; until then their ends are 0 and
    // both count as over.
    loadDoubleCreateTime();
    loadDoublePopularityTime();
}

void GameManager::setSearchPath() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Starting from the current list keeps the built-in entries, which then serve files that no
    // pack contains.
    std::vector<std::string> paths = files->getSearchPaths();
    const std::string writable = files->getWritablePath();
    for (const char* folder : PACK_FOLDERS) {
        const std::string entry = writable + folder;
        // Each new entry goes to the front, so the last folder is searched first: after a first
        // run the order is data, data/23 and so on down to data/01/jp, data/01 and the built-in
        // paths. Reordering PACK_FOLDERS changes which pack wins. An entry already listed keeps
        // its place.
        if (std::find(paths.begin(), paths.end(), entry) == paths.end()) paths.insert(paths.begin(), entry);
    }
    // Also after an update: the list must not grow with every run.
    if (std::find(paths.begin(), paths.end(), MANIFEST_FOLDER) == paths.end())
        paths.push_back(MANIFEST_FOLDER);
    files->setSearchPaths(paths);
}

void GameManager::removeDummyData(bool force) {
    // Forcing skips only the search for asset files; the folder must still exist to be removed.
    // The whole folder goes, including the manifests and their backups.
    if (!force && !checkDummyData()) return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string folder = AssetStorage::getPath();
    if (files->isDirectoryExist(folder)) files->removeDirectory(folder);
}

bool GameManager::checkDummyData() {
    const std::string folder = AssetStorage::getPath();
    if (!engine::FileUtils::getInstance()->isDirectoryExist(folder)) return false;
    for (const std::string& name : Utility::getDirContents(folder)) {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos) continue;
        // Only the text after the last dot counts, and case matters: "a.b.png" is an asset, while
        // "a.PNG" and "project.manifest" are not. A folder with nothing but manifests is therefore
        // kept.
        const std::string extension = name.substr(dot + 1);
        for (const char* asset : ASSET_EXTENSIONS) {
            if (extension == asset) return true;
        }
    }
    return false;
}

// --- Tutorial.

MainSceneTutorial* GameManager::getMainScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildrenCount() < 2) return nullptr;
    // The cast gives null when the second child is some other layer, which turns the forwarding
    // calls below into no-ops on other scenes.
    return dynamic_cast<MainSceneTutorial*>(scene->getChildren().at(1));
}

void GameManager::setTutorial(int step) {
    if (MainSceneTutorial* main = getMainScene()) main->setTutorial(step);
}

void GameManager::stopTutorial() {
    if (MainSceneTutorial* main = getMainScene()) main->stopTutorial();
}

void GameManager::checkNextTutorial() {
    if (MainSceneTutorial* main = getMainScene()) main->checkNextTutorial();
}

void GameManager::recordTutorial() {
    if (MainSceneTutorial* main = getMainScene()) main->recordTutorial();
}

int GameManager::getTutorialStep() {
    MainSceneTutorial* main = getMainScene();
    return main ? main->getTutorialStep() : 0;
}

bool GameManager::isBackTutorial() {
    MainSceneTutorial* main = getMainScene();
    return main && main->isBackTutorial();
}

bool GameManager::isTutorial() const {
    // The flag is set by recordTutorial(int) with the final record, so this stays true across
    // restarts until then.
    return !LocalSaveData::getInstance()->getBooleanData(LOCAL_KEY_TUTORIAL);
}

void GameManager::recordTutorial(int step) {
    const auto* found = std::find_if(std::begin(TUTORIAL_RECORDS), std::end(TUTORIAL_RECORDS),
                                     [step](const TutorialRecord& entry) { return entry.step == step; });
    // A step without a record leaves the last one in place, so a restart goes back to the latest
    // recorded point.
    if (found == std::end(TUTORIAL_RECORDS)) return;
    LocalSaveData* store = LocalSaveData::getInstance();
    store->saveIntegerData(LOCAL_KEY_TUTORIAL_STEP, found->record);
    // Step 88 maps to record 20, which also sets the flag that isTutorial reads.
    if (found->record == TUTORIAL_FINISHED_RECORD) store->saveBooleanData(LOCAL_KEY_TUTORIAL, true);
}

void GameManager::checkTutorialOnEntering(std::initializer_list<TutorialJump> resumes,
                                          std::initializer_list<int> steps) {
    if (isBackTutorial()) {
        // Read once before the loop, since setTutorial may change the step. With jumps 1 to 2 and
        // 2 to 3, a start at step 1 makes only the first jump.
        const int step = getTutorialStep();
        for (const TutorialJump& resume : resumes) {
            if (resume.from == step) setTutorial(resume.to);
        }
        // A resumed tutorial never falls through to the normal steps, even when no jump matched.
        return;
    }
    for (const int step : steps)
        setTutorial(step);
}

bool GameManager::checkLoginBackTutorial() {
    if (!isTutorial()) return false;
    const int record = LocalSaveData::getInstance()->getIntegerData(LOCAL_KEY_TUTORIAL_STEP);
    // Also guards the table index below. Record 0 gives no resume, so the caller can start the
    // tutorial in its usual way.
    if (record < FIRST_RESUME_RECORD || record > LAST_RESUME_RECORD) return false;
    // The resume step need not be the recorded one: step 51 is stored as record 14, which resumes
    // at step 55.
    int step = TUTORIAL_RESUME_STEPS[record];
    if (record == EARLY_RESUME_RECORD &&
        UserData::getInstance()->getUserData()->LEVEL <= EARLY_RESUME_MAX_LEVEL) {
        step = EARLY_RESUME_STEP;
    }
    // This acts only on a running main scene, so the check belongs after that scene is shown; the
    // result tells that a resume step was found.
    setTutorial(step);
    return true;
}
