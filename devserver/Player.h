#pragma once
// One player of the fake server's world: its tables ("parts") by name, each row a record of the part's
// key list, and what the tables do not hold (check items, relations). A new player table is one line in
// the part table of Player.cpp.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/Record.h"

namespace devserver {

// A player table: the key list its rows follow, whether it holds a single row (status, shop, ...), and
// the keys a file may leave out (the server fills them in when it answers).
struct PartDef {
    std::string_view name;
    int list;
    std::vector<std::string_view> exempt;
    bool single;
};

// Every player table; nothing for a name that is none.
const std::vector<PartDef>& partDefs();
const PartDef* findPart(std::string_view name);
// The table whose rows follow list (no two share one).
const PartDef* partOfList(int list);

// Item kinds that the server itself fills in.
constexpr int kFlavorKind = 3;
constexpr int kAvatarKind = 7;

struct Player {
    int rid = 0;
    std::string uuid;
    std::string inviteCode;
    // Tables by part name ("status", "items", ...), each row holding every key of the part's list.
    std::map<std::string, Rows, std::less<>> parts;
    std::vector<std::int64_t> checkItems;
    std::map<int, int> relations;  // other player -> STATUS as this player sees it

    Rows& part(std::string_view name);
    // The part's single row (status, shop, cleaning, ...), created blank when missing.
    Record& single(std::string_view name);
    // The part as a read answers it: the single row, or every row.
    Rows rows(std::string_view name);

    // NUM of item (kind, id) raised by count; an item not held yet is added with the sub-category.
    void addItem(std::int64_t kind, std::int64_t id, std::int64_t count, std::int64_t subcategory);
    // NUM of item (kind, id); -1 when the player holds none.
    std::int64_t itemCount(std::int64_t kind, std::int64_t id);
    // The profile others see (list 52 without STATUS): the stored one, or for a player made on this
    // server one built from its own tables.
    Record profile();
};

}  // namespace devserver
