/*
 * Sends a blend request and loads the blend's outcome from a reply into the table, two separate
 * steps joined only by the server's answer.
 */
#include "data/UserSynthResultData.h"

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "engine/base/PrintfText.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_SYNTH_RESULT_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 33;

// Each entry carries its own member pointer, so this order need not follow the struct's, where
// NAME stands last.
const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::ITEM_ID>("ITEM_ID"), M::field<&P::NAME>("NAME"),
                                  M::field<&P::CATEGORY_ID>("CATEGORY_ID"),
                                  M::field<&P::SUBCATEGORY_ID>("SUBCATEGORY_ID"), M::field<&P::NUM>("NUM")});
    return map;
}

}  // namespace

void UserSynthResultData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

// The count goes out as given, so a blend using three units must pass -3.
void UserSynthResultData::update(int item1, int type1, int category1, int item2, int type2, int category2,
                                 int count) {
    sendPlayerWhere(API_UPDATE_SYNTH_RESULT, engine::printfText("%d,%d,%d,%d,%d,%d,%d", item1, type1,
                                                                category1, item2, type2, category2, count));
}
