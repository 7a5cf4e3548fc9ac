// The customer requests the request board draws from (API 1400), with the weight sum and row count of
// each request type for the weighted draws. A record table; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

constexpr int REQUEST_NAME_SIZE = 2048;
// Request types: 1 normal; 2 and 3 special (3 drawn first, 2 as the fallback).
constexpr int REQUEST_TYPE_NORMAL = 1;
constexpr int REQUEST_TYPE_SPECIAL = 2;
constexpr int REQUEST_TYPE_SPECIAL_FIRST = 3;
constexpr int REQUEST_TYPES = 4;  // types 0 to 3 are counted
// Reward kind paid as tickets.
constexpr int REQUEST_REWARD_TICKETS = 10;

struct _REQUEST_BOARD_MASTER_DATA_PARAM {
    int ID;
    int LV;
    int WEIGHT;
    int REQUEST_1_ITEM_TYPE;
    int REQUEST_1_ITEM_ID;
    int REQUEST_1_NUM;
    int REQUEST_2_ITEM_TYPE;
    int REQUEST_2_ITEM_ID;
    int REQUEST_2_NUM;
    int REQUEST_3_ITEM_TYPE;
    int REQUEST_3_ITEM_ID;
    int REQUEST_3_NUM;
    int REQUEST_4_ITEM_TYPE;
    int REQUEST_4_ITEM_ID;
    int REQUEST_4_NUM;
    int EXP;
    int GOLD;
    int TYPE_ID;
    int ITEM_ID;
    int ITEM_NUM;
    int REQUEST_TYPE;
    char REQUEST_NAME[REQUEST_NAME_SIZE];
};

class RequestBoardMasterData : public iceBaseData<RequestBoardMasterData, _REQUEST_BOARD_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    // Rows of type 0 to 3; 0 for any other type.
    int getNumRequest(int type) const;
    _REQUEST_BOARD_MASTER_DATA_PARAM* getRequestFromId(int id) const;
    // The highest LV of the type's rows not above level; 0 when there is none or the type is not counted.
    int getNearLevelFromType(int type, int level) const;
    // A weighted draw among the type's rows of LV lv. The draw spans the type's weight over all levels,
    // so it may come back empty although such rows exist.
    _REQUEST_BOARD_MASTER_DATA_PARAM* randomDataFromType(int type, int lv) const;
    _REQUEST_BOARD_MASTER_DATA_PARAM* randomDataNearLevelFromType(int type, int level) const;

    const std::vector<_REQUEST_BOARD_MASTER_DATA_PARAM*>& getDatas() const { return m_list; }

private:
    static bool isCounted(int type) { return type >= 0 && type < REQUEST_TYPES; }

    int m_weightSum[REQUEST_TYPES] = {};
    int m_typeCount[REQUEST_TYPES] = {};
};
