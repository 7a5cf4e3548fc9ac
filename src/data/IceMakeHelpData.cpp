/*
 * Builds a single helper record in two passes over the same reply data: the map fills the id and
 * name, then FriendAvatarSlots places the worn parts.
 */
#include "data/IceMakeHelpData.h"

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "network/ServerAPI.h"

namespace {

using P = _ICE_MAKE_HELP_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 64;

}  // namespace

void IceMakeHelpData::loadData(ReceiveData* reply) {
    // The reply's key for the helper's id is FRIEND_RID, while the record holds it as RID.
    static const M fields(KEY_LIST, {M::field<&P::RID>("FRIEND_RID"), M::field<&P::NAME>("NAME")});
    static const FriendAvatarSlots avatar(KEY_LIST);
    clear();
    const _RECEIVE_DATA_PARAM* in = reply ? reply->getParam(0) : nullptr;
    if (!in) return;
    P* record = createParam();
    if (!record) return;
    fields.fill(*record, *in);
    avatar.place(record->avatar, *in);
    push(record);
}

void IceMakeHelpData::getHelp() {
    sendPlayerRequest(API_GET_ICE_MAKE_HELP, nullptr, nullptr);
}
