#pragma once
// The 88 reply key lists of the protocol: which record members a reply of each list carries, in order.
// Constant data; a key that begins with "*" names a text field, and the "*" is not part of the member name.
#include <string_view>
#include <vector>

namespace devserver {

constexpr int kFirstKeyList = 1;
constexpr int kLastKeyList = 88;
// The lists the server answers with, by what their records are. The catalogues' lists come with their
// files. The list actions without data of their own answer with, kAckList, has no keys.
constexpr int kLoginList = 25;
constexpr int kUserStatusList = 26;
constexpr int kUserShopList = 27;
constexpr int kUserItemList = 28;
constexpr int kUserFlavorList = 29;
constexpr int kIceList = 30;
constexpr int kIceFlavorList = 31;
constexpr int kIceToppingList = 32;
constexpr int kSynthResultList = 33;
constexpr int kGachaResultList = 34;
constexpr int kFriendSearchList = 35;
constexpr int kFriendList = 36;
constexpr int kMissionList = 38;
constexpr int kMissionCountList = 39;
constexpr int kEventLogList = 42;
constexpr int kPresentList = 43;
constexpr int kPresentGrantList = 44;
constexpr int kNameCheckList = 45;
constexpr int kSynthHistoryList = 46;
constexpr int kSalesRankingList = 47;
constexpr int kFriendCodeSearchList = 48;
constexpr int kNewIceList = 50;
constexpr int kSlotAddList = 51;
constexpr int kProfileList = 52;
constexpr int kMissionCheckList = 56;
constexpr int kClearMissionList = 57;
constexpr int kEventRankList = 58;
constexpr int kShopRectList = 59;
constexpr int kShopDecoList = 62;
constexpr int kShopRootList = 63;
constexpr int kIceMakeHelpList = 64;
constexpr int kDecoMasterList = 65;
constexpr int kDecoGroupList = 66;
constexpr int kAgeList = 70;
constexpr int kGiveGoodList = 71;
constexpr int kReceivedGoodList = 72;
constexpr int kGoodTodayList = 73;
constexpr int kGoodAllList = 74;
constexpr int kRankingList = 75;
constexpr int kMyRankingList = 76;
constexpr int kCheckItemList = 80;
constexpr int kDailyMissionList = 81;
constexpr int kAckList = 83;
constexpr int kCleaningList = 84;
constexpr int kLoginTimeList = 86;

// The keys of list n in order; an empty list for a number outside 1..88.
const std::vector<std::string_view>& keyList(int n);

inline bool isKnownKeyList(int n) {
    return n >= kFirstKeyList && n <= kLastKeyList;
}
inline bool isTextKey(std::string_view key) {
    return !key.empty() && key.front() == '*';
}
inline std::string_view memberName(std::string_view key) {
    return isTextKey(key) ? key.substr(1) : key;
}

}  // namespace devserver
