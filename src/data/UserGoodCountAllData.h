// The total of likes the player has received (API 3470), refreshed by the home screen every few minutes,
// and a count that the likes history overrides until the next reply. A record table; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _USER_GOOD_COUNT_ALL_DATA_PARAM {
    int GOOD_ALL_COUNT;
};

class UserGoodCountAllData : public iceBaseData<UserGoodCountAllData, _USER_GOOD_COUNT_ALL_DATA_PARAM> {
public:
    static constexpr int NO_OVERRIDE = -1;

    // Also ends an override: the fresh count shows again.
    void loadData(ReceiveData* reply);
    using iceBaseData::getData;
    // The first record, holding the override while one is set; null without a record.
    _USER_GOOD_COUNT_ALL_DATA_PARAM* getData();
    // Overrides the count (NO_OVERRIDE ends it) and restarts the refresh wait.
    void setCount(int n);
    void resetDelta() { m_delta = 0; }
    // Adds frame time; once the refresh interval has passed, asks for the count again.
    void setDelta(float seconds);
    void requestGoodCountAll();

private:
    float m_delta = 0;
    int m_count = NO_OVERRIDE;
};
