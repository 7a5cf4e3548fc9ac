// The items the player has already looked at, so that screens can mark the others as new. A record table
// (API 3510) whose seen ids live in an ordered map; ids are only ever added.
#pragma once

#include <map>

#include "data/iceBaseData.h"

class ReceiveData;

struct _USER_CHECK_ITEM_PARAM {
    int ITEM_ID;
};

class UserCheckItem : public iceBaseData<UserCheckItem, _USER_CHECK_ITEM_PARAM> {
public:
    UserCheckItem() = default;

    // Adds the ids of the first record's comma-separated text; the map is not emptied first.
    void loadData(ReceiveData* reply);
    bool isNewFromItemID(int id) const { return m_seen.find(id) == m_seen.end(); }
    // Marks the id as seen and tells the server, the first time only.
    void addUserCheckItem(int id);
    void saveData(int id);

private:
    std::map<int, int> m_seen;
};
