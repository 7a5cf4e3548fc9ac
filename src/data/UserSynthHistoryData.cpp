/*
 * Loads the blend ids of a reply into the table through a field map built once; pad is not mapped.
 */
#include "data/UserSynthHistoryData.h"

#include "data/RecordMap.h"

namespace {

using P = _USER_SYNTH_HISTORY_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 46;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::SYNTH_ID>("SYNTH_ID")});
    return map;
}

}  // namespace

void UserSynthHistoryData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}
