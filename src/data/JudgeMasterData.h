// The judges of a taste battle (API 1380) with their messages. Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _JUDGE_MASTER_DATA_PARAM {
    int JUDGE_ID;
    int WEIGHT;
    char NAME[2048];
    char TASTE[2048];
    char MSG_UNMATCH[2048];
    char MSG_MATCH_OWN[2048];
    char MSG_MATCH_FRIEND[2048];
    char MSG_MATCH_BOTH[2048];
};

class JudgeMasterData : public iceBaseData<JudgeMasterData, _JUDGE_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _JUDGE_MASTER_DATA_PARAM* getDataFromID(int id) const;
};
