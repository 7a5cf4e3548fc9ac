/*
 * Keeps the visited player's profile as record 0 and works out points and popularity from it.
 * loadData replaces that record; the calculations read it back and give 0, or the value unchanged,
 * while there is none. The two requests are sent with the RID the game manager holds as backup.
 * The slot counts live beside the record and are set by initSlotInfo, not by loadData.
 */
#include "data/FriendDetailData.h"

#include "data/AvatarMasterData.h"
#include "data/DecoMasterData.h"
#include "data/PlayerRequest.h"
#include "data/UserCleaningData.h"
#include "engine/base/PrintfText.h"
#include "manager/GameManager.h"
#include "network/ServerAPI.h"

void FriendDetailData::loadData(ReceiveData* reply) {
    // Clearing comes before the checks, so a reply without a record leaves no profile of the
    // player visited before.
    clear();
    const _RECEIVE_DATA_PARAM* in = reply ? reply->getParam(0) : nullptr;
    if (!in) return;
    _FRIEND_DETAIL_DATA_PARAM* record = createParam();
    if (!record) return;
    fillFriendRecord(*record, *in, LIST_DETAIL);
    push(record);
}

void FriendDetailData::GetFriendDetail(int id) {
    sendPlayerWhere(API_GET_FRIEND_DETAIL, engine::printfText("%d", id),
                    GameManager::getInstance()->getBackupRID());
}

// The two numbers travel as one text with the gold first: gold 120 and id 7 become "120,7".
void FriendDetailData::updateUserFriendCleaningData(int gold, int id) {
    sendPlayerWhere(API_UPDATE_FRIEND_CLEANING, engine::printfText("%d,%d", gold, id),
                    GameManager::getInstance()->getBackupRID());
}

void FriendDetailData::initSlotInfo() {
    m_slotInfo = *GameManager::getInstance()->getDefaultSlotInfo();
}

int FriendDetailData::calcAvatarPoint() const {
    const _FRIEND_DETAIL_DATA_PARAM* record = getData(0);
    if (!record) return 0;
    int total = 0;
    for (const int part : record->avatar)
        total += AvatarMasterData::getInstance()->getAvatarGuestPointFromId(part);
    return total;
}

// Five decoration fields count towards the sum; LAYOUT_ID adds nothing.
int FriendDetailData::calcDecoPoint() const {
    const _FRIEND_DETAIL_DATA_PARAM* record = getData(0);
    if (!record) return 0;
    DecoMasterData* decorations = DecoMasterData::getInstance();
    return decorations->getShopGuestPointFromID(record->WALL) +
           decorations->getShopGuestPointFromID(record->FLOOR) +
           decorations->getShopGuestPointFromID(record->CHAIR) +
           decorations->getShopGuestPointFromID(record->REGISTER) +
           decorations->getShopGuestPointFromID(record->OBJECT);
}

int FriendDetailData::getPopularity(int value, int percent) const {
    const _FRIEND_DETAIL_DATA_PARAM* record = getData(0);
    if (!record) return value;
    // With a stored CLEANING_PERCENT of 80, a percent of 50 is used as 50, while
    // CLEANING_PERCENT_CURRENT is replaced by 80.
    return cleanlinessPopularity(value,
                                 percent == CLEANING_PERCENT_CURRENT ? record->CLEANING_PERCENT : percent);
}
