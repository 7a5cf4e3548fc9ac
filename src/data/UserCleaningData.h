// The shop's cleanliness (percent and seconds to the next drop) with the popularity, sale value and
// cleaning price it sets, and the fresh-values flag of the home screen. A record table (API 3540).
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

constexpr int CLEANING_PERCENT_MAX = 100;
// getPopularity / getIceValue: the current percent.
constexpr int CLEANING_PERCENT_CURRENT = -1;

struct _USER_CLEANING_DATA_PARAM {
    int CLEANING_PERCENT;
    int REST_CLEANING_TIME;
};

// value × percent / 100 rounded half up, at least 1.
int cleanlinessPopularity(int value, int percent);

class UserCleaningData : public iceBaseData<UserCleaningData, _USER_CLEANING_DATA_PARAM> {
public:
    UserCleaningData() = default;

    void loadData(ReceiveData* reply);
    void getUserCleaningData();
    bool getReset() const { return m_reset; }
    void setReset(bool reset) { m_reset = reset; }

    // Without a record reads give 0 and writes do nothing.
    int getUserCleaningPercent() const;
    void setUserCleaningPercent(int percent);
    // Adds with a ceiling of 100 and no floor.
    void addUserCleaningPercent(int percent);
    int getUserRestCleaningTime() const;
    void setUserRestCleaningTime(int seconds);

    // Without a record the value passes through unchanged.
    int getPopularity(int value, int percent) const;
    int getIceValue(int value, int percent) const;
    int getCleaningGold() const;
    void updateUserCleaningData(int gold);

private:
    bool m_reset = false;
};
