// The single front of every game-server request: counts the requests still waiting for a reply, owns
// the connection, decodes each reply and announces it with "EVENT_PHP_COMPLETED".
#pragma once

#include <string>

#include "data/Singleton.h"

class ServerConnect;

// User data: the address of a ReceiveData* slot, valid during the dispatch only. The listener that
// takes the reply deletes it and sets the slot to null.
constexpr const char* EVENT_PHP_COMPLETED = "EVENT_PHP_COMPLETED";

class GameConnect : public Singleton<GameConnect> {
public:
    GameConnect();
    virtual ~GameConnect();

    // The caller keeps the body and frees it after the call.
    void send(const std::string& url, const char* body);
    bool isConnectFinished() const { return m_pendingCount <= 0; }
    int getPendingCount() const { return m_pendingCount; }

    void requestMasterSelect(int apiId);
    void requestUserItemSub(int itemKind);
    void initServerConnect();
    ServerConnect* getServerConnect() const { return m_connect; }

    // "<server base>/ice/index.php"; the base is a build setting that the desktop host and tests may
    // point at a loopback fake server.
    static std::string getServerAPIUrl();
    static void setServerBase(const std::string& base);

private:
    void onReceive(std::string& reply);

    ServerConnect* m_connect = nullptr;
    int m_pendingCount = 0;
};
