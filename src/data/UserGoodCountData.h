// How many likes of each kind the player has given today (API 3460), which the like buttons hold against
// the daily maximums. One instance; it owns only the two counts.
#pragma once

#include "data/Singleton.h"

class ReceiveData;

// Like kinds and the words the server knows them by.
constexpr int GOOD_TYPE_ICE = 1;
constexpr int GOOD_TYPE_AVATAR = 2;
// The kind's word ("ICE", "AVATAR"), or "" for a kind that is never sent.
const char* goodTypeWord(int kind);

struct _USER_GOOD_COUNT_DATA_PARAM {
    int GOOD_TODAY_ICE;
    int GOOD_TODAY_AVATAR;
};

class UserGoodCountData : public Singleton<UserGoodCountData> {
public:
    // Both counts from the first record; nothing without one.
    void loadData(ReceiveData* reply);
    // The count of kind 1 or 2; 0 for any other kind.
    int getTodayGood(int kind) const;
    // One more like of kind 1 or 2; other kinds change nothing.
    void addTodayGood(int kind);
    void requestTodayGood();

private:
    friend class Singleton<UserGoodCountData>;
    UserGoodCountData() = default;

    _USER_GOOD_COUNT_DATA_PARAM m_count = {};
};
