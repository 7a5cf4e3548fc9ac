// The slot a reply key fills, for the keys a loader reads without storing (a slot number, a state, an
// id handed on). Stateless; the loaders' stored fields go through RecordMap.
#pragma once

#include <string_view>

#include "network/ReceiveData.h"
#include "network/ReceiveKeyLists.h"

// The n-th integer key fills integer slot n, the n-th text key text slot n; -1 when the list has no key
// of that name and kind.
inline int receiveSlot(int listNo, std::string_view key, bool isText = false) {
    const ReceiveKeyList* list = ReceiveKeyLists::get(listNo);
    if (!list) return -1;
    int slot = 0;
    for (const ReceiveKey& entry : list->keys) {
        if (entry.isText != isText) continue;
        if (entry.name == key) return slot;
        ++slot;
    }
    return -1;
}

// An integer slot of a decoded record; 0 for a slot the list lacks.
inline int receiveInt(const _RECEIVE_DATA_PARAM& record, int slot) {
    return slot >= 0 && slot < RECEIVE_INT_SLOTS ? record.value[slot] : 0;
}

// A text slot of a decoded record; "" for a slot the list lacks.
inline const char* receiveText(const _RECEIVE_DATA_PARAM& record, int slot) {
    return slot >= 0 && slot < RECEIVE_TEXT_SLOTS ? record.text[slot] : "";
}
