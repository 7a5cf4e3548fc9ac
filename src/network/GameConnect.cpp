#include "network/GameConnect.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Director.h"
#include "manager/GameManager.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "network/ServerAPIRequest.h"
#include "network/ServerConnect.h"
#include "platform/BuildSettings.h"

namespace {

constexpr const char* API_PATH = "/ice/index.php";
constexpr int INT_TEXT_SIZE = 16;

std::string& serverBase() {
    static std::string base = platform::settings::kServerUrl;
    return base;
}

ReceiveData** replySlot(const engine::EventCustom* event) {
    return event ? static_cast<ReceiveData**>(event->getUserData()) : nullptr;
}

#ifndef NDEBUG
// The card's reads of the visited player's shop. Every other request made during a visit is the
// player's own and must not be written to, or read for, the visited player.
constexpr int VISITED_ID_READS[] = {API_GET_SLOT_ADD, API_GET_ICE_DATA, API_GET_ICE_FLAVOR_DATA,
                                    API_GET_ICE_TOPPING_DATA};

bool carriesVisitedId(const char* body) {
    const GameManager* manager = GameManager::getInstance();
    if (!manager->isBackupRID() || manager->getRID() == manager->getBackupRID()) return false;
    int userId = 0;
    int phpId = 0;
    if (std::sscanf(body, "user_id=%d&php_id=%d", &userId, &phpId) != 2) return false;
    return ~userId == manager->getRID() && std::find(std::begin(VISITED_ID_READS), std::end(VISITED_ID_READS),
                                                     ~phpId) == std::end(VISITED_ID_READS);
}
#endif

}  // namespace

std::unique_ptr<ReceiveData> takeReply(engine::EventCustom* event) {
    ReceiveData** slot = replySlot(event);
    return std::unique_ptr<ReceiveData>(slot ? std::exchange(*slot, nullptr) : nullptr);
}

const ReceiveData* peekReply(const engine::EventCustom* event) {
    ReceiveData** slot = replySlot(event);
    return slot ? *slot : nullptr;
}

GameConnect::GameConnect() = default;

GameConnect::~GameConnect() {
    // Transfers still in flight are dropped with the client, so no handler reaches a deleted connection.
    engine::network::HttpClient::destroyInstance();
    delete m_connect;
}

std::string GameConnect::getServerAPIUrl() {
    return serverBase() + API_PATH;
}

void GameConnect::setServerBase(const std::string& base) {
    serverBase() = base;
}

void GameConnect::initServerConnect() {
    // Transfers in flight answer to the existing connection, so it is never replaced under them.
    if (m_connect) return;
    m_connect = new ServerConnect();
    m_connect->setReceiveCallback([this](std::string& reply) { onReceive(reply); });
}

void GameConnect::send(const std::string& url, const char* body) {
    // Nothing is sent without a body, so nothing may wait for it.
    if (!body) return;
    assert(!carriesVisitedId(body) && "during a friend visit only the card's reads carry the visited id");
    if (!m_connect) initServerConnect();
    m_connect->send(url, body);
    ++m_pendingCount;
}

void GameConnect::requestMasterSelect(int apiId) {
    char* body = ServerAPIRequest::createParam(apiId);
    if (!body) return;
    send(getServerAPIUrl(), body);
    std::free(body);
}

void GameConnect::requestUserItemSub(int itemKind) {
    char where[INT_TEXT_SIZE];
    std::snprintf(where, sizeof(where), "%d", itemKind);
    char* body = ServerAPIRequest::createParam(API_GET_USER_ITEM, nullptr, where, 0);
    if (!body) return;
    send(getServerAPIUrl(), body);
    std::free(body);
}

void GameConnect::onReceive(std::string& reply) {
    if (m_pendingCount > 0) --m_pendingCount;
    if (reply.empty()) return;

    auto* data = new ReceiveData();
    // A reply without an API id ("{}", "[]") is one that no step waits for: it fails like one that
    // does not decode, or the road would stop without a word.
    if (!data->parseData(reply.data(), reply.size()) || data->getPhpId() == 0) {
        GameManager* manager = GameManager::getInstance();
        if (manager->isMaintain()) {
            manager->showMaintain();
        } else {
            manager->showConnectError();
        }
    }
    // A listener may purge the connection during the dispatch: only the slot is used afterwards.
    ReceiveData* slot = data;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(EVENT_PHP_COMPLETED, &slot);
    // A reply that no listener took would otherwise leak.
    delete slot;
}
