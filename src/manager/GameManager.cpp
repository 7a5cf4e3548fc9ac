#include "manager/GameManager.h"

#include <cstring>

#include "network/ReceiveData.h"

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::backupRID(int friendRid) {
    if (m_backupRid != 0) return;
    m_backupRid = m_rid;
    m_rid = friendRid;
}

void GameManager::restoreRID() {
    if (m_backupRid == 0) return;
    m_rid = m_backupRid;
    m_backupRid = 0;
}

void GameManager::setMaintainText(ReceiveData* reply) {
    const _RECEIVE_DATA_PARAM* record = reply ? reply->getParam(0) : nullptr;
    if (!record) return;
    const std::size_t length = strnlen(record->text[0], sizeof(m_maintainText) - 1);
    std::memcpy(m_maintainText, record->text[0], length);
    m_maintainText[length] = '\0';
}
