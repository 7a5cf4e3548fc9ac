/*
 * Loads the bought slot counts from a reply and merges them into a slot info that the caller
 * supplies and keeps.
 */
#include "data/UserSlotAddData.h"

#include <algorithm>
#include <iterator>

#include "data/RecordMap.h"
#include "data/UserData.h"

namespace {

using P = _USER_SLOT_ADD_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 51;

// The counts of slot types 1 to 4 in their order.
int _USER_SLOT_INFO::*const SLOT_COUNTS[] = {&_USER_SLOT_INFO::FLAVOR_SLOT, &_USER_SLOT_INFO::ICE_SLOT,
                                             &_USER_SLOT_INFO::TOPPING_SLOT,
                                             &_USER_SLOT_INFO::ICE_FLAVOR_SLOT};
constexpr int FIRST_SLOT_TYPE = 1;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::RID>("RID"), M::field<&P::SLOT_TYPE>("SLOT_TYPE"),
                                  M::field<&P::SLOT_NUM>("SLOT_NUM")});
    return map;
}

}  // namespace

void UserSlotAddData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

void UserSlotAddData::setAddSlotInfo(_USER_SLOT_INFO* info) const {
    if (!info) return;
    // Counts are totals, not increments: several records of one type leave the largest. A count of
    // 4 with records 6 and 5 becomes 6.
    for (const P* added : m_list) {
        // Type 1 gives index 0 and type 4 index 3; types such as 0 or 5 are skipped.
        const int index = added->SLOT_TYPE - FIRST_SLOT_TYPE;
        if (index < 0 || index >= static_cast<int>(std::size(SLOT_COUNTS))) continue;
        int& count = info->*SLOT_COUNTS[index];
        count = std::max(count, added->SLOT_NUM);
    }
}
