/*
 * Looks up the likes given by friend and kind, and builds the requests that give or ask about one
 * from a shared "rid,WORD" value. Sending changes neither these records nor the daily count.
 */
#include "data/UserGiveGoodData.h"

#include <cstdlib>

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "data/UserGoodCountData.h"
#include "engine/base/PrintfText.h"
#include "manager/GameManager.h"
#include "manager/Utility.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_GIVE_GOOD_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 71;

const M& recordMap() {
    static const M map(KEY_LIST,
                       {M::field<&P::FRIEND_RID>("FRIEND_RID"), M::field<&P::GOOD_TYPE>("GOOD_TYPE"),
                        M::field<&P::GOOL_FLAG>("GOOL_FLAG")});
    return map;
}

}  // namespace

void UserGiveGoodData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_USER_GIVE_GOOD_DATA_PARAM* UserGiveGoodData::getDataFromRID(int rid) const {
    return findRecordBy<&P::FRIEND_RID>(m_list, rid);
}

bool UserGiveGoodData::canGiveFromRID(int rid, int kind) const {
    // All three conditions must hold in one record. Without a record for this friend and kind the
    // answer is false, so the matching rows must be loaded before asking.
    return findRecord(m_list, [rid, kind](const P& r) {
               return r.FRIEND_RID == rid && r.GOOD_TYPE == kind && r.GOOL_FLAG == 0;
           }) != nullptr;
}

std::string UserGiveGoodData::goodValue(int rid, int kind) {
    const char* word = goodTypeWord(kind);
    // Kinds without a word stop here, before anything is allocated.
    if (!*word) return std::string();
    char* encoded = Utility::urlEncode(word);
    if (!encoded) return std::string();
    // For rid 12 and kind 1 this gives "12,ICE". The string holds its own copy, so the encoded
    // buffer can be freed right after.
    std::string value = engine::printfText("%d,%s", rid, encoded);
    std::free(encoded);
    return value;
}

void UserGiveGoodData::giveGood(int rid, int kind) {
    const std::string value = goodValue(rid, kind);
    // An empty value covers both an unknown kind and a failed encoding, and no request is sent for
    // either.
    if (value.empty()) return;
    sendPlayerRequest(API_GIVE_GOOD, value.c_str(), nullptr, GameManager::getInstance()->getBackupRID());
}

void UserGiveGoodData::getGiveGood(int rid, int kind) {
    const std::string value = goodValue(rid, kind);
    if (value.empty()) return;
    sendPlayerWhere(API_GET_GIVE_GOOD, value);
}
