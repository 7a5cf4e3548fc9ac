/*
 * Loads the request rows and draws one at random by type and level. Each load also rebuilds a
 * weight sum and a row count per type, which the draws and getNumRequest read instead of walking
 * the list, so they hold only as long as the rows are unchanged after loading. A draw near a level
 * first finds the closest level at or below it, then draws among that level's rows.
 */
#include "data/RequestBoardMasterData.h"

#include <cstdlib>

#include "data/RecordMap.h"

namespace {

using P = _REQUEST_BOARD_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 68;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::ID>("ID"),
                                  M::field<&P::LV>("LV"),
                                  M::field<&P::WEIGHT>("WEIGHT"),
                                  M::field<&P::REQUEST_NAME>("REQUEST_NAME"),
                                  M::field<&P::REQUEST_1_ITEM_TYPE>("REQUEST_1_ITEM_TYPE"),
                                  M::field<&P::REQUEST_1_ITEM_ID>("REQUEST_1_ITEM_ID"),
                                  M::field<&P::REQUEST_1_NUM>("REQUEST_1_NUM"),
                                  M::field<&P::REQUEST_2_ITEM_TYPE>("REQUEST_2_ITEM_TYPE"),
                                  M::field<&P::REQUEST_2_ITEM_ID>("REQUEST_2_ITEM_ID"),
                                  M::field<&P::REQUEST_2_NUM>("REQUEST_2_NUM"),
                                  M::field<&P::REQUEST_3_ITEM_TYPE>("REQUEST_3_ITEM_TYPE"),
                                  M::field<&P::REQUEST_3_ITEM_ID>("REQUEST_3_ITEM_ID"),
                                  M::field<&P::REQUEST_3_NUM>("REQUEST_3_NUM"),
                                  M::field<&P::REQUEST_4_ITEM_TYPE>("REQUEST_4_ITEM_TYPE"),
                                  M::field<&P::REQUEST_4_ITEM_ID>("REQUEST_4_ITEM_ID"),
                                  M::field<&P::REQUEST_4_NUM>("REQUEST_4_NUM"),
                                  M::field<&P::EXP>("EXP"),
                                  M::field<&P::GOLD>("GOLD"),
                                  M::field<&P::TYPE_ID>("TYPE_ID"),
                                  M::field<&P::ITEM_ID>("ITEM_ID"),
                                  M::field<&P::ITEM_NUM>("ITEM_NUM"),
                                  M::field<&P::REQUEST_TYPE>("REQUEST_TYPE")});
    return map;
}

}  // namespace

void RequestBoardMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
    // The sums belong to the rows just replaced; without the reset a second load would add to the
    // old totals.
    for (int type = 0; type < REQUEST_TYPES; ++type)
        m_weightSum[type] = m_typeCount[type] = 0;
    for (const P* record : m_list) {
        // The type comes from the reply and indexes both arrays, so other types are left out here;
        // such rows stay in the table and getRequestFromId still finds them.
        if (!isCounted(record->REQUEST_TYPE)) continue;
        m_weightSum[record->REQUEST_TYPE] += record->WEIGHT;
        ++m_typeCount[record->REQUEST_TYPE];
    }
}

int RequestBoardMasterData::getNumRequest(int type) const {
    return isCounted(type) ? m_typeCount[type] : 0;
}

_REQUEST_BOARD_MASTER_DATA_PARAM* RequestBoardMasterData::getRequestFromId(int id) const {
    return findRecordBy<&P::ID>(m_list, id);
}

int RequestBoardMasterData::getNearLevelFromType(int type, int level) const {
    if (!isCounted(type)) return 0;
    int nearest = 0;
    // With rows at LV 1, 5 and 9, level 7 gives 5 and level 9 gives 9.
    for (const P* record : m_list)
        if (record->REQUEST_TYPE == type && record->LV <= level && record->LV > nearest) nearest = record->LV;
    return nearest;
}

_REQUEST_BOARD_MASTER_DATA_PARAM* RequestBoardMasterData::randomDataFromType(int type, int lv) const {
    // Also keeps the remainder below from dividing by zero when the type has no rows or no weight.
    if (!isCounted(type) || m_weightSum[type] <= 0) return nullptr;
    long r = lrand48() % m_weightSum[type];
    for (P* record : m_list) {
        if (record->REQUEST_TYPE != type || record->LV != lv) continue;
        // Each row takes its weight off r until r is used up. If the type's weights sum to 100 and
        // this level's rows hold 30 of it, r = 60 still leaves 30 after the last row, and the draw
        // gives null.
        r -= record->WEIGHT;
        if (r < 1) return record;
    }
    return nullptr;
}

_REQUEST_BOARD_MASTER_DATA_PARAM* RequestBoardMasterData::randomDataNearLevelFromType(int type,
                                                                                      int level) const {
    // When no row lies at or below level, the level passed on is 0, which matches only rows whose
    // LV is 0; callers must expect null.
    return randomDataFromType(type, getNearLevelFromType(type, level));
}
