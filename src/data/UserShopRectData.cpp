/*
 * Asks the server for one layout's rectangles, loads a reply into the table and looks pieces up by
 * texture and sub id.
 */
#include "data/UserShopRectData.h"

#include "data/RecordMap.h"
#include "data/TableRequest.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_SHOP_RECT_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 59;

// Built on the first call and shared by later loads.
const M& recordMap() {
    static const M map(
        KEY_LIST,
        {M::field<&P::LAYOUT_ID>("LAYOUT_ID"), M::field<&P::TEX_ID>("TEX_ID"), M::field<&P::SUB_ID>("SUB_ID"),
         M::field<&P::PRIORITY>("PRIORITY"), M::field<&P::SET_X>("SET_X"), M::field<&P::SET_Y>("SET_Y"),
         M::field<&P::CUT_X>("CUT_X"), M::field<&P::CUT_Y>("CUT_Y"), M::field<&P::WIDTH>("WIDTH"),
         M::field<&P::HEIGHT>("HEIGHT"), M::field<&P::ANGLE>("ANGLE")});
    return map;
}

}  // namespace

void UserShopRectData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

// LAYOUT_ID is not compared, so records of two layouts loaded together could not be told apart
// here.
_USER_SHOP_RECT_DATA_PARAM* UserShopRectData::getDataFromID(int tex, int sub) const {
    return findRecord(m_list, [&](const P& r) { return r.TEX_ID == tex && r.SUB_ID == sub; });
}

// Only sends the request; the table changes when loadData runs.
void UserShopRectData::getShopRect(int layout) {
    TableRequest::sendWhere(API_GET_SHOP_RECT, layout);
}
