// The player's showcase: the ices on sale by slot, filled at start-up and by moving ices in from the
// stock. Owns its slot array through UserIceDataBase.
#pragma once

#include "data/Singleton.h"
#include "data/UserIceDataBase.h"

class UserIceData : public UserIceDataBase, public Singleton<UserIceData> {
public:
    UserIceData();
    virtual ~UserIceData() = default;

    // Copies the ice into the slot (its id too) and its first positions when both have arrays.
    void setIceData(int slot, const _USER_ICE_DATA_PARAM* src);
    // Puts a stocked ice on sale; the caller removes it from the stock.
    void addFromStock(int slot, const _USER_ICE_DATA_PARAM* ice);
};
