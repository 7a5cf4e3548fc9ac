/*
 * Fills the banner table from a reply through one column map, bound to key list 60, and finds a
 * banner in it by ID.
 */
#include "data/EventBannerMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _EVENT_BANNER_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 60;

// The map is built on the first call and the same one serves each later load.
const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::ID>("ID"), M::field<&P::OPEN_TYPE>("OPEN_TYPE"),
                                  M::field<&P::URL>("URL"), M::field<&P::ACTIVE_FLG>("ACTIVE_FLG")});
    return map;
}

}  // namespace

void EventBannerMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_EVENT_BANNER_MASTER_DATA_PARAM* EventBannerMasterData::getDataFromId(int id) const {
    return findRecordBy<&P::ID>(m_list, id);
}
