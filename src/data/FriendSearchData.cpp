/*
 * Replaces the listed players with those of a new search reply, and requests a random search by
 * the user's own level.
 */
#include "data/FriendSearchData.h"

#include "data/PlayerRequest.h"
#include "data/UserData.h"
#include "engine/base/PrintfText.h"
#include "network/ServerAPI.h"

void FriendSearchData::loadData(ReceiveData* reply) {
    clear();
    if (!reply) return;
    for (int n = 0; n < reply->size(); ++n) {
        // Filled as a local first, so that a record with no usable RID is dropped before a table
        // record is created for it.
        _FRIEND_DETAIL_DATA_PARAM found = {};
        fillFriendRecord(found, *reply->getParam(n), LIST_SEARCH);
        if (found.RID <= 0) continue;
        // The search map does not read a relation, so it is set here.
        found.STATUS = FRIEND_STATUS_NONE;
        _FRIEND_DETAIL_DATA_PARAM* record = createParam();
        if (!record) continue;
        *record = found;
        push(record);
    }
}

void FriendSearchData::randomSearchFriend() {
    sendPlayerWhere(API_RANDOM_SEARCH_FRIEND,
                    engine::printfText("%d", UserData::getInstance()->getUserData()->LEVEL));
}
