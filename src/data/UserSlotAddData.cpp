#include "data/UserSlotAddData.h"

#include "data/RecordMap.h"

namespace {

using P = _USER_SLOT_ADD_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 51;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::RID>("RID"), M::field<&P::SLOT_TYPE>("SLOT_TYPE"),
                                  M::field<&P::SLOT_NUM>("SLOT_NUM")});
    return map;
}

}  // namespace

void UserSlotAddData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}
