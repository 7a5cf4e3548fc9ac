/*
 * Reads and edits one player's tables, a map from part name to rows. Access goes through part()
 * and single(), which create whatever is missing, so even a query such as itemCount() can add an
 * empty table. The static part definitions supply the key list for blank rows and decide whether
 * rows() yields one row or the whole table.
 */
#include "devserver/Player.h"

#include "devserver/KeyLists.h"

namespace devserver {

// Built on the first call and kept until the program ends, so the pointers that findPart() and
// partOfList() return stay valid.
const std::vector<PartDef>& partDefs() {
    static const std::vector<PartDef> kParts = {
        {"status", kUserStatusList, {}, true},
        {"shop", kUserShopList, {}, true},
        {"items", kUserItemList, {}, false},
        {"flavors", kUserFlavorList, {}, false},
        {"ices", kIceList, {}, false},
        {"ice_flavors", kIceFlavorList, {}, false},
        {"ice_toppings", kIceToppingList, {}, false},
        {"slot_adds", kSlotAddList, {}, false},
        {"missions", kMissionList, {}, false},
        {"mission_counts", kMissionCountList, {}, false},
        {"daily_missions", kDailyMissionList, {}, false},
        {"presents", kPresentList, {}, false},
        {"cleaning", kCleaningList, {}, true},
        {"good_today", kGoodTodayList, {}, true},
        {"good_all", kGoodAllList, {}, true},
        {"goods_received", kReceivedGoodList, {}, false},
        {"age", kAgeList, {}, true},
        {"login", kLoginList, {"RID", "INVITE_CODE"}, true},
        {"profile", kProfileList, {"STATUS"}, true},
    };
    return kParts;
}

const PartDef* findPart(std::string_view name) {
    for (const PartDef& def : partDefs())
        if (def.name == name) return &def;
    return nullptr;
}

const PartDef* partOfList(int list) {
    for (const PartDef& def : partDefs())
        if (def.list == list) return &def;
    return nullptr;
}

// The name is copied into a string only when a table is inserted. A returned reference survives
// the insertion of other tables, because std::map does not move its elements.
Rows& Player::part(std::string_view name) {
    auto it = parts.find(name);
    if (it == parts.end()) it = parts.emplace(std::string(name), Rows{}).first;
    return it->second;
}

// A name without a definition gets a record with no keys, which reads as "" and 0.
Record& Player::single(std::string_view name) {
    Rows& rows = part(name);
    if (rows.empty()) {
        const PartDef* def = findPart(name);
        rows.push_back(def ? blankRecord(def->list) : Record{});
    }
    return rows.front();
}

// Returns copies, so changing the result leaves the player untouched.
Rows Player::rows(std::string_view name) {
    const PartDef* def = findPart(name);
    if (def && def->single) return {single(name)};
    return part(name);
}

// -1 sets an item that was never held apart from one held with NUM 0.
std::int64_t Player::itemCount(std::int64_t kind, std::int64_t id) {
    for (const Record& item : part("items"))
        if (item.integer("CATEGORY_ID") == kind && item.integer("ITEM_ID") == id) return item.integer("NUM");
    return -1;
}

// For an item already held the sub-category is ignored. A negative count lowers NUM: 5 with -2
// gives 3.
void Player::addItem(std::int64_t kind, std::int64_t id, std::int64_t count, std::int64_t subcategory) {
    Rows& items = part("items");
    for (Record& item : items)
        if (item.integer("CATEGORY_ID") == kind && item.integer("ITEM_ID") == id) {
            item.add("NUM", count);
            return;
        }
    Record item = blankRecord(kUserItemList);
    item.set("ITEM_ID", id);
    item.set("CATEGORY_ID", kind);
    item.set("SUBCATEGORY_ID", subcategory);
    item.set("NUM", count);
    items.push_back(std::move(item));
}

Record Player::profile() {
    // count() comes first because operator[] would insert an empty table. RID is set on a copy, so
    // the stored row keeps its own.
    if (parts.count("profile") && !parts["profile"].empty()) {
        Record profile = parts["profile"].front();
        profile.set("RID", rid);
        return profile;
    }
    Record profile = blankRecord(kProfileList);
    profile.set("RID", rid);
    // Both references stay good although the single() calls below may insert further tables.
    const Record& status = single("status");
    const Record& shop = single("shop");
    profile.set("NAME", status.text("NAME"));
    profile.set("LEVEL", status.integer("LEVEL"));
    for (const char* key : {"LAYOUT_ID", "WALL", "FLOOR", "CHAIR", "REGISTER", "OBJECT"})
        profile.set(key, shop.integer(key));
    // Both tables have a NAME; the shop's goes under another key so that it does not overwrite the
    // player's.
    profile.set("SHOP_NAME", shop.text("NAME"));
    profile.set("GOOD_ALL_COUNT", single("good_all").integer("GOOD_ALL_COUNT"));
    profile.set("CLEANING_PERCENT", single("cleaning").integer("CLEANING_PERCENT"));
    return profile;
}

}  // namespace devserver
