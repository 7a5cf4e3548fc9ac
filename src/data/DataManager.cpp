#include "data/DataManager.h"

#include "manager/GameManager.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"

// Each id's loader joins its case when the table that owns it is built; an id without a case is
// dispatched to the listeners only.
void DataManager::GetMasterData(int apiId, ReceiveData* reply) {
    (void)reply;
    switch (apiId) {
        default:
            break;
    }
}

void DataManager::GetUserData(int apiId, ReceiveData* reply) {
    switch (apiId) {
        case API_CHECK_NAME:
            setCheckString(reply);
            break;
        default:
            break;
    }
}

void DataManager::setCheckString(ReceiveData* reply) {
    const _RECEIVE_DATA_PARAM* record = reply ? reply->getParam(0) : nullptr;
    GameManager::getInstance()->setNGString(record && record->value[0] >= 1);
}

void DataManager::DestoryMasterData() {}

void DataManager::DestoryUserData() {}

void DataManager::DestoryData() {
    DestoryMasterData();
    DestoryUserData();
}
