#include "data/DataManager.h"

#include "data/AvatarCategoryMasterData.h"
#include "data/AvatarMasterData.h"
#include "data/BuildVersionData.h"
#include "data/DecoMasterData.h"
#include "data/EventBannerMasterData.h"
#include "data/EventLogData.h"
#include "data/FriendDetailData.h"
#include "data/FriendIceData.h"
#include "data/FriendSearchData.h"
#include "data/GachaMasterData.h"
#include "data/IceFlavorMasterData.h"
#include "data/IceMakeHelpData.h"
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
#include "data/RankingAroundMeData.h"
#include "data/RankingItemMasterData.h"
#include "data/RankingMasterData.h"
#include "data/RequestBoardMasterData.h"
#include "data/SalesRankingData.h"
#include "data/SettingParamData.h"
#include "data/ShopDecoRelationData.h"
#include "data/ShopMoveRootData.h"
#include "data/ShopTemplateMasterData.h"
#include "data/SlotNumLevelMasterData.h"
#include "data/SynthRecipeMasterData.h"
#include "data/TelopMasterData.h"
#include "data/TicketItemMasterData.h"
#include "data/TopRankingData.h"
#include "data/ToppingMasterData.h"
#include "data/UserCheckItem.h"
#include "data/UserCleaningData.h"
#include "data/UserClearMissionData.h"
#include "data/UserDailyMissionData.h"
#include "data/UserData.h"
#include "data/UserDecoGroupData.h"
#include "data/UserEventBattleData.h"
#include "data/UserFlavorData.h"
#include "data/UserFriendData.h"
#include "data/UserFriendHelpData.h"
#include "data/UserGachaResultData.h"
#include "data/UserGiveGoodData.h"
#include "data/UserGoodCountAllData.h"
#include "data/UserGoodCountData.h"
#include "data/UserIceData.h"
#include "data/UserIceStockData.h"
#include "data/UserItemData.h"
#include "data/UserMissionCheckData.h"
#include "data/UserMissionCountData.h"
#include "data/UserMissionData.h"
#include "data/UserPresentGetData.h"
#include "data/UserRankingData.h"
#include "data/UserReciveGoodData.h"
#include "data/UserRequestBoardData.h"
#include "data/UserSalesData.h"
#include "data/UserSalesItem.h"
#include "data/UserShopRectData.h"
#include "data/UserSlotAddData.h"
#include "data/UserSynthHistoryData.h"
#include "data/UserSynthResultData.h"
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
            GameManager::getInstance()->initSlotInfo();
            UserData::getInstance()->initSlotInfo();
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
        case API_MASTER_REQUEST_BOARD:
            RequestBoardMasterData::getInstance()->loadData(reply);
            break;
        default:
            break;
    }
}

void DataManager::GetUserData(int apiId, ReceiveData* reply) {
    switch (apiId) {
        case API_GET_SLOT_ADD: {
            UserSlotAddData* added = UserSlotAddData::getInstance();
            added->loadData(reply);
            // During a visit the bought slots are the visited player's, raised from the defaults.
            if (GameManager::getInstance()->isFriendFlag()) {
                FriendDetailData* visited = FriendDetailData::getInstance();
                visited->initSlotInfo();
                added->setAddSlotInfo(visited->getSlotInfo());
            } else {
                added->setAddSlotInfo(UserData::getInstance()->getSlotInfo());
            }
            break;
        }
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
        case API_LOGIN:
        case API_USER_MAKE:
            UserData::getInstance()->setLogin(reply);
            break;
        case API_GET_USER_STATUS:
            UserData::getInstance()->loadUserStatus(reply);
            break;
        case API_GET_USER_SHOP:
            UserData::getInstance()->loadUserShopData(reply);
            break;
        case API_REQUEST_LOGIN_TIME:
            UserData::getInstance()->loadLoginTime(reply);
            break;
        case API_GET_USER_ITEM:
            UserItemData::getInstance()->loadData(reply);
            break;
        case API_GET_CHECK_ITEM:
            UserCheckItem::getInstance()->loadData(reply);
            break;
        case API_GET_USER_FLAVOR:
            UserFlavorData::getInstance()->loadData(reply);
            break;
        case API_GET_ICE_DATA:
        case API_GET_ICE_FLAVOR_DATA:
        case API_GET_ICE_TOPPING_DATA:
            loadIceReply(apiId, reply);
            break;
        case API_RANDOM_SEARCH_FRIEND:
        case API_SEARCH_FRIEND_NAME:
            FriendSearchData::getInstance()->loadData(reply);
            break;
        case API_GET_FRIEND_LIST:
            UserFriendData::getInstance()->loadData(reply);
            break;
        case API_GET_FRIEND_DETAIL:
            FriendDetailData::getInstance()->loadData(reply);
            break;
        case API_UPDATE_FRIEND_HELP:
            UserFriendHelpData::getInstance()->loadDataFriendHelp(reply);
            break;
        case API_GET_HELP_SELECT:
            UserFriendHelpData::getInstance()->loadDataHelpFriend(reply);
            break;
        case API_GET_ICE_MAKE_HELP:
            IceMakeHelpData::getInstance()->loadData(reply);
            break;
        case API_GET_USER_MISSION:
            UserMissionData::getInstance()->loadData(reply);
            break;
        case API_GET_USER_MISSION_COUNT:
            UserMissionCountData::getInstance()->loadData(reply);
            break;
        case API_MISSION_CHECK:
            UserMissionCheckData::getInstance()->loadData(reply);
            break;
        case API_GET_USER_CLEAR_MISSION:
            UserClearMissionData::getInstance()->loadData(reply);
            break;
        case API_GET_DAILY_MISSION:
            UserDailyMissionData::getInstance()->loadData(reply);
            break;
        case API_GET_SALES_ITEM:
            UserSalesItem::getInstance()->loadData(reply);
            break;
        case API_GET_USER_CLEANING:
            UserCleaningData::getInstance()->loadData(reply);
            break;
        case API_CHECK_NAME:
            setCheckString(reply);
            break;
        case API_UPDATE_SYNTH_RESULT:
            UserSynthResultData::getInstance()->loadData(reply);
            break;
        case API_UPDATE_GACHA_RESULT:
        case API_UPDATE_GACHA_RESULT_TUTORIAL:
            UserGachaResultData::getInstance()->loadData(reply);
            break;
        case API_GET_EVENT_LOG:
            EventLogData::getInstance()->loadData(reply);
            break;
        case API_GET_PRESENT_LIST:
            UserPresentGetData::getInstance()->loadData(reply);
            break;
        case API_GET_PRESENT_ALL:
            UserPresentGetData::getInstance()->getResult(reply);
            break;
        case API_GET_SYNTH_HISTORY:
            UserSynthHistoryData::getInstance()->loadData(reply);
            break;
        case API_UPDATE_SALES_RANKING:
            SalesRankingData::getInstance()->loadData(reply);
            break;
        case API_GET_EVENT_RANK:
            UserEventBattleData::getInstance()->loadData(reply);
            break;
        case API_GET_GIVE_GOOD:
            UserGiveGoodData::getInstance()->loadData(reply);
            break;
        case API_GET_RECEIVE_GOOD:
            UserReciveGoodData::getInstance()->loadData(reply);
            break;
        case API_REQUEST_TODAY_GOOD:
            UserGoodCountData::getInstance()->loadData(reply);
            break;
        case API_REQUEST_GOOD_COUNT_ALL:
            UserGoodCountAllData::getInstance()->loadData(reply);
            break;
        case API_REQUEST_TOP_RANKING:
            TopRankingData::getInstance()->loadData(reply);
            break;
        case API_REQUEST_MY_RANKING:
            UserRankingData::getInstance()->loadData(reply);
            break;
        case API_REQUEST_RANKING_AROUND_ME:
            RankingAroundMeData::getInstance()->loadData(reply);
            break;
        default:
            break;
    }
}

// During a friend visit the visited showcase takes the ice replies; otherwise the player's showcase and
// then the stock, each keeping the records that belong to it.
void DataManager::loadIceReply(int apiId, ReceiveData* reply) {
    if (GameManager::getInstance()->isFriendFlag()) {
        FriendIceData* friendIces = FriendIceData::getInstance();
        if (apiId == API_GET_ICE_DATA) friendIces->loadIceData(reply);
        if (apiId == API_GET_ICE_FLAVOR_DATA) friendIces->loadIceFlavorData(reply);
        if (apiId == API_GET_ICE_TOPPING_DATA) friendIces->loadIceToppingData(reply);
        return;
    }
    UserIceData* showcase = UserIceData::getInstance();
    UserIceStockData* stock = UserIceStockData::getInstance();
    if (apiId == API_GET_ICE_DATA) {
        showcase->loadIceData(reply);
        stock->loadIceData(reply);
    } else if (apiId == API_GET_ICE_FLAVOR_DATA) {
        showcase->loadIceFlavorData(reply);
        stock->loadIceFlavorData(reply);
    } else {
        showcase->loadIceToppingData(reply);
        stock->loadIceToppingData(reply);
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
    RequestBoardMasterData::purge();
}

void DataManager::DestoryUserData() {
    UserData::purge();
    UserItemData::purge();
    UserClearMissionData::purge();
    UserFlavorData::purge();
    UserFriendData::purge();
    UserFriendHelpData::purge();
    UserIceData::purge();
    UserIceStockData::purge();
    UserMissionCheckData::purge();
    UserMissionCountData::purge();
    UserMissionData::purge();
    UserSalesData::purge();
    UserDecoGroupData::purge();
    UserShopRectData::purge();
    UserSlotAddData::purge();
    UserEventBattleData::purge();
    UserGachaResultData::purge();
    UserPresentGetData::purge();
    UserSynthHistoryData::purge();
    UserSynthResultData::purge();
    UserRequestBoardData::purge();
}

void DataManager::DestoryData() {
    DestoryMasterData();
    DestoryUserData();
}
