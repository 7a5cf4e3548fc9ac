#include "data/DataManager.h"

#include "data/SettingParamData.h"
#include "manager/GameManager.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"

// An id without a loader reaches only the listeners of the reply.
void DataManager::GetMasterData(int apiId, ReceiveData* reply) {
    switch (apiId) {
        case API_MASTER_SETTING_PARAM:
            SettingParamData::getInstance()->loadData(reply);
            break;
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

void DataManager::DestoryMasterData() {
    SettingParamData::purge();
}

void DataManager::DestoryUserData() {}

void DataManager::DestoryData() {
    DestoryMasterData();
    DestoryUserData();
}
