// The reply key lists: for each list number, the JSON members a record object is read from and whether
// each fills an integer or a text slot. Constant protocol data, built once on first use.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct ReceiveKey {
    std::string_view name;  // the JSON member, without the text mark
    bool isText;
};

struct ReceiveKeyList {
    std::vector<ReceiveKey> keys;
    int intCount = 0;
    int textCount = 0;

    // The position in `keys` of the key of that member name, or -1.
    int indexOf(const char* name, std::size_t length) const;

    // Key positions by a hash of their names, for indexOf: position + 1, 0 where none is.
    static constexpr std::size_t INDEX_SLOTS = 256;
    unsigned char index[INDEX_SLOTS] = {};
};

class ReceiveKeyLists {
public:
    static constexpr int FIRST_LIST = 1;
    static constexpr int LAST_LIST = 88;

    // The list of that number, or null outside FIRST_LIST..LAST_LIST.
    static const ReceiveKeyList* get(int listNo);
};
