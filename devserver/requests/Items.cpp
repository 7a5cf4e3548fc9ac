/*
 * Changes and reads the player's items, which are told apart by kind (CATEGORY_ID) and ITEM_ID
 * together. Purchases, sales and blends all pass signed counts to addItem, so using up an item is
 * adding a negative number. Worn avatar parts are ordinary item rows with SETTING_FLAG 1, and
 * checked items live apart in the player's checkItems list.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {

Answer saveItem(World&, const Request& request) {
    // item id, kind, 0, sub-category, count change, ticket change, gold change, sale flag
    Player& player = request.player();
    // The request sends the id before the kind, while addItem takes the kind first, hence the
    // swapped indexes.
    player.addItem(request.update(1), request.update(0), request.update(4), request.update(3));
    Record& status = player.single("status");
    // Both amounts are signed changes, not new totals: -50 takes 50 away.
    status.add("COIN", request.update(5));
    status.add("GOLD", request.update(6));
    return Answer::ack(request);
}

Answer readItems(World&, const Request& request) {
    const std::int64_t kind = request.where(0);
    Rows items = request.player().rows("items");
    // The filter works on a local set of rows, so the player's table keeps its other kinds.
    eraseRowsIf(items, [kind](const Record& r) { return r.integer("CATEGORY_ID") != kind; });
    return Answer::rows(request, items);
}

Answer wearAvatar(World&, const Request& request) {
    // Each sent part is worn, and the other parts of its slot are taken off.
    Rows& items = request.player().part("items");
    for (std::size_t i = 0; i < request.fields.update.size(); ++i) {
        // The pointer stays valid through the second loop because nothing is inserted into or
        // erased from items here.
        Record* worn = nullptr;
        for (Record& item : items)
            if (item.integer("CATEGORY_ID") == kAvatarKind && item.integer("ITEM_ID") == request.update(i))
                worn = &item;
        // A part the player doesn't own is skipped, and what is worn in its slot stays on.
        if (!worn) continue;
        const std::int64_t slot = worn->integer("SUBCATEGORY_ID");
        for (Record& item : items)
            if (item.integer("CATEGORY_ID") == kAvatarKind && item.integer("SUBCATEGORY_ID") == slot)
                item.set("SETTING_FLAG", 0);
        // This must follow the loop above, which clears the flag of the chosen part too. If two
        // sent parts share a slot, the later one ends up worn.
        worn->set("SETTING_FLAG", 1);
    }
    return Answer::ack(request);
}

Answer blendItems(World& world, const Request& request) {
    // where: item1, kind1, category1, item2, kind2, category2, -count
    const auto w = [&request](std::size_t i) { return request.where(i); };
    // The count arrives negated: -3 means three blends, which use 3 of each ingredient and yield 3
    // of the result.
    const std::int64_t count = -w(6);
    Rows result;
    if (const Rows* recipes = world.catalogue(api::kMasterSynthRecipe))
        for (const Record& recipe : *recipes) {
            // The player may pick the two ingredients in either order, so a recipe is tried both
            // ways round.
            const bool forward = recipe.integer("TYPE_ID1") == w(1) && recipe.integer("ITEM_ID1") == w(0) &&
                                 recipe.integer("TYPE_ID2") == w(4) && recipe.integer("ITEM_ID2") == w(3);
            const bool backward = recipe.integer("TYPE_ID1") == w(4) && recipe.integer("ITEM_ID1") == w(3) &&
                                  recipe.integer("TYPE_ID2") == w(1) && recipe.integer("ITEM_ID2") == w(0);
            if (!forward && !backward) continue;
            if (request.apply) {
                Player& player = request.player();
                player.addItem(w(1), w(0), -count, w(2));
                player.addItem(w(4), w(3), -count, w(5));
                player.addItem(recipe.integer("TYPE_ID"), recipe.integer("ITEM_ID"), count, 0);
            }
            // The result row is built even when the request is not applied, so the reply is the
            // same without any change to the items.
            Record row = blankRecord(request.list);
            row.set("ITEM_ID", recipe.integer("ITEM_ID"));
            row.set("CATEGORY_ID", recipe.integer("TYPE_ID"));
            row.set("NUM", count);
            result.push_back(std::move(row));
            // Only the first matching recipe counts; going on could use up the ingredients again.
            break;
        }
    return Answer::rows(request, result, result.empty() ? "no blend of these items" : "");
}

Answer saveCheckItem(World&, const Request& request) {
    std::vector<std::int64_t>& seen = request.player().checkItems;
    // An id is stored once, however often it is sent, and the list keeps the order of first sight.
    if (std::find(seen.begin(), seen.end(), request.where(0)) == seen.end()) seen.push_back(request.where(0));
    return Answer::ack(request);
}

Answer readCheckItems(World&, const Request& request) {
    // The ids travel as one comma-separated text in a single row: 4 and 9 become "4,9". The row is
    // sent even when there are no ids.
    std::string ids;
    for (const std::int64_t id : request.player().checkItems) {
        if (!ids.empty()) ids += ',';
        ids += std::to_string(id);
    }
    Record seen;
    seen.set("ITEM_ID", ids);
    return Answer::rows(request, {seen});
}

}  // namespace devserver::requests
