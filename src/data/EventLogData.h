// The friends' event log (API 3220) with how many of its entries are presents and how many other events.
// A record table; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

constexpr int EVENT_LOG_TEXT_SIZE = 256;
// Event types that are presents; every other type counts as an event.
constexpr int EVENT_TYPE_PRESENT = 3;
constexpr int EVENT_TYPE_RANDOM_PRESENT = 6;

struct _EVENT_LOG_DATA_PARAM {
    int FRIEND_RID;
    char FRIEND_NAME[EVENT_LOG_TEXT_SIZE];
    int EVENT_TYPE;
    char CAPTION[EVENT_LOG_TEXT_SIZE];
    char OPT[EVENT_LOG_TEXT_SIZE];
};

class EventLogData : public iceBaseData<EventLogData, _EVENT_LOG_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    int getEventNum() const { return m_eventNum; }
    int getPresentNum() const { return m_presentNum; }
    void getLog();

private:
    int m_eventNum = 0;
    int m_presentNum = 0;
};
