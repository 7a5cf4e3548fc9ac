/*
 * Builds and posts simple table requests. The public methods turn their value into decimal text
 * and meet in the private send, which creates the body, posts it and frees it.
 */
#include "data/TableRequest.h"

#include <cstdio>
#include <cstdlib>

#include "network/GameConnect.h"
#include "network/ServerAPIRequest.h"

namespace {
// The longest int, -2147483648, takes 11 characters plus the terminator.
constexpr int INT_TEXT_SIZE = 16;
}

void TableRequest::send(int apiId) {
    send(apiId, nullptr, nullptr);
}

void TableRequest::sendUpdate(int apiId, int value) {
    char text[INT_TEXT_SIZE];
    std::snprintf(text, sizeof(text), "%d", value);
    send(apiId, text, nullptr);
}

void TableRequest::sendWhere(int apiId, int value) {
    char text[INT_TEXT_SIZE];
    std::snprintf(text, sizeof(text), "%d", value);
    send(apiId, nullptr, text);
}

void TableRequest::send(int apiId, const char* update, const char* where) {
    char* body = ServerAPIRequest::createParam(apiId, update, where, 0);
    // Without a body nothing is sent, and the caller is not told.
    if (!body) return;
    GameConnect::getInstance()->send(GameConnect::getServerAPIUrl(), body);
    std::free(body);
}
