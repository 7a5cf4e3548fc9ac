/*
 * Routes each server reply to the code that stores it. Two tables pair API ids with loader
 * functions, one for the master catalogues and one for other replies, and a shared search runs the
 * loader whose id matches. Most loaders just hand the reply to a table singleton; a few also set
 * up slot info, or choose between the player's and a visited friend's data by the friend flag in
 * GameManager. The purge functions end the cycle by dropping tables, which a later load creates
 * again.
 */
#include "data/DataManager.h"

#include <cstddef>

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

namespace {

using Loader = void (*)(ReceiveData* reply);

// One row of a routing table. The loader is a plain function pointer, so a row can hold an
// instance of load, a static member function or a lambda without captures, and the table can be
// constexpr.
struct ApiLoader {
    int apiId;
    Loader load;
};

// The table's loader, the table created on first use.
template <class Table, auto Load = &Table::loadData>
void load(ReceiveData* reply) {
    (Table::getInstance()->*Load)(reply);
}

// An id without a loader reaches only the listeners of the reply.
template <std::size_t N>
void route(const ApiLoader (&loaders)[N], int apiId, ReceiveData* reply) {
    // The first row with the id wins and the search ends there, so a second row for the same id
    // would never run. A reply meant for two tables needs one loader that calls both, as
    // loadIceReply() does.
    for (const ApiLoader& loader : loaders) {
        if (loader.apiId == apiId) {
            loader.load(reply);
            return;
        }
    }
}

}  // namespace

// For example, a reply for API_MASTER_GACHA matches the GachaMasterData row, which calls
// loadData() on that table's instance. A new catalogue needs a row here and, if it is to be
// dropped with the others, a purge() line in DestoryMasterData().
void DataManager::GetMasterData(int apiId, ReceiveData* reply) {
    static constexpr ApiLoader LOADERS[] = {
        {API_MASTER_AVATAR, load<AvatarMasterData>},
        {API_MASTER_AVATAR_CATEGORY, load<AvatarCategoryMasterData>},
        {API_MASTER_TICKET_ITEM, load<TicketItemMasterData>},
        {API_MASTER_GACHA, load<GachaMasterData>},
        {API_MASTER_LEVELUP_EXP, load<LevelUPEXPMasterData>},
        {API_MASTER_MISSION, load<MissionMasterData>},
        {API_MASTER_MISSION_CLEAR_PROV, load<MissionClearProvMasterData>},
        {API_MASTER_MISSION_ITEM, load<MissionItemMasterData>},
        {API_MASTER_NPC, load<NPCMasterData>},
        {API_MASTER_NPC_WEIGHT, load<NPCWeightMasterData>},
        {API_MASTER_ICE_NAME, load<IceNameMasterData>},
        {API_MASTER_SHOP_TEMPLATE, load<ShopTemplateMasterData>},
        {API_MASTER_SLOT_NUM_LEVEL,
         [](ReceiveData* reply) {
             // The slot records are stored before the two initSlotInfo() calls, so slot info is
             // set up with the new table in place. Reversing the order would run the setup against
             // the previous records.
             SlotNumLevelMasterData::getInstance()->loadData(reply);
             GameManager::getInstance()->initSlotInfo();
             UserData::getInstance()->initSlotInfo();
         }},
        {API_MASTER_ICE_RECIPE, load<IceRecipeMasterData>},
        {API_MASTER_SYNTH_RECIPE, load<SynthRecipeMasterData>},
        {API_MASTER_TOPPING, load<ToppingMasterData>},
        {API_MASTER_ICECUP, load<IcecupMasterData>},
        {API_MASTER_JUDGE, load<JudgeMasterData>},
        {API_MASTER_EVENT_BANNER, load<EventBannerMasterData>},
        {API_BUILD_VERSION, load<BuildVersionData>},
        {API_MASTER_RANKING, load<RankingMasterData>},
        {API_MASTER_RANKING_ITEM, load<RankingItemMasterData>},
        {API_MASTER_ICE_RECIPE_TYPE, load<IceRecipeTypeData>},
        {API_MASTER_TELOP, load<TelopMasterData>},
        {API_MASTER_SETTING_PARAM, load<SettingParamData>},
        {API_MASTER_REQUEST_BOARD, load<RequestBoardMasterData>},
    };
    // The row count comes from the array's type, so adding a row needs no other change.
    route(LOADERS, apiId, reply);
}

// Several ids can lead to one table. API_LOGIN and API_USER_MAKE both end in UserData::setLogin(),
// while the two friend-help ids reach the same table through different methods.
void DataManager::GetUserData(int apiId, ReceiveData* reply) {
    // A row names a second template argument when the table's method isn't loadData(), as with
    // loadLoginTime(). The ice rows are lambdas because a loader receives only the reply, so each
    // one supplies its own id to loadIceReply(). That function is private, but lambdas inside this
    // member function may call it.
    static constexpr ApiLoader LOADERS[] = {
        {API_GET_SLOT_ADD,
         [](ReceiveData* reply) {
             UserSlotAddData* added = UserSlotAddData::getInstance();
             // The bought slots are loaded first, since both branches below apply them to the slot
             // info they choose.
             added->loadData(reply);
             // During a visit the bought slots are the visited player's, raised from the defaults.
             if (GameManager::getInstance()->isFriendFlag()) {
                 // The order matters: initSlotInfo() puts the visited player's slots back to the
                 // defaults, so calling it after setAddSlotInfo() would undo the bought slots.
                 FriendDetailData* visited = FriendDetailData::getInstance();
                 visited->initSlotInfo();
                 added->setAddSlotInfo(visited->getSlotInfo());
             } else {
                 // There is no reset on this side. The player's own slot info is set up when the
                 // slot-number catalogue is loaded in GetMasterData().
                 added->setAddSlotInfo(UserData::getInstance()->getSlotInfo());
             }
         }},
        {API_GET_SHOP_RECT, load<UserShopRectData>},
        {API_GET_SHOP_DECO, load<ShopDecoRelationData>},
        {API_GET_SHOP_ROOT, load<ShopMoveRootData>},
        {API_DECO_MASTER_SELECT, load<DecoMasterData>},
        {API_GET_DECO_GROUP, load<UserDecoGroupData>},
        {API_LOGIN, load<UserData, &UserData::setLogin>},
        {API_USER_MAKE, load<UserData, &UserData::setLogin>},
        {API_GET_USER_STATUS, load<UserData, &UserData::loadUserStatus>},
        {API_GET_USER_SHOP, load<UserData, &UserData::loadUserShopData>},
        {API_REQUEST_LOGIN_TIME, load<UserData, &UserData::loadLoginTime>},
        {API_GET_USER_ITEM, load<UserItemData>},
        {API_GET_CHECK_ITEM, load<UserCheckItem>},
        {API_GET_USER_FLAVOR, load<UserFlavorData>},
        {API_GET_ICE_DATA, [](ReceiveData* reply) { loadIceReply(API_GET_ICE_DATA, reply); }},
        {API_GET_ICE_FLAVOR_DATA, [](ReceiveData* reply) { loadIceReply(API_GET_ICE_FLAVOR_DATA, reply); }},
        {API_GET_ICE_TOPPING_DATA, [](ReceiveData* reply) { loadIceReply(API_GET_ICE_TOPPING_DATA, reply); }},
        {API_RANDOM_SEARCH_FRIEND, load<FriendSearchData>},
        {API_SEARCH_FRIEND_NAME, load<FriendSearchData>},
        {API_GET_FRIEND_LIST, load<UserFriendData>},
        {API_GET_FRIEND_DETAIL, load<FriendDetailData>},
        {API_UPDATE_FRIEND_HELP, load<UserFriendHelpData, &UserFriendHelpData::loadDataFriendHelp>},
        {API_GET_HELP_SELECT, load<UserFriendHelpData, &UserFriendHelpData::loadDataHelpFriend>},
        {API_GET_ICE_MAKE_HELP, load<IceMakeHelpData>},
        {API_GET_USER_MISSION, load<UserMissionData>},
        {API_GET_USER_MISSION_COUNT, load<UserMissionCountData>},
        {API_MISSION_CHECK, load<UserMissionCheckData>},
        {API_GET_USER_CLEAR_MISSION, load<UserClearMissionData>},
        {API_GET_DAILY_MISSION, load<UserDailyMissionData>},
        {API_GET_SALES_ITEM, load<UserSalesItem>},
        {API_GET_USER_CLEANING, load<UserCleaningData>},
        {API_CHECK_NAME, setCheckString},
        {API_UPDATE_SYNTH_RESULT, load<UserSynthResultData>},
        {API_UPDATE_GACHA_RESULT, load<UserGachaResultData>},
        {API_UPDATE_GACHA_RESULT_TUTORIAL, load<UserGachaResultData>},
        {API_GET_EVENT_LOG, load<EventLogData>},
        {API_GET_PRESENT_LIST, load<UserPresentGetData>},
        {API_GET_PRESENT_ALL, load<UserPresentGetData, &UserPresentGetData::getResult>},
        {API_GET_SYNTH_HISTORY, load<UserSynthHistoryData>},
        {API_UPDATE_SALES_RANKING, load<SalesRankingData>},
        {API_GET_EVENT_RANK, load<UserEventBattleData>},
        {API_GET_GIVE_GOOD, load<UserGiveGoodData>},
        {API_GET_RECEIVE_GOOD, load<UserReciveGoodData>},
        {API_REQUEST_TODAY_GOOD, load<UserGoodCountData>},
        {API_REQUEST_GOOD_COUNT_ALL, load<UserGoodCountAllData>},
        {API_REQUEST_TOP_RANKING, load<TopRankingData>},
        {API_REQUEST_MY_RANKING, load<UserRankingData>},
        {API_REQUEST_RANKING_AROUND_ME, load<RankingAroundMeData>},
    };
    route(LOADERS, apiId, reply);
}

// During a friend visit the visited showcase takes the ice replies; otherwise the player's showcase and
// then the stock, each keeping the records that belong to it.
void DataManager::loadIceReply(int apiId, ReceiveData* reply) {
    // The flag is read when the reply is handled, not when the request is sent, so it must still
    // match the player whose ices were asked for. The early return keeps a friend's records out of
    // the player's own tables.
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
        // Both tables are given the same reply, so loading the showcase must leave it readable for
        // the stock. The same holds for the two branches below.
        showcase->loadIceData(reply);
        stock->loadIceData(reply);
    } else if (apiId == API_GET_ICE_FLAVOR_DATA) {
        showcase->loadIceFlavorData(reply);
        stock->loadIceFlavorData(reply);
    } else {
        // This branch takes any id other than the two tested above. Only the three ice rows of
        // GetUserData() lead here, so in practice it means the toppings; a fourth ice id would
        // need its own test.
        showcase->loadIceToppingData(reply);
        stock->loadIceToppingData(reply);
    }
}

void DataManager::setCheckString(ReceiveData* reply) {
    // A null reply gives a null record, which the next line checks before it reads the value.
    const _RECEIVE_DATA_PARAM* record = reply ? reply->getParam(0) : nullptr;
    // The flag is written on every name check, so an earlier result doesn't linger. A first
    // integer of 0 clears it, 1 or 3 sets it, and a missing record clears it as well.
    GameManager::getInstance()->setNGString(record && record->value[0] >= 1);
}

// Drops only the tables listed here; any other table keeps its records. The tables own their
// records, so a record pointer obtained earlier must not be used afterwards. The next
// getInstance() call makes a new table that has to be loaded again.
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

// Does the same for the player's side, including the login data in UserData and both ice tables.
// Code that keeps a pointer from one of these tables has to fetch it again after the next load.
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

// The two groups are dropped by separate functions, so a caller can also clear the player's state
// and keep the catalogues.
void DataManager::DestoryData() {
    DestoryMasterData();
    DestoryUserData();
}
