/*
 * Loads the shop layouts and derives extra fields on the way in. Most columns are copied straight
 * to a field, but MORVEL_ID and LAYOUT_DATA pass through reader functions that each fill two
 * fields from one column, so MORVEL_NUM and CHAIR_NUM have no key of their own.
 */
#include "data/ShopTemplateMasterData.h"

#include <cstring>
#include <string_view>

#include "data/RecordMap.h"
#include "data/RecordText.h"

namespace {

using P = _SHOP_TEMPLATE_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 16;
constexpr std::size_t CHAIR_TEXT_LIMIT = 2047;
constexpr std::size_t PLAIN_TILE_CODE_LENGTH = 5;
constexpr char CHAIR_LETTER = 'C';

// 10203 is unpacked to id 102 and count 3, while 9999 lies below the packing limit and stays id
// 9999 with count 0.
void readMorvelId(P& record, int value) {
    const bool packed = value >= ShopTemplateMasterData::MORVEL_PACKED_FROM;
    record.MORVEL_ID = packed ? value / ShopTemplateMasterData::MORVEL_PACK : value;
    record.MORVEL_NUM = packed ? value % ShopTemplateMasterData::MORVEL_PACK : 0;
}

void readLayoutData(P& record, const char* text) {
    std::snprintf(record.LAYOUT_DATA, sizeof(record.LAYOUT_DATA), "%s", text);
    record.CHAIR_NUM = ShopTemplateMasterData::parseChairNum(text);
}

const M& recordMap() {
    static const M map(
        KEY_LIST,
        {M::field<&P::LAYOUT_ID>("LAYOUT_ID"), M::field<&P::SIZE_ID>("SIZE_ID"), M::field<&P::BG_ID>("BG_ID"),
         M::readInt("MORVEL_ID", &readMorvelId), M::field<&P::ORDER_NUM>("ORDER_NUM"),
         M::field<&P::NAME>("NAME"), M::field<&P::LEVEL>("LEVEL"), M::field<&P::LABOR_NUM>("LABOR_NUM"),
         M::readText("LAYOUT_DATA", &readLayoutData), M::field<&P::EDIT_FLAG>("EDIT_FLAG"),
         M::field<&P::GOLD_PRICE>("GOLD_PRICE"), M::field<&P::COIN_PRICE>("COIN_PRICE"),
         M::field<&P::POINT_TYPE>("POINT_TYPE"), M::field<&P::NEW_FLAG>("NEW_FLAG")});
    return map;
}

}  // namespace

void ShopTemplateMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_SHOP_TEMPLATE_MASTER_DATA_PARAM* ShopTemplateMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::LAYOUT_ID>(m_list, id);
}

int ShopTemplateMasterData::parseChairNum(const char* text) {
    if (!text) return 0;
    // The limit equals what LAYOUT_DATA can hold besides its terminator, so chairs are counted
    // only in the part of the text that the record keeps.
    const auto pieces = RecordText::split(std::string_view(text, strnlen(text, CHAIR_TEXT_LIMIT)));
    int chairs = 0;
    for (std::size_t i = 1; i < pieces.size(); ++i)
        if (pieces[i].size() > PLAIN_TILE_CODE_LENGTH &&
            pieces[i].find(CHAIR_LETTER) != std::string_view::npos)
            ++chairs;
    return chairs;
}
