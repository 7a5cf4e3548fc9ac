// Sends a request of the player's tables with its "update" and "where" texts, for the current player or
// for the own id kept aside during a friend visit. The reply comes back through the reply routing.
#pragma once

#include <cstdlib>
#include <string>

#include "network/GameConnect.h"
#include "network/ServerAPIRequest.h"

// `backupRid` 0 sends the current player id; another value the own id kept aside for a visit.
inline void sendPlayerRequest(int apiId, const char* update, const char* where, int backupRid = 0) {
    char* body = ServerAPIRequest::createParam(apiId, update, where, backupRid);
    if (!body) return;
    GameConnect::getInstance()->send(GameConnect::getServerAPIUrl(), body);
    std::free(body);
}

inline void sendPlayerUpdate(int apiId, const std::string& update) {
    sendPlayerRequest(apiId, update.c_str(), nullptr);
}

inline void sendPlayerWhere(int apiId, const std::string& where, int backupRid = 0) {
    sendPlayerRequest(apiId, nullptr, where.c_str(), backupRid);
}

// One element of the underscore lists of the placement and sales saves: "%d_".
inline void appendListElement(std::string& list, int value) {
    list += std::to_string(value);
    list += '_';
}
