/*
 * Lists the present box and empties it, one present at a time or all at once. Both ways of taking
 * go through grant, which credits the player but leaves the box alone, so the caller removes the
 * present afterwards.
 */
#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {
namespace {

constexpr int kTicketCategory = 10;

// Tickets reach COIN, anything else joins the items; the present's gold comes with either.
void grant(Player& player, const Record& present) {
    Record& status = player.single("status");
    // A present of category 10 with NUM 5 adds 5 to COIN and makes no item. Otherwise ITEM_ID 0
    // means there is no item, as in a present of gold alone.
    if (present.integer("CATEGORY_ID") == kTicketCategory)
        status.add("COIN", present.integer("NUM"));
    else if (present.integer("ITEM_ID") != 0)
        player.addItem(present.integer("CATEGORY_ID"), present.integer("ITEM_ID"), present.integer("NUM"), 0);
    status.add("GOLD", present.integer("GOLD"));
}

}  // namespace

Answer readPresents(World&, const Request& request) {
    return Answer::rowsOrPlaceholder(request, request.player().rows("presents"), {});
}

Answer takePresent(World&, const Request& request) {
    Player& player = request.player();
    Rows& presents = player.part("presents");
    if (Record* present = findRow(presents, "PRESENT_ID", request.where(0))) {
        // Granting comes first because present points into the table that the erase changes.
        grant(player, *present);
        eraseRows(presents, "PRESENT_ID", request.where(0));
    }
    return Answer::ack(request);
}

Answer takeAllPresents(World&, const Request& request) {
    // The reply lists what was granted.
    Player& player = request.player();
    Rows& presents = player.part("presents");
    Rows granted;
    for (const Record& present : presents) {
        Record row = blankRecord(request.list);
        // Only the keys that the reply's list already has are copied.
        for (const auto& [name, value] : present.values())
            if (row.has(name)) row.set(name, value);
        granted.push_back(std::move(row));
    }
    if (request.apply) {
        for (const Record& present : presents)
            grant(player, present);
        // The box is cleared last, after both the reply rows and the grants have been read from
        // it.
        presents.clear();
    }
    return Answer::rows(request, granted);
}

}  // namespace devserver::requests
