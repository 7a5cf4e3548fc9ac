/*
 * Claims missions by setting CLEAR_FLAG to 2 and putting the rewards in the present box. Nothing
 * reaches the items here; that happens when the presents are taken. The two handlers differ in
 * where the reward comes from: the catalogue or the player's daily row.
 */
#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {
namespace {

constexpr int kMissionClaimed = 2;

}  // namespace

Answer claimMission(World& world, const Request& request) {
    // The mission's rewards (catalogue 1160) enter the present box.
    Player& player = request.player();
    const std::int64_t id = request.where(0);
    if (Record* mission = findRow(player.part("missions"), "MISSION_ID", id))
        mission->set("CLEAR_FLAG", kMissionClaimed);
    // A mission may have several reward rows, and each becomes a present of its own.
    if (const Rows* rewards = world.catalogue(api::kMasterMissionItem))
        for (const Record& reward : *rewards)
            if (reward.integer("MISSION_ID") == id)
                world.addPresent(player, reward.integer("CATEGORY_ID"), reward.integer("ITEM_ID"),
                                 reward.integer("NUM"), 0);
    return Answer::ack(request);
}

Answer claimDailyMission(World& world, const Request& request) {
    // The daily row names its own reward.
    Player& player = request.player();
    // The reward is read from this row, so an unknown id grants nothing and is still acknowledged.
    if (Record* daily = findRow(player.part("daily_missions"), "DAILY_MISSION_ID", request.where(0))) {
        daily->set("CLEAR_FLAG", kMissionClaimed);
        world.addPresent(player, daily->integer("CATEGORY_ID"), daily->integer("ITEM_ID"),
                         daily->integer("NUM"), 0);
    }
    return Answer::ack(request);
}

}  // namespace devserver::requests
