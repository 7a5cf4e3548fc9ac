/*
 * Names the numeric API ids in three bands: catalogues from 1000, login and saves from 2000, reads
 * and a few actions from 3000. The first two bands also have constants for the ends of a range, so
 * an id can belong to one without having a name here. Everything is a constexpr int with internal
 * linkage, so several sources can include the header without clashing.
 */
#pragma once
// The server's names for the API ids it answers, written from the protocol's catalogue and kept apart
// from the game's own list. Tutorial variants sit 5 above their action.
namespace devserver::api {

// Master catalogues: any id of the range answers from catalogues/<id>.json, and needs no player.
constexpr int kFirstCatalogue = 1000;
// Well above the highest catalogue named below, 1460: an id such as 1500 is in the range too.
constexpr int kLastCatalogue = 1999;
// Equal to kFirstCatalogue, so the two cannot both be case labels of one switch.
constexpr int kMasterAvatar = 1000;
constexpr int kMasterAvatarCategory = 1010;
constexpr int kMasterTicketItem = 1030;
constexpr int kMasterGacha = 1060;
constexpr int kMasterLevelupExp = 1120;
constexpr int kMasterMission = 1140;
constexpr int kMasterMissionClearProv = 1150;
constexpr int kMasterMissionItem = 1160;
constexpr int kMasterNpc = 1180;
constexpr int kMasterNpcWeight = 1190;
constexpr int kMasterIceName = 1220;
constexpr int kMasterSettingParam = 1230;
constexpr int kMasterShopTemplate = 1260;
constexpr int kMasterSlotNumLevel = 1280;
constexpr int kMasterIceRecipe = 1300;
constexpr int kMasterSynthRecipe = 1320;
constexpr int kMasterTopping = 1340;
constexpr int kMasterIcecup = 1350;
constexpr int kMasterJudge = 1380;
constexpr int kMasterEventBanner = 1390;
constexpr int kMasterRequestBoard = 1400;
// Lies inside the catalogue range like its neighbours, although its name does not say so.
constexpr int kBuildVersion = 1410;
constexpr int kMasterRanking = 1420;
constexpr int kMasterRankingItem = 1430;
constexpr int kMasterIceRecipeType = 1440;
constexpr int kMasterTelop = 1460;

// Login by the device's UUID.
constexpr int kLogin = 2000;
// Below kFirstSave, so a test for the save range leaves out both this id and the login.
constexpr int kUserMake = 2010;

// Saves and actions; a save is any id of the range after the login.
constexpr int kFirstSave = 2020;
// The range ends before the 3000s, so the actions numbered there are not saves by this test.
constexpr int kLastSave = 2999;
// Shares its value with kFirstSave; a switch can list one of them, not both.
constexpr int kSetName = 2020;
constexpr int kSaveUserStatus = 2030;
constexpr int kSaveShop = 2040;
constexpr int kSaveItem = 2050;
constexpr int kSaveFlavor = 2060;
// One above kSaveFlavor, as 2081 and 2291 are one above theirs. Rounding an id to the nearest ten
// would therefore mix up different calls.
constexpr int kSaveTimeSaving = 2061;
constexpr int kSaveFlavorGet = 2070;
constexpr int kSaveIceData = 2080;
constexpr int kAddIceFromStock = 2081;
constexpr int kSaveIceFlavorData = 2090;
constexpr int kSaveIceToppingData = 2100;
constexpr int kSaveAvatar = 2130;
constexpr int kFriendRequest = 2140;
constexpr int kAddFriend = 2150;
constexpr int kFriendCancel = 2160;
constexpr int kUpdateFriendHelp = 2170;
constexpr int kMissionUpdate = 2180;
constexpr int kSendFriendPresent = 2230;
constexpr int kSaveFlavorComp = 2260;
// The tutorial rule at work: 2260 + 5. The same holds for 2405 and 3125.
constexpr int kSaveFlavorCompTutorial = 2265;
constexpr int kSaveFlavorDelete = 2270;
constexpr int kUpdateSales = 2280;
constexpr int kCheckReceipt = 2290;
constexpr int kAddTicket = 2291;
constexpr int kSendRandomPresent = 2310;
constexpr int kSaveDeco = 2320;
constexpr int kUpdateSlotInfo = 2340;
constexpr int kMissionCheck = 2350;
constexpr int kBuyDecoGroup = 2360;
constexpr int kUpdateCompleteRequest = 2370;
constexpr int kUpdateAgeData = 2380;
constexpr int kGiveGood = 2390;
constexpr int kUpdateUserBoost = 2400;
constexpr int kUpdateUserBoostTutorial = 2405;
constexpr int kUpdateUserCleaning = 2410;
constexpr int kUpdateFriendCleaning = 2420;
constexpr int kReceiveGoodNewClear = 2430;
constexpr int kSaveCheckItem = 2440;
constexpr int kMissionClear = 2450;
constexpr int kDailyMissionClear = 2460;
constexpr int kTwitterShare = 2470;
constexpr int kCancelIceData = 2490;
constexpr int kReceiveGoodNewClearList = 2500;

// Reads, and the few actions numbered among them.
constexpr int kGetUserStatus = 3030;
constexpr int kGetUserShop = 3040;
constexpr int kGetUserItem = 3050;
constexpr int kGetUserFlavor = 3060;
constexpr int kGetIceData = 3080;
constexpr int kGetIceFlavorData = 3090;
constexpr int kGetIceToppingData = 3100;
// An update by name, yet above kLastSave: like 3120, 3125 and 3270, it has to be matched by its
// own id, since the save range does not cover it.
constexpr int kUpdateSynthResult = 3110;
constexpr int kUpdateGachaResult = 3120;
constexpr int kUpdateGachaResultTutorial = 3125;
constexpr int kRandomSearchFriend = 3140;
constexpr int kGetFriendList = 3170;
constexpr int kGetUserMission = 3180;
constexpr int kGetUserMissionCount = 3190;
constexpr int kGetEventLog = 3220;
constexpr int kGetPresentList = 3230;
constexpr int kGetPresent = 3240;
constexpr int kGetPresentAll = 3250;
constexpr int kGetSynthHistory = 3260;
constexpr int kUpdateSalesRanking = 3270;
constexpr int kSearchFriendName = 3280;
constexpr int kGetSlotAdd = 3290;
constexpr int kGetFriendDetail = 3300;
constexpr int kGetUserClearMission = 3330;
constexpr int kGetEventRank = 3340;
constexpr int kGetShopRect = 3350;
constexpr int kCheckName = 3360;
constexpr int kGetShopDeco = 3370;
constexpr int kGetShopRoot = 3380;
constexpr int kGetIceMakeHelp = 3390;
constexpr int kDecoMasterSelect = 3400;
constexpr int kGetDecoGroup = 3410;
constexpr int kGetHelpSelect = 3420;
constexpr int kSelectAgeData = 3430;
constexpr int kGetGiveGood = 3440;
constexpr int kGetReceiveGood = 3450;
constexpr int kRequestTodayGood = 3460;
constexpr int kRequestGoodCountAll = 3470;
constexpr int kRequestTopRanking = 3480;
constexpr int kRequestMyRanking = 3490;
constexpr int kRequestRankingAroundMe = 3500;
constexpr int kGetCheckItem = 3510;
constexpr int kGetDailyMission = 3520;
constexpr int kGetSalesItem = 3530;
constexpr int kGetUserCleaning = 3540;
constexpr int kRequestLoginTime = 3550;

}  // namespace devserver::api
