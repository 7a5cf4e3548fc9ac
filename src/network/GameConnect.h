// The single front of every game-server request: counts the requests still waiting for a reply, owns
// the connection, decodes each reply and announces it with "EVENT_PHP_COMPLETED".
#pragma once

#include <memory>
#include <string>

#include "data/Singleton.h"

namespace engine {
class EventCustom;
}
class ReceiveData;
class ServerConnect;

// User data: the address of a ReceiveData* slot, valid during the dispatch only. The listener that
// takes the reply owns it, and the slot is left empty for the listeners after it.
constexpr const char* EVENT_PHP_COMPLETED = "EVENT_PHP_COMPLETED";

// The reply out of the event's slot, which is left empty; null when a listener before took it.
std::unique_ptr<ReceiveData> takeReply(engine::EventCustom* event);
// The reply still in the slot, left there for whoever takes it; null when taken.
const ReceiveData* peekReply(const engine::EventCustom* event);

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
