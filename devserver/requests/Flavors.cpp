#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {

Answer saveFlavor(World& world, const Request& request) {
    // ICE_RECIPE_ID, slot, NAME, count, CREATE_DATE, COMPLETION_DATE: the slot filled anew, and the
    // batch's materials used up: those of the first blend recipe that yields the recipe, as the recipe
    // screen finds it.
    Player& player = request.player();
    if (const Rows* blends = world.catalogue(api::kMasterSynthRecipe)) {
        for (const Record& blend : *blends) {
            if (blend.integer("ITEM_ID") != request.update(0)) continue;
            player.addItem(blend.integer("TYPE_ID1"), blend.integer("ITEM_ID1"), -request.update(3), 0);
            player.addItem(blend.integer("TYPE_ID2"), blend.integer("ITEM_ID2"), -request.update(3), 0);
            break;
        }
    }
    Rows& flavors = player.part("flavors");
    eraseRows(flavors, "SLOT_NUM", request.update(1));
    Record slot = blankRecord(kUserFlavorList);
    request.setFromUpdate(slot, {"ICE_RECIPE_ID", "SLOT_NUM", "", "NUM", "CREATE_DATE", "COMPLETION_DATE"});
    slot.set("NAME", request.updateText(2));
    flavors.push_back(std::move(slot));
    return Answer::ack(request);
}

Answer saveTimeSaving(World&, const Request& request) {
    if (Record* slot = findRow(request.player().part("flavors"), "SLOT_NUM", request.where(0)))
        request.setFromUpdate(*slot, {"TIME_SAVE_NUM", "TIME_SAVE_TIME", "TIME_SAVE_UPDATE_DATE"});
    return Answer::ack(request);
}

Answer takeFlavor(World&, const Request& request) {
    // The slot's flavour joins the items, and the slot is emptied.
    Player& player = request.player();
    Rows& flavors = player.part("flavors");
    if (Record* slot = findRow(flavors, "SLOT_NUM", request.update(0))) {
        player.addItem(kFlavorKind, slot->integer("ICE_RECIPE_ID"), slot->integer("NUM"), 0);
        eraseRows(flavors, "SLOT_NUM", request.update(0));
    }
    return Answer::ack(request);
}

Answer finishFlavor(World& world, const Request& request) {
    Player& player = request.player();
    if (Record* slot = findRow(player.part("flavors"), "SLOT_NUM", request.update(0)))
        slot->set("COMPLETION_DATE", world.now());
    player.single("status").add("COIN", -request.update(1));
    return Answer::ack(request);
}

Answer deleteFlavor(World&, const Request& request) {
    eraseRows(request.player().part("flavors"), "SLOT_NUM", request.update(0));
    return Answer::ack(request);
}

}  // namespace devserver::requests
