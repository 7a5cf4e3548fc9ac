// The likes the player has given (API 3440): which friend got a like of which kind, and the requests
// that give one (API 2390) or ask about one. A record table; owns its records.
#pragma once

#include <string>

#include "data/iceBaseData.h"

class ReceiveData;

struct _USER_GIVE_GOOD_DATA_PARAM {
    int FRIEND_RID;
    int GOOD_TYPE;
    int GOOL_FLAG;
};

class UserGiveGoodData : public iceBaseData<UserGiveGoodData, _USER_GIVE_GOOD_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _USER_GIVE_GOOD_DATA_PARAM* getDataFromRID(int rid) const;
    // A record of rid for that kind whose flag is still 0.
    bool canGiveFromRID(int rid, int kind) const;

    // Gives rid a like of kind 1 or 2 (nothing for other kinds), from the player's own id also during a
    // visit. The caller counts it in UserGoodCountData.
    void giveGood(int rid, int kind);
    void getGiveGood(int rid, int kind);

    // "rid,WORD" with the kind's word URL-encoded; "" for a kind without a word.
    static std::string goodValue(int rid, int kind);
};
