/*
 * Loads the level table and then derives its highest EXP from the loaded rows.
 */
#include "data/LevelUPEXPMasterData.h"

#include <algorithm>

#include "data/RecordMap.h"

namespace {

using P = _LEVELUP_EXP_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 7;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::LEVEL>("LEVEL"), M::field<&P::EXP>("EXP")});
    return map;
}

}  // namespace

void LevelUPEXPMasterData::loadData(ReceiveData* reply) {
    // Reset before the load, so that a table with lower values can bring the maximum down.
    m_maxExp = 0;
    recordMap().load(*this, reply);
    // Rows of 100, 450 and 300 give 450, whatever their order; an empty table leaves 0.
    for (const P* row : m_list)
        m_maxExp = std::max(m_maxExp, row->EXP);
}

_LEVELUP_EXP_MASTER_DATA_PARAM* LevelUPEXPMasterData::getDataFromLevel(int level) const {
    return findRecordBy<&P::LEVEL>(m_list, level);
}
