#include "data/FriendDetailData.h"

#include "data/PlayerRequest.h"
#include "data/UserCleaningData.h"
#include "manager/GameManager.h"
#include "network/ServerAPI.h"

void FriendDetailData::loadData(ReceiveData* reply) {
    clear();
    const _RECEIVE_DATA_PARAM* in = reply ? reply->getParam(0) : nullptr;
    if (!in) return;
    _FRIEND_DETAIL_DATA_PARAM* record = createParam();
    if (!record) return;
    fillFriendRecord(*record, *in, LIST_DETAIL);
    push(record);
}

void FriendDetailData::GetFriendDetail(int id) {
    sendPlayerWhere(API_GET_FRIEND_DETAIL, formatValue("%d", id), GameManager::getInstance()->getBackupRID());
}

void FriendDetailData::updateUserFriendCleaningData(int gold, int id) {
    sendPlayerWhere(API_UPDATE_FRIEND_CLEANING, formatValue("%d,%d", gold, id),
                    GameManager::getInstance()->getBackupRID());
}

int FriendDetailData::getPopularity(int value, int percent) const {
    const _FRIEND_DETAIL_DATA_PARAM* record = getData(0);
    if (!record) return value;
    return cleanlinessPopularity(value,
                                 percent == CLEANING_PERCENT_CURRENT ? record->CLEANING_PERCENT : percent);
}
