/*
 * Loads decoration groups through a static map that ties the GROUP_ID key of list 66 to the
 * record's field, finds them by that id, and sends the list and purchase requests. Buying adds no
 * record here; loadData brings records in.
 */
#include "data/UserDecoGroupData.h"

#include "data/RecordMap.h"
#include "data/TableRequest.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_DECO_GROUP_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 66;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::GROUP_ID>("GROUP_ID")});
    return map;
}

}  // namespace

void UserDecoGroupData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_USER_DECO_GROUP_DATA_PARAM* UserDecoGroupData::getDataFromDecoGroupID(int group) const {
    return findRecordBy<&P::GROUP_ID>(m_list, group);
}

void UserDecoGroupData::getDecoGroup() {
    TableRequest::send(API_GET_DECO_GROUP);
}

void UserDecoGroupData::buyDecoGroup(int group) {
    TableRequest::sendUpdate(API_BUY_DECO_GROUP, group);
}
