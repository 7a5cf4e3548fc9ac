/*
 * Fills the present box from a reply and formats the requests that take or send presents as
 * comma-separated text. loadData changes only the table and getResult only m_check, so the two
 * replies do not disturb each other. Sending a request changes neither.
 */
#include "data/UserPresentGetData.h"

#include <algorithm>

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "data/UserData.h"
#include "engine/base/PrintfText.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_PRESENT_GET_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 43;

const M& recordMap() {
    static const M map(KEY_LIST,
                       {M::field<&P::PRESENT_ID>("PRESENT_ID"), M::field<&P::PRESENT_TYPE>("PRESENT_TYPE"),
                        M::field<&P::RID>("RID"), M::field<&P::TYPE_ID>("TYPE_ID"),
                        M::field<&P::CATEGORY_ID>("CATEGORY_ID"), M::field<&P::ITEM_ID>("ITEM_ID"),
                        M::field<&P::NUM>("NUM"), M::field<&P::GOLD>("GOLD"), M::field<&P::NAME>("NAME")});
    return map;
}

}  // namespace

void UserPresentGetData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
    // stable_partition keeps the remaining presents in order and every pointer intact, so the tail
    // can be released before it is erased. remove_if would leave unspecified pointers there, and
    // records could leak or be released twice.
    const auto empty =
        std::stable_partition(m_list.begin(), m_list.end(), [](P* r) { return r->PRESENT_ID != 0; });
    std::for_each(empty, m_list.end(), [this](P* r) { releaseRecord(r); });
    m_list.erase(empty, m_list.end());
}

void UserPresentGetData::getResult(ReceiveData* reply) {
    const _RECEIVE_DATA_PARAM* first = reply ? reply->getParam(0) : nullptr;
    // Without a first record m_check keeps its previous value.
    if (first) m_check = first->value[0];
}

void UserPresentGetData::getPresent(int id) {
    sendPlayerWhere(API_GET_PRESENT, engine::printfText("%d", id));
}

void UserPresentGetData::getPresentAll() {
    sendPlayerRequest(API_GET_PRESENT_ALL, nullptr, nullptr);
}

void UserPresentGetData::sendFriendPresent(int rid, int a, int b, int c, int d) {
    // The fields go by position: rid, owner name, then the four numbers.
    sendPlayerUpdate(
        API_SEND_FRIEND_PRESENT,
        engine::printfText("%d,%s,%d,%d,%d,%d", rid, UserData::getInstance()->getOwnerName(), a, b, c, d));
}

void UserPresentGetData::sendRandomPresent(int a, int b, int c, int d) {
    sendPlayerUpdate(
        API_SEND_RANDOM_PRESENT,
        engine::printfText("%s,%d,%d,%d,%d", UserData::getInstance()->getOwnerName(), a, b, c, d));
}
