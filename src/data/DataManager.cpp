#include "data/DataManager.h"

#include "data/AvatarCategoryMasterData.h"
#include "data/AvatarMasterData.h"
#include "data/BuildVersionData.h"
#include "data/DecoMasterData.h"
#include "data/EventBannerMasterData.h"
#include "data/GachaMasterData.h"
#include "data/IceFlavorMasterData.h"
#include "data/IceNameMasterData.h"
#include "data/IceRecipeMasterData.h"
#include "data/IceRecipeTypeData.h"
#include "data/IcecupMasterData.h"
#include "data/JudgeMasterData.h"
#include "data/LevelUPEXPMasterData.h"
#include "data/MissionClearProvMasterData.h"
#include "data/MissionItemMasterData.h"
#include "data/MissionMasterData.h"
#include "data/NPCMasterData.h"
#include "data/NPCWeightMasterData.h"
#include "data/RankingItemMasterData.h"
#include "data/RankingMasterData.h"
#include "data/SettingParamData.h"
#include "data/ShopDecoRelationData.h"
#include "data/ShopMoveRootData.h"
#include "data/ShopTemplateMasterData.h"
#include "data/SlotNumLevelMasterData.h"
#include "data/SynthRecipeMasterData.h"
#include "data/TelopMasterData.h"
#include "data/TicketItemMasterData.h"
#include "data/ToppingMasterData.h"
#include "data/UserDecoGroupData.h"
#include "data/UserShopRectData.h"
#include "data/UserSlotAddData.h"
#include "manager/GameManager.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"

// An id without a loader reaches only the listeners of the reply.
void DataManager::GetMasterData(int apiId, ReceiveData* reply) {
    switch (apiId) {
        case API_MASTER_AVATAR:
            AvatarMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_AVATAR_CATEGORY:
            AvatarCategoryMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_TICKET_ITEM:
            TicketItemMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_GACHA:
            GachaMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_LEVELUP_EXP:
            LevelUPEXPMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_MISSION:
            MissionMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_MISSION_CLEAR_PROV:
            MissionClearProvMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_MISSION_ITEM:
            MissionItemMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_NPC:
            NPCMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_NPC_WEIGHT:
            NPCWeightMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_ICE_NAME:
            IceNameMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_SHOP_TEMPLATE:
            ShopTemplateMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_SLOT_NUM_LEVEL:
            SlotNumLevelMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_ICE_RECIPE:
            IceRecipeMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_SYNTH_RECIPE:
            SynthRecipeMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_TOPPING:
            ToppingMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_ICECUP:
            IcecupMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_JUDGE:
            JudgeMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_EVENT_BANNER:
            EventBannerMasterData::getInstance()->loadData(reply);
            break;
        case API_BUILD_VERSION:
            BuildVersionData::getInstance()->loadData(reply);
            break;
        case API_MASTER_RANKING:
            RankingMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_RANKING_ITEM:
            RankingItemMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_ICE_RECIPE_TYPE:
            IceRecipeTypeData::getInstance()->loadData(reply);
            break;
        case API_MASTER_TELOP:
            TelopMasterData::getInstance()->loadData(reply);
            break;
        case API_MASTER_SETTING_PARAM:
            SettingParamData::getInstance()->loadData(reply);
            break;
        default:
            break;
    }
}

void DataManager::GetUserData(int apiId, ReceiveData* reply) {
    switch (apiId) {
        case API_GET_SLOT_ADD:
            UserSlotAddData::getInstance()->loadData(reply);
            break;
        case API_GET_SHOP_RECT:
            UserShopRectData::getInstance()->loadData(reply);
            break;
        case API_GET_SHOP_DECO:
            ShopDecoRelationData::getInstance()->loadData(reply);
            break;
        case API_GET_SHOP_ROOT:
            ShopMoveRootData::getInstance()->loadData(reply);
            break;
        case API_DECO_MASTER_SELECT:
            DecoMasterData::getInstance()->loadData(reply);
            break;
        case API_GET_DECO_GROUP:
            UserDecoGroupData::getInstance()->loadData(reply);
            break;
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
    AvatarMasterData::purge();
    AvatarCategoryMasterData::purge();
    TicketItemMasterData::purge();
    GachaMasterData::purge();
    LevelUPEXPMasterData::purge();
    MissionMasterData::purge();
    MissionClearProvMasterData::purge();
    MissionItemMasterData::purge();
    NPCMasterData::purge();
    NPCWeightMasterData::purge();
    IceNameMasterData::purge();
    ShopTemplateMasterData::purge();
    SlotNumLevelMasterData::purge();
    IceRecipeMasterData::purge();
    ToppingMasterData::purge();
    IcecupMasterData::purge();
    JudgeMasterData::purge();
    EventBannerMasterData::purge();
    BuildVersionData::purge();
    RankingMasterData::purge();
    RankingItemMasterData::purge();
    IceRecipeTypeData::purge();
    IceFlavorMasterData::purge();
}

void DataManager::DestoryUserData() {
    UserDecoGroupData::purge();
    UserShopRectData::purge();
    UserSlotAddData::purge();
}

void DataManager::DestoryData() {
    DestoryMasterData();
    DestoryUserData();
}
