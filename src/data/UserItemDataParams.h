// The owned items of one kind, in insertion order: a record table over _USER_ITEM_DATA_PARAM held by
// UserItemData, which owns one list per kind.
#pragma once

#include "data/iceBaseData.h"

constexpr int ITEM_SALE_DATE_SIZE = 20;

struct _USER_ITEM_DATA_PARAM {
    int ITEM_ID;
    int CATEGORY_ID;     // item kind
    int SETTING_FLAG;    // 1 while worn or placed
    int SUBCATEGORY_ID;  // avatar slot, decoration category or the catalogue's category
    int NUM;
    char SALE_DATE[ITEM_SALE_DATE_SIZE];
    int SALE_LIMIT;
    int SALE_NUM;
};

class UserItemDataParams : public iceBaseData<UserItemDataParams, _USER_ITEM_DATA_PARAM> {
public:
    UserItemDataParams() = default;

    // Appends and takes ownership; null is ignored.
    void addData(_USER_ITEM_DATA_PARAM* record) { push(record); }
    _USER_ITEM_DATA_PARAM* getDataFromID(int id) const;
    // The first record for which the test holds, or null.
    template <class Test>
    _USER_ITEM_DATA_PARAM* find(Test test) const {
        for (_USER_ITEM_DATA_PARAM* record : m_list)
            if (test(*record)) return record;
        return nullptr;
    }
    const std::vector<_USER_ITEM_DATA_PARAM*>& records() const { return m_list; }
};
