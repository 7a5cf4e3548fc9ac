/*
 * Loads the log through a column map, then sorts the loaded entries into two counts by event type.
 * Asking the server for the log is a separate step, done by getLog.
 */
#include "data/EventLogData.h"

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "network/ServerAPI.h"

namespace {

using P = _EVENT_LOG_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 42;

const M& recordMap() {
    static const M map(
        KEY_LIST,
        {M::field<&P::FRIEND_RID>("FRIEND_RID"), M::field<&P::FRIEND_NAME>("FRIEND_NAME"),
         M::field<&P::EVENT_TYPE>("EVENT_TYPE"), M::field<&P::CAPTION>("CAPTION"), M::field<&P::OPT>("OPT")});
    return map;
}

}  // namespace

void EventLogData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
    // Both counts start again at each load, because the loop below only adds to them.
    m_eventNum = 0;
    m_presentNum = 0;
    for (const P* record : m_list) {
        const bool present =
            record->EVENT_TYPE == EVENT_TYPE_PRESENT || record->EVENT_TYPE == EVENT_TYPE_RANDOM_PRESENT;
        // Entries of types 3, 6 and 1 give two presents and one event.
        ++(present ? m_presentNum : m_eventNum);
    }
}

void EventLogData::getLog() {
    sendPlayerRequest(API_GET_EVENT_LOG, nullptr, nullptr);
}
