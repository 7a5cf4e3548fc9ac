/*
 * Declares handlers of one signature, world and request in and an Answer out, so a single table of
 * function pointers can hold them. The request is const, yet request.player() gives a Player that
 * handlers change in place; the Answer carries only the reply. Where a handler tests
 * request.apply, false skips the change it guards.
 */
#pragma once
// The request handlers of each family, defined in the file of the family's name. Handlers that serve
// many families (readPart, noRows, recordOnly) are in Request.h.
#include "devserver/ApiIds.h"
#include "devserver/KeyLists.h"
#include "devserver/requests/Request.h"

namespace devserver::requests {

// Catalogues.cpp
Answer readCatalogue(World& world, const Request& request);

// Login.cpp
Answer logIn(World& world, const Request& request);
Answer makeUser(World& world, const Request& request);
Answer readLoginTime(World& world, const Request& request);

// Status.cpp
Answer setName(World& world, const Request& request);
Answer saveStatus(World& world, const Request& request);
Answer checkName(World& world, const Request& request);

// Shop.cpp
Answer saveLayout(World& world, const Request& request);
Answer saveDeco(World& world, const Request& request);
Answer readLayout(World& world, const Request& request);
Answer addSlots(World& world, const Request& request);
Answer readSlotAdds(World& world, const Request& request);
Answer cleanShop(World& world, const Request& request);
Answer cleanFriendShop(World& world, const Request& request);

// Items.cpp
Answer saveItem(World& world, const Request& request);
Answer readItems(World& world, const Request& request);
Answer wearAvatar(World& world, const Request& request);
Answer blendItems(World& world, const Request& request);
Answer saveCheckItem(World& world, const Request& request);
Answer readCheckItems(World& world, const Request& request);

// Flavors.cpp
Answer saveFlavor(World& world, const Request& request);
// Finds the slot by the first where field, while the new values come from the update fields.
Answer saveTimeSaving(World& world, const Request& request);
// Credits the items before erasing the slot's row, because the amounts are read from that row.
Answer takeFlavor(World& world, const Request& request);
Answer finishFlavor(World& world, const Request& request);
Answer deleteFlavor(World& world, const Request& request);

// Ices.cpp
Answer saveIce(World& world, const Request& request);
// An ice already in the target slot is removed with its flavors and toppings. The moved ice is
// exempt, so repeating the request keeps it.
Answer moveIceToShowcase(World& world, const Request& request);
// The API id picks the flavor or topping table. List lengths are compared before the old rows are
// erased, so a refusal leaves the placements as they were. Values pair by position: lists 1, 2 and
// 3, 4 make the rows (1, 3) and (2, 4).
Answer savePlacements(World& world, const Request& request);
Answer cancelIce(World& world, const Request& request);
// The amount is a change to GOLD, but each NUM replaces the ice's stored count.
Answer saveSales(World& world, const Request& request);
// Another player's ices are cut to those in STATE 1 once somebody is logged in. With nothing left,
// one row with SLOT_NUM and STATE -1 is sent.
Answer readIces(World& world, const Request& request);
// Follows the same visibility rule as readIces, matching each placement's ICE_ID to a visible ice.
Answer readPlacements(World& world, const Request& request);

// Friends.cpp
Answer requestFriend(World& world, const Request& request);
Answer addFriend(World& world, const Request& request);
Answer cancelFriend(World& world, const Request& request);
Answer searchRandomFriends(World& world, const Request& request);
Answer searchFriendByCode(World& world, const Request& request);
Answer readFriends(World& world, const Request& request);
Answer readFriendDetail(World& world, const Request& request);

// Likes.cpp
Answer giveLike(World& world, const Request& request);
Answer clearNewLike(World& world, const Request& request);
Answer clearNewLikes(World& world, const Request& request);
Answer readGivenLike(World& world, const Request& request);

// Missions.cpp
Answer claimMission(World& world, const Request& request);
Answer claimDailyMission(World& world, const Request& request);

// Presents.cpp
Answer readPresents(World& world, const Request& request);
Answer takePresent(World& world, const Request& request);
Answer takeAllPresents(World& world, const Request& request);

// Gacha.cpp
Answer drawGacha(World& world, const Request& request);

// Rankings.cpp
Answer readTopRanking(World& world, const Request& request);
Answer readMyRanking(World& world, const Request& request);
Answer readRankingAroundMe(World& world, const Request& request);

// Store.cpp
Answer checkReceipt(World& world, const Request& request);
Answer addTickets(World& world, const Request& request);
Answer saveAge(World& world, const Request& request);

}  // namespace devserver::requests
