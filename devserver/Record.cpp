/*
 * Reads values out of a row's text map and builds, finds or removes rows. Integers are parsed at
 * each read, and an absent key is not inserted by reading it.
 */
#include "devserver/Record.h"

#include <cstdlib>

#include "devserver/KeyLists.h"

namespace devserver {

const std::string& Record::text(std::string_view name) const {
    // Static because the caller receives a reference that must outlive this call.
    static const std::string kEmpty;
    const auto it = values_.find(name);
    return it == values_.end() ? kEmpty : it->second;
}

std::int64_t Record::integer(std::string_view name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? 0 : std::strtoll(it->second.c_str(), nullptr, 10);
}

Record blankRecord(int list) {
    Record record;
    for (const std::string_view key : keyList(list)) {
        if (isTextKey(key))
            record.set(memberName(key), std::string());
        else
            record.set(memberName(key), std::int64_t{0});
    }
    return record;
}

// A row lacking the key reads as 0 and so matches value 0. The pointer is into the vector and does
// not survive its growth.
Record* findRow(Rows& rows, std::string_view key, std::int64_t value) {
    for (Record& row : rows)
        if (row.integer(key) == value) return &row;
    return nullptr;
}

void eraseRows(Rows& rows, std::string_view key, std::int64_t value) {
    eraseRowsIf(rows, [key, value](const Record& row) { return row.integer(key) == value; });
}

}  // namespace devserver
