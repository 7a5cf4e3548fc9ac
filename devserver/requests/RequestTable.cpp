/*
 * Turns a decoded request into an answer by looking its id up in one constant table and calling
 * the handler on that line. answerRequest is the way in: it runs the world's midnight step, finds
 * the route, builds the Request the handler reads, and then passes a series of gates whose order
 * decides the reply. Open routes go to their handler at once; the rest first need a player, then a
 * known id, and a write reaches its handler only when writes are applied. The table holds no state
 * between requests, so what a request changes lives in the World passed in.
 */
#include "devserver/requests/RequestTable.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "devserver/KeyLists.h"
#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver {
namespace requests {
namespace {

using Kind = Route::Kind;
// A catalogue's file names its list.
constexpr int kFileList = 0;

// In id order, as the protocol's catalogue lists them.
const Route kRoutes[] = {
    // Catalogues.
    {api::kMasterAvatar, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterAvatarCategory, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterTicketItem, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterGacha, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterLevelupExp, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterMission, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterMissionClearProv, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterMissionItem, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterNpc, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterNpcWeight, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterIceName, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterSettingParam, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterShopTemplate, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterSlotNumLevel, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterIceRecipe, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterSynthRecipe, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterTopping, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterIcecup, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterJudge, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterEventBanner, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterRequestBoard, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kBuildVersion, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterRanking, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterRankingItem, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterIceRecipeType, "-", "-", Kind::Open, kFileList, readCatalogue},
    {api::kMasterTelop, "-", "-", Kind::Open, kFileList, readCatalogue},
    // Login by the device's UUID.
    {api::kLogin, "-", "r", Kind::Open, kLoginList, logIn},
    {api::kUserMake, "r", "-", Kind::Open, kLoginList, makeUser},
    // Saves and actions.
    {api::kSetName, "uui", "-", Kind::Write, kAckList, setName},
    {api::kSaveUserStatus, "iiiiiiiii", "-", Kind::Write, kAckList, saveStatus},
    {api::kSaveShop, "i", "-", Kind::Write, kAckList, saveLayout},
    {api::kSaveItem, "iiiiiiii", "-", Kind::Write, kAckList, saveItem},
    {api::kSaveFlavor, "iiriii", "-", Kind::Write, kAckList, saveFlavor},
    {api::kSaveTimeSaving, "iiii", "i", Kind::Write, kAckList, saveTimeSaving},
    {api::kSaveFlavorGet, "ii", "-", Kind::Write, kAckList, takeFlavor},
    {api::kSaveIceData, "rriiiiiiii", "-", Kind::Result, kNewIceList, saveIce},
    {api::kAddIceFromStock, "ii", "ii", Kind::Write, kAckList, moveIceToShowcase},
    {api::kSaveIceFlavorData, "illllll", "-", Kind::Write, kAckList, savePlacements},
    {api::kSaveIceToppingData, "illlllll", "-", Kind::Write, kAckList, savePlacements},
    {api::kSaveAvatar, "iiiiiii", "-", Kind::Write, kAckList, wearAvatar},
    {api::kFriendRequest, "i", "-", Kind::Write, kAckList, requestFriend},
    {api::kAddFriend, "i", "-", Kind::Write, kAckList, addFriend},
    {api::kFriendCancel, "i", "-", Kind::Write, kAckList, cancelFriend},
    {api::kUpdateFriendHelp, "i", "-", Kind::Write, kAckList, recordOnly},
    {api::kMissionUpdate, "-", "i", Kind::Write, kAckList, recordOnly},
    {api::kSendFriendPresent, "iriiii", "-", Kind::Write, kAckList, recordOnly},
    {api::kSaveFlavorComp, "ii", "-", Kind::Write, kAckList, finishFlavor},
    {api::kSaveFlavorCompTutorial, "ii", "-", Kind::Write, kAckList, finishFlavor},
    {api::kSaveFlavorDelete, "i", "-", Kind::Write, kAckList, deleteFlavor},
    {api::kUpdateSales, "illl", "-", Kind::Write, kAckList, saveSales},
    {api::kCheckReceipt, "ssr", "-", Kind::Result, kAckList, checkReceipt},
    {api::kAddTicket, "i", "-", Kind::Write, kAckList, addTickets},
    {api::kSendRandomPresent, "riiii", "-", Kind::Write, kAckList, recordOnly},
    {api::kSaveDeco, "iiiii", "-", Kind::Write, kAckList, saveDeco},
    {api::kUpdateSlotInfo, "iii", "-", Kind::Write, kAckList, addSlots},
    {api::kMissionCheck, "-", "-", Kind::Read, kMissionCheckList, noRows},
    {api::kBuyDecoGroup, "i", "-", Kind::Write, kAckList, recordOnly},
    {api::kUpdateCompleteRequest, "-", "i", Kind::Write, kAckList, recordOnly},
    {api::kUpdateAgeData, "i", "-", Kind::Write, kAckList, saveAge},
    {api::kGiveGood, "iu", "-", Kind::Write, kAckList, giveLike},
    {api::kUpdateUserBoost, "-", "i", Kind::Write, kAckList, recordOnly},
    {api::kUpdateUserBoostTutorial, "-", "i", Kind::Write, kAckList, recordOnly},
    {api::kUpdateUserCleaning, "-", "i", Kind::Write, kAckList, cleanShop},
    {api::kUpdateFriendCleaning, "-", "ii", Kind::Write, kAckList, cleanFriendShop},
    {api::kReceiveGoodNewClear, "-", "i", Kind::Write, kAckList, clearNewLike},
    {api::kSaveCheckItem, "-", "i", Kind::Write, kAckList, saveCheckItem},
    {api::kMissionClear, "-", "i", Kind::Write, kAckList, claimMission},
    {api::kDailyMissionClear, "-", "i", Kind::Write, kAckList, claimDailyMission},
    {api::kTwitterShare, "-", "i", Kind::Write, kAckList, recordOnly},
    {api::kCancelIceData, "i", "-", Kind::Write, kAckList, cancelIce},
    {api::kReceiveGoodNewClearList, "*", "-", Kind::Write, kAckList, clearNewLikes},
    // Reads, and the few actions numbered among them.
    {api::kGetUserStatus, "?", "-", Kind::Read, kUserStatusList, readPart},
    {api::kGetUserShop, "-", "-", Kind::Read, kUserShopList, readPart},
    {api::kGetUserItem, "-", "i", Kind::Read, kUserItemList, readItems},
    {api::kGetUserFlavor, "-", "-", Kind::Read, kUserFlavorList, readPart},
    {api::kGetIceData, "-", "-", Kind::Read, kIceList, readIces},
    {api::kGetIceFlavorData, "-", "-", Kind::Read, kIceFlavorList, readPlacements},
    {api::kGetIceToppingData, "-", "-", Kind::Read, kIceToppingList, readPlacements},
    {api::kUpdateSynthResult, "-", "iiiiiii", Kind::Result, kSynthResultList, blendItems},
    {api::kUpdateGachaResult, "-", "i", Kind::Result, kGachaResultList, drawGacha},
    {api::kUpdateGachaResultTutorial, "-", "i", Kind::Result, kGachaResultList, drawGacha},
    {api::kRandomSearchFriend, "-", "i", Kind::Read, kFriendSearchList, searchRandomFriends},
    {api::kGetFriendList, "-", "i", Kind::Read, kFriendList, readFriends},
    {api::kGetUserMission, "-", "-", Kind::Read, kMissionList, readPart},
    {api::kGetUserMissionCount, "-", "-", Kind::Read, kMissionCountList, readPart},
    {api::kGetEventLog, "-", "-", Kind::Read, kEventLogList, noRows},
    {api::kGetPresentList, "-", "-", Kind::Read, kPresentList, readPresents},
    {api::kGetPresent, "-", "i", Kind::Write, kAckList, takePresent},
    {api::kGetPresentAll, "-", "-", Kind::Result, kPresentGrantList, takeAllPresents},
    {api::kGetSynthHistory, "-", "-", Kind::Read, kSynthHistoryList, noRows},
    {api::kUpdateSalesRanking, "-", "i", Kind::Read, kSalesRankingList, noRows},
    {api::kSearchFriendName, "-", "u", Kind::Read, kFriendCodeSearchList, searchFriendByCode},
    {api::kGetSlotAdd, "-", "-", Kind::Read, kSlotAddList, readSlotAdds},
    {api::kGetFriendDetail, "-", "i", Kind::Read, kProfileList, readFriendDetail},
    {api::kGetUserClearMission, "-", "-", Kind::Read, kClearMissionList, noRows},
    {api::kGetEventRank, "-", "-", Kind::Read, kEventRankList, noRows},
    {api::kGetShopRect, "-", "i", Kind::Read, kShopRectList, readLayout},
    {api::kCheckName, "-", "r", Kind::Read, kNameCheckList, checkName},
    {api::kGetShopDeco, "-", "i", Kind::Read, kShopDecoList, readLayout},
    {api::kGetShopRoot, "-", "i", Kind::Read, kShopRootList, readLayout},
    {api::kGetIceMakeHelp, "-", "-", Kind::Read, kIceMakeHelpList, noRows},
    {api::kDecoMasterSelect, "-", "i", Kind::Read, kDecoMasterList, readLayout},
    {api::kGetDecoGroup, "-", "-", Kind::Read, kDecoGroupList, noRows},
    {api::kGetHelpSelect, "-", "i", Kind::Write, kAckList, recordOnly},
    {api::kSelectAgeData, "-", "-", Kind::Read, kAgeList, readPart},
    {api::kGetGiveGood, "-", "iu", Kind::Read, kGiveGoodList, readGivenLike},
    {api::kGetReceiveGood, "-", "-", Kind::Read, kReceivedGoodList, readPart},
    {api::kRequestTodayGood, "-", "-", Kind::Read, kGoodTodayList, readPart},
    {api::kRequestGoodCountAll, "-", "-", Kind::Read, kGoodAllList, readPart},
    {api::kRequestTopRanking, "-", "uuii", Kind::Read, kRankingList, readTopRanking},
    {api::kRequestMyRanking, "-", "uu", Kind::Read, kMyRankingList, readMyRanking},
    {api::kRequestRankingAroundMe, "-", "uu", Kind::Read, kRankingList, readRankingAroundMe},
    {api::kGetCheckItem, "-", "-", Kind::Read, kCheckItemList, readCheckItems},
    {api::kGetDailyMission, "-", "-", Kind::Read, kDailyMissionList, readPart},
    {api::kGetSalesItem, "-", "-", Kind::Write, kAckList, recordOnly},
    {api::kGetUserCleaning, "-", "-", Kind::Read, kCleaningList, readPart},
    {api::kRequestLoginTime, "r", "-", Kind::Read, kLoginTimeList, readLoginTime},
};

}  // namespace
}  // namespace requests

// The pointer leads into the constant table, so it stays valid for the whole run, must not be
// freed, and can be compared or kept by the caller. An id without a line gives nullptr, which
// callers have to test before they read the route.
const Route* findRoute(int api) {
    // A plain scan from the top, so the lookup does not depend on the lines being in id order. If
    // two lines carried the same id, the upper one would answer and the lower one would never be
    // reached.
    const auto* it = std::find_if(std::begin(requests::kRoutes), std::end(requests::kRoutes),
                                  [api](const Route& route) { return route.api == api; });
    // The end iterator points past the last line and must not be read, so a miss is turned into
    // nullptr here.
    return it == std::end(requests::kRoutes) ? nullptr : it;
}

// The answer depends on the order of the checks below. An unlisted id inside the catalogue range
// is answered without a player, while an unlisted id outside it gets the user error first if the
// user id names nobody, and is reported as unknown only for an existing player. Handlers get body
// and fields by reference through the Request, so they may use them during the call but must not
// keep them.
Answer answerRequest(World& world, const RequestBody& body, const Fields& fields, bool applyWrites) {
    // Runs ahead of the lookup and of each early return, so catalogue reads, logins, unknown ids
    // and calls with applyWrites false pass through it too. Handlers and the player lookup below
    // therefore see the world as it stands after this step.
    world.applyMidnight();
    // Null for an unlisted id; the code below tests it before each use.
    const Route* route = findRoute(body.api);
    // An unlisted id has no reply list of its own, so it takes the acknowledgement list, which the
    // error and unknown answers below then carry. The caller stays null at this point and is
    // filled in only after the open routes have left. The apply flag travels with the request
    // because some handlers decide for themselves what to skip.
    Request request{body, fields, route ? route->list : kAckList, applyWrites};
    // A catalogue id the table does not list still answers from its file: a new catalogue is one file.
    if (!route && body.api >= api::kFirstCatalogue && body.api <= api::kLastCatalogue)
        return requests::readCatalogue(world, request);
    // Has to come before the player lookup, since makeUser is an open route and could not make a
    // first player if the request already had to name one. The caller is still null here, so an
    // open handler must not call request.player(), which dereferences it unchecked. applyWrites is
    // not tested for these routes; a handler that changes the world has to look at request.apply.
    if (route && route->kind == Route::Kind::Open) return route->handler(world, request);
    // From here on request.player() may be used. It refers to the world's own player, so a
    // handler's changes through it are changes to the world.
    request.caller = world.player(body.userId);
    // Stops a request whose user id matches no player before a handler can dereference the null
    // caller. The reply is an error with its own id and no records, and the note puts the user id
    // in the log.
    if (!request.caller)
        return Answer::error(request, kErrorUserStatus,
                             "user " + std::to_string(body.userId) + " names no player");
    // Tested after the player, so a bad user id is reported as such even when the API id is
    // unlisted as well. It also guards the two lines below, which read the route without a test.
    // The client gets an acknowledgement, while the answer is marked as an unknown id.
    if (!route) return Answer::unknown(request, "an id the world does not know");
    // Write handlers such as addTickets change the player without looking at request.apply, so
    // this line is what holds them back. With applyWrites false and a ticket count of 5, the
    // client is acknowledged and COIN stays as it was. The handler's own checks are skipped too,
    // so the acknowledgement says nothing about the values sent. A handler that must reply with
    // data or refuse bad input belongs under Kind::Result.
    if (route->kind == Route::Kind::Write && !applyWrites) return Answer::ack(request);
    // Reads, applied writes and results arrive here. A result handler runs even when writes are
    // off and must test request.apply itself: checkReceipt, for one, still refuses an unknown
    // product then, but marks no token as used and grants nothing.
    return route->handler(world, request);
}

}  // namespace devserver
