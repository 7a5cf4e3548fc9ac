// The game state that is not server data: the player ids, the friend-visit flag, the flags that server
// replies raise and the maintenance text. One instance for the whole process.
#pragma once

#include <cstddef>

#include "data/Singleton.h"

class ReceiveData;

class GameManager : public Singleton<GameManager> {
public:
    GameManager();
    virtual ~GameManager();

    // The current player id; during a friend visit the friend's.
    int getRID() const { return m_rid; }
    void setRID(int rid) { m_rid = rid; }
    // The player's own id while a visit is in progress, else 0.
    int getBackupRID() const { return m_backupRid; }
    void setBackupRID(int rid) { m_backupRid = rid; }
    bool isBackupRID() const { return m_backupRid != 0; }
    void backupRID(int friendRid);
    void restoreRID();

    void setFriendFlag() { m_friendFlag = true; }
    void removeFriendFlag() { m_friendFlag = false; }
    bool isFriendFlag() const { return m_friendFlag; }

    void setNGString(bool ng) { m_ngString = ng; }
    bool hasNGString() const { return m_ngString; }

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

    // The button-less error popups on the running scene's main layer.
    void showConnectError();
    void showMaintain();

    // Launch set-up.
    void setSearchPath();
    void init();
    void removeDummyData(bool force);

private:
    static constexpr std::size_t MAINTAIN_TEXT_SIZE = 512;

    int m_rid = 0;
    int m_backupRid = 0;
    bool m_ngString = false;
    bool m_maintain = false;
    char m_maintainText[MAINTAIN_TEXT_SIZE] = {};
    bool m_needUpdateApp = false;
    bool m_userStatusError = false;
    bool m_friendFlag = false;
};
