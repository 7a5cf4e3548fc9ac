/*
 * Keeps the mission counters in step with play and reports when a raise may have cleared a
 * mission. The add methods all end in raise, which changes one counter and hands its new total to
 * UserMissionData. A counter is picked by category and item id, so one ice can raise the general
 * counter and then those of its cup, flavors and toppings. A counter that is not in the table is
 * never created here, so loadData has to come before the raises that should count.
 */
#include "data/UserMissionCountData.h"

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "data/UserIceData.h"
#include "data/UserMissionData.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_MISSION_COUNT_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 39;
constexpr int GENERAL_COUNTER = 0;

const M& recordMap() {
    static const M map(KEY_LIST,
                       {M::field<&P::RID>("RID"), M::field<&P::COUNT_CATEGORY>("COUNT_CATEGORY"),
                        M::field<&P::MISSION_GROUP>("MISSION_GROUP"),
                        M::field<&P::SPECIFIC_ITEM_ID>("SPECIFIC_ITEM_ID"), M::field<&P::COUNT>("COUNT")});
    return map;
}

}  // namespace

void UserMissionCountData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

// Ignores MISSION_GROUP; use getCountFromGroup where the group matters.
P* UserMissionCountData::getDataFromCategory(int category, int specific) const {
    return findRecord(
        m_list, [&](const P& r) { return r.COUNT_CATEGORY == category && r.SPECIFIC_ITEM_ID == specific; });
}

// A missing counter reads as 0, just like one that has not been raised yet.
int UserMissionCountData::getCountFromCategory(int category, int specific) const {
    const P* counter = getDataFromCategory(category, specific);
    return counter ? counter->COUNT : 0;
}

int UserMissionCountData::getCountFromGroup(int group, int category, int specific) const {
    const P* counter = findRecord(m_list, [&](const P& r) {
        return r.MISSION_GROUP == group && r.COUNT_CATEGORY == category && r.SPECIFIC_ITEM_ID == specific;
    });
    return counter ? counter->COUNT : 0;
}

// Raises an existing counter and asks whether a mission became clear with it.
bool UserMissionCountData::raise(int category, int specific, int n) {
    P* counter = getDataFromCategory(category, specific);
    if (!counter) return false;
    // The total is raised before the check compares it with CLEAR_COUNT: at 9 with n 1 it becomes
    // 10 and meets a condition of 10.
    counter->COUNT += n;
    return UserMissionData::getInstance()->checkMissionClear(category, counter->COUNT, specific);
}

bool UserMissionCountData::addCount(int category, int n) {
    return raise(category, GENERAL_COUNTER, n);
}

bool UserMissionCountData::addIceSpecificCount(int category, int n, const _USER_ICE_DATA_PARAM* ice) {
    if (!ice || ice->CUP_ID <= 0) return false;
    bool clear = raise(category, ice->CUP_ID, n);
    const UserIceData* showcase = UserIceData::getInstance();
    // The smaller of the two slot numbers bounds each loop below, so the index passes neither: 3
    // and 5 give 3.
    const int flavors = showcase->getFlavorSlotNum() < showcase->getFlavorSlotNumMax()
                            ? showcase->getFlavorSlotNum()
                            : showcase->getFlavorSlotNumMax();
    const int toppings = showcase->getToppingSlotNum() < showcase->getToppingSlotNumMax()
                             ? showcase->getToppingSlotNum()
                             : showcase->getToppingSlotNumMax();
    // raise stands to the left of || so that it runs for every slot, even once clear is true; the
    // other way round the remaining counters would be skipped. A null array skips its loop.
    for (int p = 0; ice->flavor && p < flavors; ++p)
        clear = raise(category, ice->flavor[p].FLAVOR_ID, n) || clear;
    for (int p = 0; ice->topping && p < toppings; ++p)
        clear = raise(category, ice->topping[p].TOPPING_ID, n) || clear;
    return clear;
}

bool UserMissionCountData::addWithItems(int general, int specific, int n, int slot) {
    if (addCount(general, n)) return true;
    return addIceSpecificCount(specific, n, UserIceData::getInstance()->getDataFromSlot(slot));
}

bool UserMissionCountData::addIceSellCount(int n, int slot) {
    return addWithItems(MISSION_COUNT_ICE_SELL, MISSION_COUNT_ICE_SELL_ITEM, n, slot);
}

// One category serves both steps; the counters are told apart by SPECIFIC_ITEM_ID.
bool UserMissionCountData::addIceCompleteCount(int n, int slot) {
    return addWithItems(MISSION_COUNT_ICE_COMPLETE, MISSION_COUNT_ICE_COMPLETE, n, slot);
}

void UserMissionCountData::getUserMissionCount() {
    sendPlayerRequest(API_GET_USER_MISSION_COUNT, nullptr, nullptr);
}
