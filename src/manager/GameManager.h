// The game state that is not server data: the login UUID, the player ids, the registered and
// friend-visit flags, the flags that server replies raise, the bonus periods and the maintenance text.
// It also switches scenes, shows the button-less error popups, sets the file search paths and keeps
// the tutorial record. One instance for the whole process.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "data/Singleton.h"
#include "data/UserData.h"

namespace engine {
class Ref;
class Scene;
}  // namespace engine

class MainSceneTutorial;
class ReceiveData;
class SlotNumLevelMasterDataParam;

// The scenes of the scene switcher.
enum GameSceneId {
    SCENE_TITLE = 1,
    SCENE_UPDATE = 2,
    SCENE_REGISTER = 3,
    SCENE_INIT_DATA = 4,
    SCENE_MAIN = 5,
};

// How the scene switcher changes scenes when a sender is given; any other style replaces at once.
enum ChangeSceneStyle {
    CHANGE_SCENE_FADE = 1,
    CHANGE_SCENE_MOVE_OUT = 2,
};

class GameManager : public Singleton<GameManager> {
public:
    GameManager();
    virtual ~GameManager();

    // --- Identity and flags.

    // Reads (or has made) the device's login UUID, the registered flag and both bonus periods.
    void init();
    const char* getUUID() const { return m_uuid; }
    // A null or empty text is ignored; at most 36 characters are kept.
    void setUUID(const char* uuid);

    // The current player id; during a friend visit the friend's.
    int getRID() const { return m_rid; }
    void setRID(int rid) { m_rid = rid; }
    // The player's own id while a visit is in progress, else 0.
    int getBackupRID() const { return m_backupRid; }
    void setBackupRID(int rid) { m_backupRid = rid; }
    bool isBackupRID() const { return m_backupRid != 0; }
    // Makes the friend's id current and keeps the own one aside, unless one is kept aside already.
    void backupRID(int friendRid);
    void restoreRID();
    // Runs `send` with the player's own id current; during a visit the friend's id is current again
    // afterwards. For requests of the player's own timers, which keep running during a visit.
    template <class Send>
    void sendAsOwnPlayer(Send send) {
        if (!isBackupRID()) {
            send();
            return;
        }
        const int friendId = m_rid;
        restoreRID();
        send();
        backupRID(friendId);
    }

    void setFriendFlag() { m_friendFlag = true; }
    void removeFriendFlag() { m_friendFlag = false; }
    bool isFriendFlag() const { return m_friendFlag; }

    bool isRegistered() const { return m_registered; }
    // Registration finished: also stored on the device.
    void Regitered();

    // A longer or null text keeps the old code.
    void setInviteCode(const char* code);
    const char* getInviteCode() const { return m_inviteCode; }

    void setNGString(bool ng) { m_ngString = ng; }
    bool hasNGString() const { return m_ngString; }

    // The sort order of the item strip's lists 0..2; the first-run tutorial always sorts by 4.
    void setSortType(int list, int type);
    int getSortType(int list) const;

    void setSelectedRecipeId(int recipeId) { m_selectedRecipeId = recipeId; }
    int getSelectedRecipeId() const { return m_selectedRecipeId; }

    // Raised by the reply decoder only.
    void setIsMaintain() { m_maintain = true; }
    bool isMaintain() const { return m_maintain; }
    void setNeedUpdateApp() { m_needUpdateApp = true; }
    bool needUpdateApp() const { return m_needUpdateApp; }
    void setIsUserStatusError(bool error) { m_userStatusError = error; }
    bool isUserStatusError() const { return m_userStatusError; }
    // Takes the first text of the reply's first record; a reply without records keeps the old text.
    void setMaintainText(ReceiveData* reply);
    const char* getMaintainText() const { return m_maintainText; }

    // Per slot type the starting count and the maximum, from the slot-level catalogue.
    _USER_SLOT_INFO* getDefaultSlotInfo() { return &m_defaultSlotInfo; }
    void initSlotInfo();
    // The count is the first row's SLOT_NUM - 1 and the maximum the largest SLOT_NUM; both 0 without
    // rows. False only for a null list.
    static bool getSlotDefaultData(const SlotNumLevelMasterDataParam* list, int* count, int* max);

    // A non-empty text of the digits 0-9 only.
    static bool isNumberString(const char* text);
    // False for "." and ".." (and for no text at all).
    static bool checkErrorPath(const char* text);

    // --- Scenes and popups.

    // How a scene of the switcher is made: a new engine scene holding the scene's main layer.
    using SceneFactory = engine::Scene* (*)();
    // Each scene class of GameSceneId registers its createScene at launch, so that the manager needs no
    // scene to link; a scene without a factory is not switched to.
    static void setSceneFactory(int scene, SceneFactory factory);
    // Replaces the running scene by one of GameSceneId; the style counts only with a sender.
    void ChangeScene(engine::Ref* sender, int scene, int style);
    // Ends the session inside the game: tables, connection, listeners, flags and visit go, the title comes.
    void ChangeSceneInGame2Title();
    // On the running scene's main layer; nothing when it has none (also while a transition runs).
    void showConnectError();
    void showMaintain();
    void showAppUpdate();
    // Also remembers on the device that the last asset update failed.
    void showUpdateError();

    // --- Bonus periods (create-up and popularity-up boosts), in seconds since the epoch.

    void saveDoubleCreateTime();
    void saveDoublePopularityTime();
    void loadDoubleCreateTime();
    void loadDoublePopularityTime();
    // Also records now as the last check on the device; a clock set back before it ends the bonus.
    bool isDoubleCreate();
    bool isDoublePopularity();
    // A batch cap, raised by the create-up factor (truncated) while a create-up period runs.
    int raiseByCreateUp(int cap);
    int getDoubleCreateEndTime() const { return m_doubleCreate.end; }
    int getDoublePopularityEndTime() const { return m_doublePopularity.end; }
    // The time left as "hh:mm:ss".
    std::string getDoubleCreateCountTime() const;
    std::string getDoublePopularityCountTime() const;

    // --- Search paths and downloads.

    // Puts the downloaded packs before the built-in assets (later packs first) and the manifests last;
    // running it again adds nothing twice.
    void setSearchPath();
    // Whether the writable "data/" folder holds asset files directly.
    bool checkDummyData();
    void removeDummyData(bool force);

    // --- Tutorial. The forwarding operations act only while the running scene's main layer is the
    // main scene; otherwise they do nothing and give 0 or false.

    void setTutorial(int step);
    void stopTutorial();
    void checkNextTutorial();
    void recordTutorial();
    int getTutorialStep();
    bool isBackTutorial();
    // While the first-run tutorial has not finished.
    bool isTutorial() const;
    // Stores the step's progress record, if it has one (record 20 also finishes the tutorial).
    void recordTutorial(int step);
    // After a restart inside the tutorial: resumes at the step of the saved record; false when there is
    // nothing to resume.
    bool checkLoginBackTutorial();
    // A screen's tutorial check on entering: at a resume step, the jump listed for that step (none for
    // another); otherwise each of the steps asked for in turn.
    struct TutorialJump {
        int from;
        int to;
    };
    void checkTutorialOnEntering(std::initializer_list<TutorialJump> resumes,
                                 std::initializer_list<int> steps);

    // The setting of a bonus length and the local keys of its start, last check and end.
    struct BonusKeys {
        int lengthSetting;
        int startKey;
        int lastCheckKey;
        int endKey;
    };

private:
    static constexpr std::size_t UUID_SIZE = 37;
    static constexpr std::size_t INVITE_CODE_SIZE = 31;
    static constexpr std::size_t MAINTAIN_TEXT_SIZE = 512;
    static constexpr int SORT_LISTS = 3;
    static constexpr int DEFAULT_SORT_TYPE = 3;
    static constexpr int TUTORIAL_SORT_TYPE = 4;

    struct BonusPeriod {
        int start = 0;
        int lastCheck = 0;
        int end = 0;
    };

    static void saveBonusPeriod(BonusPeriod& period, const BonusKeys& keys);
    static void loadBonusPeriod(BonusPeriod& period, const BonusKeys& keys);
    static bool checkBonusPeriod(const BonusPeriod& period, const BonusKeys& keys);
    static std::string countTime(const BonusPeriod& period);
    void showErrorPopup(const char* titleImage, const std::string& message, bool messageIsKey,
                        void (GameManager::*action)());
    void openStorePageAndEnd();
    static MainSceneTutorial* getMainScene();

    inline static SceneFactory s_sceneFactories[SCENE_MAIN + 1] = {};

    char m_uuid[UUID_SIZE] = {};
    int m_rid = 0;
    int m_backupRid = 0;
    bool m_registered = false;
    char m_inviteCode[INVITE_CODE_SIZE] = {};
    bool m_ngString = false;
    _USER_SLOT_INFO m_defaultSlotInfo = {};
    int m_sortType[SORT_LISTS] = {DEFAULT_SORT_TYPE, DEFAULT_SORT_TYPE, DEFAULT_SORT_TYPE};
    bool m_maintain = false;
    char m_maintainText[MAINTAIN_TEXT_SIZE] = {};
    bool m_needUpdateApp = false;
    bool m_userStatusError = false;
    bool m_friendFlag = false;
    int m_selectedRecipeId = 0;
    BonusPeriod m_doubleCreate;
    BonusPeriod m_doublePopularity;
};
