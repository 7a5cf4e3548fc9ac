// The cumulative experience each level needs (API 1120), and the highest of them, the ceiling of the
// player's experience. Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _LEVELUP_EXP_MASTER_DATA_PARAM {
    int LEVEL;
    int EXP;
};

class LevelUPEXPMasterData : public iceBaseData<LevelUPEXPMasterData, _LEVELUP_EXP_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _LEVELUP_EXP_MASTER_DATA_PARAM* getDataFromLevel(int level) const;
    int getMaxExp() const { return m_maxExp; }

private:
    int m_maxExp = 0;
};
