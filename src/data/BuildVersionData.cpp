/*
 * Loads the build switches from a reply and reads them from the first record.
 */
#include "data/BuildVersionData.h"

#include "data/RecordMap.h"

namespace {

using P = _BUILD_VERSION_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 69;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::PIN>("PIN"), M::field<&P::FRIEND>("FRIEND")});
    return map;
}

}  // namespace

void BuildVersionData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

int BuildVersionData::getPinFlag() const {
    // Only record 0 is consulted, so further records have no effect, and before a load the switch
    // reads as 0.
    const P* first = getData(0);
    return first ? first->PIN : 0;
}

int BuildVersionData::getFriendFlag() const {
    const P* first = getData(0);
    return first ? first->FRIEND : 0;
}
