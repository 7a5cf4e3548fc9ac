/*
 * Turns the key list texts into lookup tables on first use and finds a JSON member's position in
 * them. Each text is split into names, whose order gives the key positions, and every name is then
 * hashed into its list's index. Lookups repeat the same hash and probing, so the two sides must
 * change together.
 */
#include "network/ReceiveKeyLists.h"

#include <array>
#include <cassert>

namespace {

constexpr char TEXT_MARK = '*';
constexpr char KEY_SEPARATOR = ' ';

constexpr const char* KEY_LIST_TEXTS[] = {
#include "network/ReceiveKeyLists.inc"
};
static_assert(sizeof(KEY_LIST_TEXTS) / sizeof(KEY_LIST_TEXTS[0]) == ReceiveKeyLists::LAST_LIST + 1,
              "one text per key list plus the unused entry 0");

using KeyListTable = std::array<ReceiveKeyList, ReceiveKeyLists::LAST_LIST + 1>;

// Cheap, and spreads the names of each list well enough: a few lists share a slot or two.
std::size_t nameHash(const char* name, std::size_t length) {
    if (length == 0) return 0;
    const auto at = [name](std::size_t i) {
        return static_cast<std::size_t>(static_cast<unsigned char>(name[i]));
    };
    // For "id" this gives 2*7 + 105*31 + 100*17 + 100*5 = 5469, which is slot 93 of 256.
    return length * 7 + at(0) * 31 + at(length - 1) * 17 + at(length / 2) * 5;
}

KeyListTable buildTable() {
    KeyListTable table;
    for (std::size_t n = 0; n < table.size(); ++n) {
        std::string_view text = KEY_LIST_TEXTS[n];
        ReceiveKeyList& list = table[n];
        while (!text.empty()) {
            const std::size_t end = text.find(KEY_SEPARATOR);
            std::string_view name = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            // Names must be parted by single spaces: a leading or doubled one would give an empty
            // name, which has no front().
            const bool isText = name.front() == TEXT_MARK;
            if (isText) name.remove_prefix(1);
            list.keys.push_back({name, isText});
            ++(isText ? list.textCount : list.intCount);
        }
        // Open addressing, never more than half full.
        assert(list.keys.size() <= ReceiveKeyList::INDEX_SLOTS / 2);
        for (std::size_t k = 0; k < list.keys.size(); ++k) {
            std::size_t slot = nameHash(list.keys[k].name.data(), list.keys[k].name.size());
            while (list.index[slot % ReceiveKeyList::INDEX_SLOTS] != 0)
                ++slot;
            // Stored as position + 1 because 0 marks a free slot; at most 128 keys keep it within
            // a byte.
            list.index[slot % ReceiveKeyList::INDEX_SLOTS] = static_cast<unsigned char>(k + 1);
        }
    }
    return table;
}

}  // namespace

int ReceiveKeyList::indexOf(const char* name, std::size_t length) const {
    // The half-empty index guarantees a free slot, which ends the search for an unknown name. If a
    // name is listed twice, its first position is found.
    for (std::size_t slot = nameHash(name, length);; ++slot) {
        const int entry = index[slot % INDEX_SLOTS];
        if (entry == 0) return -1;
        const std::string_view key = keys[static_cast<std::size_t>(entry - 1)].name;
        if (key.size() != length) continue;
        std::size_t i = 0;
        while (i < length && key[i] == name[i])
            ++i;
        if (i == length) return entry - 1;
    }
}

const ReceiveKeyList* ReceiveKeyLists::get(int listNo) {
    if (listNo < FIRST_LIST || listNo > LAST_LIST) return nullptr;
    static const KeyListTable table = buildTable();
    return &table[static_cast<std::size_t>(listNo)];
}
