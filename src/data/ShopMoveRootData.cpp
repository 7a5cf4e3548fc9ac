/*
 * Requests a layout's walking routes and loads them in a form that can be walked without a count.
 * Each route's text becomes integers followed by two end marks, and loadData closes the list with
 * a marked record.
 */
#include "data/ShopMoveRootData.h"

#include <algorithm>

#include "data/RecordMap.h"
#include "data/RecordText.h"
#include "data/TableRequest.h"
#include "network/ServerAPI.h"

namespace {

using P = _SHOP_MOVE_ROOT_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 63;

// Values beyond the record's room are dropped, so the end marks always fit.
void readRootData(P& record, const char* text) {
    const auto pieces = RecordText::split(text);
    // ROOT_DATA has 62 places and at most 60 take values, so a full route has its end marks at
    // indexes 60 and 61.
    const std::size_t count = std::min<std::size_t>(pieces.size(), SHOP_MOVE_ROOT_VALUES);
    for (std::size_t i = 0; i < count; ++i)
        record.ROOT_DATA[i] = RecordText::toInt(pieces[i]);
    record.ROOT_DATA[count] = SHOP_MOVE_ROOT_END;
    record.ROOT_DATA[count + 1] = SHOP_MOVE_ROOT_END;
}

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::LAYOUT_ID>("LAYOUT_ID"), M::field<&P::TYPE>("TYPE"),
                                  M::readText("ROOT_DATA", &readRootData)});
    return map;
}

}  // namespace

void ShopMoveRootData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
    // This must follow the load so that the marker comes last. It is a list entry like the routes,
    // so code that walks the list has to stop at its LAYOUT_ID.
    P* end = createParam();
    if (!end) return;
    end->LAYOUT_ID = SHOP_MOVE_ROOT_END;
    push(end);
}

void ShopMoveRootData::getShopRoot(int layout) {
    TableRequest::sendWhere(API_GET_SHOP_ROOT, layout);
}
