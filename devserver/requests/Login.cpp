/*
 * Identifies a player by UUID and makes that player the world's logged-in one. logIn looks for an
 * existing player and makeUser adds one, and both reply with a record carrying RID and
 * INVITE_CODE.
 */
#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {

Answer logIn(World& world, const Request& request) {
    Record record = blankRecord(request.list);
    Player* found = world.playerByUuid(request.whereText(0));
    if (found) {
        if (request.apply) world.logIn(found->rid);
        for (const auto& [name, value] : found->single("login").values())
            record.set(name, value);
        // Set after the stored login values are copied, so the player's own RID and invite code
        // win over any in that row.
        record.set("RID", found->rid);
        record.set("INVITE_CODE", found->inviteCode);
    }
    // An unknown UUID still gets a normal reply holding the blank record, with only the note
    // telling the difference.
    return Answer::rows(request, {record}, found ? "" : "unknown UUID");
}

Answer makeUser(World& world, const Request& request) {
    const std::string& uuid = request.updateText(0);
    if (uuid.empty()) return Answer::refused(request, "no UUID");
    Record record = blankRecord(request.list);
    // Without apply no player is created, so there is no RID to report.
    if (!request.apply) return Answer::rows(request, {record}, "not applied");
    const Player& made = world.addPlayer(uuid);
    world.logIn(made.rid);
    record.set("RID", made.rid);
    record.set("INVITE_CODE", made.inviteCode);
    return Answer::rows(request, {record});
}

Answer readLoginTime(World& world, const Request& request) {
    Record time;
    time.set("time", world.timeText(world.now()));
    return Answer::rows(request, {time});
}

}  // namespace devserver::requests
