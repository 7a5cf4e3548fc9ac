// The ranking definitions (API 1420): which ranking tabs exist and whether each is open. Kept in reply
// order; owns its records.
#pragma once

#include <string>

#include "data/iceBaseData.h"

class ReceiveData;

struct _RANKING_MASTER_DATA_PARAM {
    int ID;
    char DESCRIPTION[2048];
    int RANKING_TYPE;
    int OPEN_FLG;
};

class RankingMasterData : public iceBaseData<RankingMasterData, _RANKING_MASTER_DATA_PARAM> {
public:
    static constexpr int OPEN = 1;

    void loadData(ReceiveData* reply);
    // Whether the first ranking named exactly so is open; false when none is.
    bool isOpenEvent(std::string name) const;
};
