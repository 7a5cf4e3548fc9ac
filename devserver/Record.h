#pragma once
// One row of the world: plain values (decimal text for integers, bytes for texts) by member name.
// Rows of every table share this shape, so one mechanism loads, changes and encodes them all.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

class Record {
public:
    // The value as stored; an empty text when absent.
    const std::string& text(std::string_view name) const;
    // The leading integer of the value; 0 when absent or not a number.
    std::int64_t integer(std::string_view name) const;
    bool has(std::string_view name) const { return values_.find(name) != values_.end(); }

    void set(std::string_view name, std::string value) { values_[std::string(name)] = std::move(value); }
    void set(std::string_view name, std::int64_t value) { set(name, std::to_string(value)); }
    void set(std::string_view name, int value) { set(name, std::to_string(value)); }
    void add(std::string_view name, std::int64_t delta) { set(name, integer(name) + delta); }

    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

using Rows = std::vector<Record>;

// A record with every key of list set: integer keys to 0, text keys to "", then the given values.
Record blankRecord(int list);

// The first row whose key holds value; nothing when none does.
Record* findRow(Rows& rows, std::string_view key, std::int64_t value);
// Removes the rows whose key holds value, or those pred holds for.
void eraseRows(Rows& rows, std::string_view key, std::int64_t value);
template <typename Pred>
void eraseRowsIf(Rows& rows, Pred pred) {
    rows.erase(std::remove_if(rows.begin(), rows.end(), pred), rows.end());
}

}  // namespace devserver
