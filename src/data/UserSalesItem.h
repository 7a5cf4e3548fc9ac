// The records of the sales-item reply (API 3530), kept in a list it owns and looked up by their first
// word.
#pragma once

#include "data/Singleton.h"
#include "data/iceBaseData.h"

class ReceiveData;

constexpr int SALES_ITEM_WORDS = 11;

struct _USER_SALES_ITEM_PARAM {
    int word[SALES_ITEM_WORDS];
};

class UserSalesItemParams : public iceBaseData<UserSalesItemParams, _USER_SALES_ITEM_PARAM> {
public:
    UserSalesItemParams() = default;
};

class UserSalesItem : public Singleton<UserSalesItem> {
public:
    UserSalesItem() = default;
    virtual ~UserSalesItem() { clear(); }

    void loadData(ReceiveData* reply);
    _USER_SALES_ITEM_PARAM* getDataFromID(int id) const;
    void clear();

private:
    UserSalesItemParams* m_list = nullptr;
};
