/*
 * Rebuilds the table of received likes from a reply and answers questions about it by sender. Each
 * record is filled in two steps from the same row, the map for the named fields and the slots for
 * the avatar, and is pushed once complete. The old table is cleared first, even when the reply is
 * null.
 */
#include "data/UserReciveGoodData.h"

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "engine/base/PrintfText.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_RECIVE_GOOD_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 72;

const M& recordMap() {
    static const M map(KEY_LIST,
                       {M::field<&P::FRIEND_RID>("FRIEND_RID"), M::field<&P::GOOD_TYPE>("GOOD_TYPE"),
                        M::field<&P::GOOD_FLAG>("GOOD_FLAG"), M::field<&P::GOOD_NEW>("GOOD_NEW"),
                        M::field<&P::FRIEND_NAME>("FRIEND_NAME")});
    return map;
}

}  // namespace

void UserReciveGoodData::loadData(ReceiveData* reply) {
    static const FriendAvatarSlots avatarSlots(KEY_LIST);
    clear();
    for (int i = 0; reply && i < reply->size(); ++i) {
        P* record = createParam();
        // A record that cannot be created costs only its own row; the rest still load.
        if (!record) continue;
        recordMap().fill(*record, *reply->getParam(i));
        avatarSlots.place(record->avatar, *reply->getParam(i));
        push(record);
    }
}

_USER_RECIVE_GOOD_DATA_PARAM* UserReciveGoodData::getDataFromRID(int rid) const {
    return findRecordBy<&P::FRIEND_RID>(m_list, rid);
}

// Tests sender, kind and flag on the same record, because a sender may have several and
// getDataFromRID returns just one. No match gives false.
bool UserReciveGoodData::canGiveFromRID(int rid, int kind) const {
    return findRecord(m_list, [rid, kind](const P& r) {
               return r.FRIEND_RID == rid && r.GOOD_TYPE == kind && r.GOOD_FLAG == 0;
           }) != nullptr;
}

void UserReciveGoodData::getReceiveGood() {
    sendPlayerRequest(API_GET_RECEIVE_GOOD, nullptr, nullptr);
}

void UserReciveGoodData::updateReceiveGoodNewClear(int id) {
    sendPlayerWhere(API_RECEIVE_GOOD_NEW_CLEAR, engine::printfText("%d", id));
}
