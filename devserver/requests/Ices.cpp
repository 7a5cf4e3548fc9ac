#include <set>
#include <string_view>
#include <vector>

#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {
namespace {

constexpr int kShowcaseState = 1;

void removeIce(Player& player, std::int64_t id) {
    eraseRows(player.part("ices"), "ID", id);
    eraseRows(player.part("ice_flavors"), "ICE_ID", id);
    eraseRows(player.part("ice_toppings"), "ICE_ID", id);
}

// The rows of an ice table that the requester may see: another player's stock is not shown, nor the
// placements of its stock ices.
Rows shownRows(const World& world, const Request& request, std::string_view part, std::string_view iceKey) {
    Player& player = request.player();
    Rows rows = player.rows(part);
    if (player.rid != world.loggedIn() && world.loggedIn() != 0) {
        std::set<std::int64_t> shown;
        for (const Record& ice : player.part("ices"))
            if (ice.integer("STATE") == kShowcaseState) shown.insert(ice.integer("ID"));
        eraseRowsIf(rows, [&](const Record& r) { return !shown.count(r.integer(iceKey)); });
    }
    return rows;
}

}  // namespace

Answer saveIce(World& world, const Request& request) {
    // NAME, SUB_NAME, -1, NUM, CUP_ID, DELICIOUS, a spare word, PRICE, EXP, state: a new ice, not yet shown
    Record ice = blankRecord(kIceList);
    const std::int64_t id = request.apply ? world.takeIceId() : world.nextIceId();
    ice.set("ID", id);
    ice.set("NAME", request.updateText(0));
    ice.set("SUB_NAME", request.updateText(1));
    ice.set("SLOT_NUM", -1);
    request.setFromUpdate(ice, {"", "", "", "NUM", "CUP_ID", "DELICIOUS", "", "PRICE", "EXP", "STATE"});
    if (request.apply) request.player().part("ices").push_back(std::move(ice));
    Record made;
    made.set("ICE_ID", id);
    return Answer::rows(request, {made});
}

Answer moveIceToShowcase(World&, const Request& request) {
    // The stock ice takes the slot; the ice shown there before goes.
    Player& player = request.player();
    const std::int64_t slot = request.update(1);
    const std::int64_t moved = request.where(1);
    std::vector<std::int64_t> replaced;
    for (const Record& ice : player.part("ices"))
        if (ice.integer("STATE") == kShowcaseState && ice.integer("SLOT_NUM") == slot &&
            ice.integer("ID") != moved)
            replaced.push_back(ice.integer("ID"));
    for (const std::int64_t id : replaced)
        removeIce(player, id);
    if (Record* ice = findRow(player.part("ices"), "ID", moved)) {
        ice->set("STATE", kShowcaseState);
        ice->set("SLOT_NUM", slot);
    }
    return Answer::ack(request);
}

Answer savePlacements(World&, const Request& request) {
    // The ice id, then one "%d_" list a key of the placement table: the ice's placements replaced.
    const PartDef& part =
        *findPart(request.api() == api::kSaveIceFlavorData ? "ice_flavors" : "ice_toppings");
    const std::int64_t id = request.update(0);
    std::vector<std::vector<std::int64_t>> lists;
    for (std::size_t i = 1; i < request.fields.update.size(); ++i)
        lists.push_back(request.updateList(i));
    for (const auto& list : lists)
        if (list.size() != lists[0].size())
            return Answer::refused(request, "placement lists of different lengths");
    Rows& placements = request.player().part(part.name);
    eraseRows(placements, "ICE_ID", id);
    const auto& keys = keyList(part.list);
    for (std::size_t n = 0; n < lists[0].size(); ++n) {
        Record row;
        row.set("ICE_ID", id);
        // The sent lists follow the list's keys after ICE_ID, SLOT_NUM (the position) last.
        for (std::size_t k = 0; k < lists.size(); ++k)
            row.set(memberName(keys[k + 1]), lists[k][n]);
        placements.push_back(std::move(row));
    }
    return Answer::ack(request);
}

Answer cancelIce(World&, const Request& request) {
    // Id 0 is an empty slot, and an unknown id removes nothing.
    if (request.update(0) != 0) removeIce(request.player(), request.update(0));
    return Answer::ack(request);
}

Answer saveSales(World&, const Request& request) {
    // amount, then the showcase slots, their NUMs and their ice IDs
    Player& player = request.player();
    player.single("status").add("GOLD", request.update(0));
    const std::vector<std::int64_t> nums = request.updateList(2);
    const std::vector<std::int64_t> ids = request.updateList(3);
    Rows& ices = player.part("ices");
    for (std::size_t i = 0; i < ids.size() && i < nums.size(); ++i)
        if (Record* ice = findRow(ices, "ID", ids[i])) ice->set("NUM", nums[i]);
    return Answer::ack(request);
}

Answer readIces(World& world, const Request& request) {
    return Answer::rowsOrPlaceholder(request, shownRows(world, request, "ices", "ID"),
                                     {{"SLOT_NUM", -1}, {"STATE", -1}});
}

Answer readPlacements(World& world, const Request& request) {
    // The placements of the shown ices, in the table the reply's list names.
    return Answer::rowsOrPlaceholder(request,
                                     shownRows(world, request, partOfList(request.list)->name, "ICE_ID"),
                                     {{"ICE_ID", -1}, {"SLOT_NUM", -1}});
}

}  // namespace devserver::requests
