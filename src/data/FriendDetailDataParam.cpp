/*
 * Turns one reply record about another player into a _FRIEND_DETAIL_DATA_PARAM. The list number
 * picks both a column map for the named fields and a FriendAvatarSlots for the worn parts, and
 * fillFriendRecord applies the two to the same record. The maps and slots are built on first use
 * and shared by later calls.
 */
#include "data/FriendDetailDataParam.h"

#include "data/ReceiveSlot.h"
#include "data/RecordMap.h"
#include "data/UserData.h"
#include "ui/ItemHelper.h"

namespace {

// The length must match PART_KEYS, and the order is the order in which place() writes. The key a
// part arrives under does not decide its avatar word.
constexpr const char* AVATAR_PART_KEYS[] = {"HEAR",  "EYEBLOW", "EYE",  "NOSE",
                                            "MOUTH", "ETC",     "TOPS", "BOTTOM"};

using P = _FRIEND_DETAIL_DATA_PARAM;
using M = RecordMap<P>;

// The friends and search maps read no level, layout, shop name or decorations, and the search map
// reads no STATUS either, so a caller has to set what it needs of these.
const M& friendFields(int listNo) {
    static const M friends(
        LIST_FRIENDS,
        {M::field<&P::RID>("RID"), M::field<&P::NAME>("NAME"), M::field<&P::STATUS>("STATUS"),
         M::field<&P::ICE_GOOD>("ICE_GOOD"), M::field<&P::AVATAR_GOOD>("AVATAR_GOOD"),
         M::field<&P::ICE_COUNT>("ICE_COUNT"), M::field<&P::AVATAR_COUNT>("AVATAR_COUNT"),
         M::field<&P::GOOD_ALL_COUNT>("GOOD_ALL_COUNT"), M::field<&P::CLEANING_PERCENT>("CLEANING_PERCENT")});
    static const M search(
        LIST_SEARCH,
        {M::field<&P::RID>("RID"), M::field<&P::NAME>("NAME"), M::field<&P::ICE_GOOD>("ICE_GOOD"),
         M::field<&P::AVATAR_GOOD>("AVATAR_GOOD"), M::field<&P::ICE_COUNT>("ICE_COUNT"),
         M::field<&P::AVATAR_COUNT>("AVATAR_COUNT"), M::field<&P::GOOD_ALL_COUNT>("GOOD_ALL_COUNT"),
         M::field<&P::CLEANING_PERCENT>("CLEANING_PERCENT")});
    static const M detail(
        LIST_DETAIL,
        {M::field<&P::RID>("RID"), M::field<&P::NAME>("NAME"), M::field<&P::LEVEL>("LEVEL"),
         M::field<&P::STATUS>("STATUS"), M::field<&P::LAYOUT_ID>("LAYOUT_ID"),
         M::field<&P::SHOP_NAME>("SHOP_NAME"), M::field<&P::WALL>("WALL"), M::field<&P::FLOOR>("FLOOR"),
         M::field<&P::CHAIR>("CHAIR"), M::field<&P::REGISTER>("REGISTER"), M::field<&P::OBJECT>("OBJECT"),
         M::field<&P::ICE_GOOD>("ICE_GOOD"), M::field<&P::AVATAR_GOOD>("AVATAR_GOOD"),
         M::field<&P::ICE_COUNT>("ICE_COUNT"), M::field<&P::AVATAR_COUNT>("AVATAR_COUNT"),
         M::field<&P::GOOD_ALL_COUNT>("GOOD_ALL_COUNT"), M::field<&P::CLEANING_PERCENT>("CLEANING_PERCENT")});
    // A number that is neither the friends nor the detail list gets the search map. A further list
    // needs a case both here and in fillFriendRecord.
    return listNo == LIST_FRIENDS ? friends : listNo == LIST_DETAIL ? detail : search;
}

}  // namespace

// Resolves the key names once per list, so that place() can read the values by slot alone.
FriendAvatarSlots::FriendAvatarSlots(int listNo) {
    for (int n = 0; n < PART_KEYS; ++n)
        m_slots[n] = receiveSlot(listNo, AVATAR_PART_KEYS[n]);
}

void FriendAvatarSlots::place(int (&avatar)[FRIEND_AVATAR_PARTS], const _RECEIVE_DATA_PARAM& in) const {
    for (const int slot : m_slots) {
        if (slot < 0) continue;
        const int part = receiveInt(in, slot);
        // The part's id gives its category, and the category its word. Eight keys share seven
        // words, so if all eight parts have a word, at least one is overwritten, and the key order
        // decides which.
        const int word = UserData::avatarWordOfSlot(ItemHelper::checkAvatarPartsCategory(part));
        if (word >= 0) avatar[word] = part;
    }
}

void fillFriendRecord(_FRIEND_DETAIL_DATA_PARAM& record, const _RECEIVE_DATA_PARAM& in, int listNo) {
    static const FriendAvatarSlots friends(LIST_FRIENDS), search(LIST_SEARCH), detail(LIST_DETAIL);
    friendFields(listNo).fill(record, in);
    (listNo == LIST_FRIENDS ? friends : listNo == LIST_DETAIL ? detail : search).place(record.avatar, in);
}
