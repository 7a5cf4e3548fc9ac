/*
 * Loads the roulette entries through a column map and finds them by id. GACHA_ID goes through a
 * reader function instead of a plain field, because the banner's file name is made from it in the
 * same step.
 */
#include "data/GachaMasterData.h"

#include <cstdio>

#include "data/RecordMap.h"

namespace {

using P = _GACHA_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 5;
constexpr const char* BANNER_FILE_FORMAT = "gacha_%05d.png";

// Id 42 gives "gacha_00042.png". Five digits is a minimum width, so id 123456 is written whole as
// "gacha_123456.png".
void readGachaId(P& record, int id) {
    record.GACHA_ID = id;
    std::snprintf(record.BANNER_FILE, sizeof(record.BANNER_FILE), BANNER_FILE_FORMAT, id);
}

const M& recordMap() {
    static const M map(KEY_LIST,
                       {M::readInt("GACHA_ID", &readGachaId), M::field<&P::GACHA_CATEGORY>("GACHA_CATEGORY"),
                        M::field<&P::GACHA_TYPE>("GACHA_TYPE"), M::field<&P::LEVEL>("LEVEL"),
                        M::field<&P::DISP_ORDER>("DISP_ORDER"), M::field<&P::NAME>("NAME"),
                        M::field<&P::DESCRIPTION>("DESCRIPTION"), M::field<&P::POINT_TYPE>("POINT_TYPE"),
                        M::field<&P::PRICE>("PRICE")});
    return map;
}

}  // namespace

void GachaMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_GACHA_MASTER_DATA_PARAM* GachaMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::GACHA_ID>(m_list, id);
}
