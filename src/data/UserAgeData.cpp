/*
 * Exchanges the age bracket and the month's purchases with the server and works out what may still
 * be bought. selectAgeData sends the question, setAgeData takes in its reply, and getMonthlyLimit
 * relies on both numbers, so its result is meaningful only after that reply.
 */
#include "data/UserAgeData.h"

#include <cstdio>
#include <cstdlib>

#include "manager/GameManager.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "network/ServerAPIRequest.h"

namespace {

constexpr int SLOT_CHECK = 0;
constexpr int SLOT_TOTAL = 1;

// The age data are the player's own also while a friend is visited.
void sendForOwnId(int apiId, const char* update) {
    char* body =
        ServerAPIRequest::createParam(apiId, update, nullptr, GameManager::getInstance()->getBackupRID());
    if (!body) return;
    GameConnect::getInstance()->send(GameConnect::getServerAPIUrl(), body);
    std::free(body);
}

}  // namespace

void UserAgeData::selectAgeData() {
    sendForOwnId(API_SELECT_AGE_DATA, nullptr);
}

void UserAgeData::setAgeData(ReceiveData* reply) {
    const _RECEIVE_DATA_PARAM* record = reply ? reply->getParam(0) : nullptr;
    m_check = record ? record->value[SLOT_CHECK] : 0;
    m_total = record ? record->value[SLOT_TOTAL] : 0;
}

// For example, bracket 2 with 12000 yen spent leaves 30000 - 12000 = 18000. An unasked or unknown
// bracket allows 0.
int UserAgeData::getMonthlyLimit() const {
    switch (m_check) {
        case AGE_BRACKET_UNDER_13:
            return AGE_LIMIT_UNDER_13 - m_total;
        case AGE_BRACKET_13_TO_19:
            return AGE_LIMIT_13_TO_19 - m_total;
        case AGE_BRACKET_ADULT:
            return AGE_LIMIT_ADULT;
        default:
            return 0;
    }
}

// The bracket is set before sending, so isAgeCheck changes without waiting for a reply.
void UserAgeData::updateAgeData(int bracket) {
    m_check = bracket;
    char update[16];
    std::snprintf(update, sizeof update, "%d", bracket);
    sendForOwnId(API_UPDATE_AGE_DATA, update);
}
