/*
 * Serves the total of likes with an optional local override, and asks the server again whenever
 * the accumulated frame time reaches the configured interval. Setting an override also restarts
 * that wait.
 */
#include "data/UserGoodCountAllData.h"

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "data/SettingParamData.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_GOOD_COUNT_ALL_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 74;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::GOOD_ALL_COUNT>("GOOD_ALL_COUNT")});
    return map;
}

}  // namespace

void UserGoodCountAllData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
    // The history hides the count only until the server has a newer one.
    m_count = NO_OVERRIDE;
}

_USER_GOOD_COUNT_ALL_DATA_PARAM* UserGoodCountAllData::getData() {
    P* first = getData(0);
    // The override is written into the record itself, so ending it by setCount does not bring the
    // old number back; a load does. An override of 0 counts, as only negative values mean none.
    if (first && m_count >= 0) first->GOOD_ALL_COUNT = m_count;
    return first;
}

void UserGoodCountAllData::setCount(int n) {
    m_count = n;
    resetDelta();
}

void UserGoodCountAllData::setDelta(float seconds) {
    m_delta += seconds;
    if (m_delta < static_cast<float>(SettingParamData::getValue(SETTING_GOOD_COUNT_REFRESH_SECONDS))) return;
    requestGoodCountAll();
    // Time beyond the interval is dropped, not carried over, and the wait restarts without regard
    // to the reply.
    resetDelta();
}

void UserGoodCountAllData::requestGoodCountAll() {
    sendPlayerRequest(API_REQUEST_GOOD_COUNT_ALL, nullptr, nullptr);
}
