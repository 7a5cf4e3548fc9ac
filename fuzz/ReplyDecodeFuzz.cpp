// Any reply body the game server (or anything posing as it) can send, through the reply decoder and
// the routing behind it.
#include <cstddef>
#include <cstdint>

#include "data/DataManager.h"
#include "data/DecoMasterData.h"
#include "data/EventLogData.h"
#include "data/FriendDetailData.h"
#include "data/FriendIceData.h"
#include "data/FriendSearchData.h"
#include "data/IceMakeHelpData.h"
#include "data/RankingAroundMeData.h"
#include "data/SalesRankingData.h"
#include "data/ShopDecoRelationData.h"
#include "data/ShopMoveRootData.h"
#include "data/SynthRecipeMasterData.h"
#include "data/TelopMasterData.h"
#include "data/TopRankingData.h"
#include "data/UserCheckItem.h"
#include "data/UserCleaningData.h"
#include "data/UserDailyMissionData.h"
#include "data/UserGiveGoodData.h"
#include "data/UserGoodCountAllData.h"
#include "data/UserGoodCountData.h"
#include "data/UserRankingData.h"
#include "data/UserReciveGoodData.h"
#include "data/UserSalesItem.h"
#include "manager/GameManager.h"
#include "network/ReceiveData.h"

namespace {

// Every table the routing fills: those the title's return deletes and those it keeps. Left filled,
// they grow from input to input, and libFuzzer turns its leak check off after a thousand inputs that
// end with more allocations than frees.
void clearTables() {
    DataManager::DestoryData();
    DecoMasterData::purge();
    EventLogData::purge();
    FriendDetailData::purge();
    FriendIceData::purge();
    FriendSearchData::purge();
    IceMakeHelpData::purge();
    RankingAroundMeData::purge();
    SalesRankingData::purge();
    ShopDecoRelationData::purge();
    ShopMoveRootData::purge();
    SynthRecipeMasterData::purge();
    TelopMasterData::purge();
    TopRankingData::purge();
    UserCheckItem::purge();
    UserCleaningData::purge();
    UserDailyMissionData::purge();
    UserGiveGoodData::purge();
    UserGoodCountAllData::purge();
    UserGoodCountData::purge();
    UserRankingData::purge();
    UserReciveGoodData::purge();
    UserSalesItem::purge();
    UserSalesItemParams::purge();
    GameManager::purge();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        ReceiveData reply;
        reply.parseData(reinterpret_cast<const char*>(data), size);
        for (int i = 0; i < reply.size(); ++i)
            static_cast<void>(reply.getParam(i)->value[0]);
    }
    // Flags and records of one input must not steer the next.
    clearTables();
    return 0;
}
