// How one table's records are read from decoded replies: each field names the reply key it comes from,
// and the field's slot follows from that key's place among the key list's keys of its kind. Built once
// per table; it owns only the resolved slots.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "network/ReceiveData.h"
#include "network/ReceiveKeyLists.h"

template <class Param>
class RecordMap {
public:
    using IntReader = void (*)(Param&, int);
    using TextReader = void (*)(Param&, const char*);

    // One field: the reply key (without the text mark) and how its slot's value is stored.
    struct Field {
        std::string_view key;
        IntReader readInt;
        TextReader readText;
    };

    // A field stored as it stands: an int, or a text cut to the char array's size.
    template <auto Member>
    static Field field(std::string_view key) {
        using Type = std::remove_reference_t<decltype(std::declval<Param&>().*Member)>;
        if constexpr (std::is_same_v<Type, int>) {
            return {key, [](Param& record, int value) { record.*Member = value; }, nullptr};
        } else {
            static_assert(std::is_array_v<Type> && std::is_same_v<std::remove_extent_t<Type>, char>,
                          "a record field is an int or a char array");
            // A formatted print per text field cost more than the rest of the record's load.
            return {key, nullptr, [](Param& record, const char* text) {
                        char* field = record.*Member;
                        const std::size_t length = text ? strnlen(text, sizeof(record.*Member) - 1) : 0;
                        if (length) std::memcpy(field, text, length);
                        field[length] = '\0';
                    }};
        }
    }
    static Field readInt(std::string_view key, IntReader reader) { return {key, reader, nullptr}; }
    static Field readText(std::string_view key, TextReader reader) { return {key, nullptr, reader}; }

    RecordMap(int listNo, std::initializer_list<Field> fields) {
        const ReceiveKeyList* list = ReceiveKeyLists::get(listNo);
        assert(list && "a table reads a key list of the protocol");
        if (!list) return;
        for (const Field& field : fields) {
            int slot = 0;
            bool found = false;
            for (const ReceiveKey& key : list->keys) {
                if (key.name == field.key) {
                    found = key.isText == (field.readText != nullptr);
                    break;
                }
                if (key.isText == (field.readText != nullptr)) ++slot;
            }
            assert(found && "every field names a key of its kind in the table's list");
            const int slots = field.readText ? RECEIVE_TEXT_SLOTS : RECEIVE_INT_SLOTS;
            if (found && slot < slots) m_slots.push_back({slot, field.readInt, field.readText});
        }
    }

    // Fills one zero-filled record from one decoded record.
    void fill(Param& record, const _RECEIVE_DATA_PARAM& source) const {
        for (const Slot& slot : m_slots) {
            if (slot.readText) {
                slot.readText(record, source.text[slot.index]);
            } else {
                slot.readInt(record, source.value[slot.index]);
            }
        }
    }

    // The same from record n of a reply, read in place.
    void fill(Param& record, const ReceiveData& reply, int n) const {
        for (const Slot& slot : m_slots) {
            if (slot.readText) {
                slot.readText(record, reply.getText(n, slot.index));
            } else {
                slot.readInt(record, reply.getInt(n, slot.index));
            }
        }
    }

    // Empties the table and appends one record per reply record, in reply order (none for a null reply).
    template <class Table>
    void load(Table& table, const ReceiveData* reply) const {
        table.replaceRecords(reply ? reply->size() : 0,
                             [&](Param& record, int n) { fill(record, *reply, n); });
    }

private:
    struct Slot {
        int index;
        IntReader readInt;
        TextReader readText;
    };
    std::vector<Slot> m_slots;
};

// The first record for which match holds, or null.
template <class Param, class Match>
Param* findRecord(const std::vector<Param*>& records, Match match) {
    const auto found =
        std::find_if(records.begin(), records.end(), [&](const Param* r) { return r && match(*r); });
    return found == records.end() ? nullptr : *found;
}

// The first record whose field equals value, or null.
template <auto Member, class Param, class Value>
Param* findRecordBy(const std::vector<Param*>& records, const Value& value) {
    return findRecord(records, [&](const Param& r) { return r.*Member == value; });
}

// Catalogues that the screens list by level; ties come out in any order.
template <class Param>
bool compareItemOrderLevel(const Param* a, const Param* b) {
    return a->LEVEL < b->LEVEL;
}

template <class Param>
void sortByLevel(std::vector<Param*>& records) {
    std::sort(records.begin(), records.end(), compareItemOrderLevel<Param>);
}
