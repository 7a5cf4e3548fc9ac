/*
 * Serves the shop's layout, decoration, slots and cleaning by editing the player's record parts in
 * place and acknowledging. Amounts and ids come straight from the request's fields by position,
 * where an absent number reads as 0. Only readLayout takes its rows from the world instead of the
 * player.
 */
#include <algorithm>
#include <string>

#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {
namespace {

constexpr int kFullCleaning = 100;

}  // namespace

Answer saveLayout(World&, const Request& request) {
    request.player().single("shop").set("LAYOUT_ID", request.update(0));
    return Answer::ack(request);
}

Answer saveDeco(World&, const Request& request) {
    // The keys follow the order of the five update fields, so moving one would store values under
    // the wrong name.
    request.setFromUpdate(request.player().single("shop"), {"WALL", "FLOOR", "CHAIR", "REGISTER", "OBJECT"});
    return Answer::ack(request);
}

Answer readLayout(World& world, const Request& request) {
    const int layoutId = static_cast<int>(request.where(0));
    // The API id is passed along because several requests share this handler and ask for different
    // rows of the same layout.
    const Rows* rows = world.layout(layoutId, request.api());
    if (!rows) return Answer::rows(request, {}, "no rows for layout " + std::to_string(layoutId));
    return Answer::rows(request, *rows);
}

Answer addSlots(World&, const Request& request) {
    // The slot type's count is raised to the one sent, never lowered.
    Player& player = request.player();
    Rows& slots = player.part("slot_adds");
    Record* row = findRow(slots, "SLOT_TYPE", request.update(0));
    // The first request for a slot type creates its row, so the code below can treat new and known
    // types alike.
    if (!row) {
        Record added = blankRecord(kSlotAddList);
        added.set("RID", player.rid);
        added.set("SLOT_TYPE", request.update(0));
        slots.push_back(std::move(added));
        row = &slots.back();
    }
    // With 4 stored, a request for 6 gives 6 and one for 3 leaves 4.
    row->set("SLOT_NUM", std::max(row->integer("SLOT_NUM"), request.update(1)));
    player.single("status").add("COIN", request.update(2));
    return Answer::ack(request);
}

Answer readSlotAdds(World&, const Request& request) {
    return Answer::rowsOrPlaceholder(request, request.player().rows("slot_adds"),
                                     {{"RID", request.player().rid}});
}

Answer cleanShop(World&, const Request& request) {
    Player& player = request.player();
    // The field holds the price, so it is negated to take gold away.
    player.single("status").add("GOLD", -request.where(0));
    player.single("cleaning").set("CLEANING_PERCENT", kFullCleaning);
    return Answer::ack(request);
}

Answer cleanFriendShop(World& world, const Request& request) {
    // An id that names no player changes nothing and is still acknowledged.
    if (Player* other = world.player(static_cast<int>(request.where(1)))) {
        other->single("cleaning").set("CLEANING_PERCENT", kFullCleaning);
        if (other->parts.count("profile")) other->single("profile").set("CLEANING_PERCENT", kFullCleaning);
    }
    return Answer::ack(request);
}

}  // namespace devserver::requests
