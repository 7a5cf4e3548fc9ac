/*
 * Builds the visited friend's showcase from slot counts held by FriendDetailData, so those must be
 * set before a reply is loaded here.
 */
#include "data/FriendIceData.h"

#include "data/FriendDetailData.h"

FriendIceData::FriendIceData() {
    setInstance(this);
    init();
}

void FriendIceData::loadIceData(ReceiveData* reply) {
    if (!reply) return;
    takeSlotCounts(*FriendDetailData::getInstance()->getSlotInfo());
    UserIceDataBase::loadIceData(reply);
}
