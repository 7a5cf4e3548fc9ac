/*
 * Turns a draw reply into item records through one static key map, and sends the draw in its
 * normal or tutorial form. The update call changes no record itself; what was won arrives through
 * loadData.
 */
#include "data/UserGachaResultData.h"

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "engine/base/PrintfText.h"
#include "manager/GameManager.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_GACHA_RESULT_DATA_PARAM;
using M = RecordMap<P>;

// The draw reply comes with list 34 or 85; both hold these keys in this order.
constexpr int KEY_LIST = 34;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::ITEM_ID>("ITEM_ID"), M::field<&P::CATEGORY_ID>("CATEGORY_ID"),
                                  M::field<&P::SUBCATEGORY_ID>("SUBCATEGORY_ID"), M::field<&P::NUM>("NUM"),
                                  M::field<&P::WEIGHT>("WEIGHT"), M::field<&P::WIN_FLAG>("WIN_FLAG")});
    return map;
}

}  // namespace

void UserGachaResultData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

void UserGachaResultData::update(int gachaId) {
    // The step is read at the moment of the draw: step 59 selects the tutorial API, while 58 or 60
    // selects the normal one. The gacha id is sent the same way in both cases.
    const int api = GameManager::getInstance()->getTutorialStep() == GACHA_TUTORIAL_STEP
                        ? API_UPDATE_GACHA_RESULT_TUTORIAL
                        : API_UPDATE_GACHA_RESULT;
    sendPlayerWhere(api, engine::printfText("%d", gachaId));
}
