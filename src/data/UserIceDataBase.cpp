/*
 * Manages a slot array of ices whose flavours and toppings hang off each record. Loading has a
 * fixed order: init sets the counts and the starting flag, loadIceData fills the slots, then
 * flavours and toppings are attached by ice id, and checkLoadIceData verifies that all steps ran.
 * Lookups by id and totals cover the slots in use, while access by slot covers the whole array.
 */
#include "data/UserIceDataBase.h"

#include <cstdlib>
#include <vector>

#include "data/FriendDetailData.h"
#include "data/PlayerRequest.h"
#include "data/UserData.h"
#include "engine/base/PrintfText.h"
#include "manager/GameManager.h"
#include "network/ServerAPI.h"

namespace {
int smaller(int a, int b) {
    return a < b ? a : b;
}
}  // namespace

UserIceDataBase::~UserIceDataBase() {
    clear();
}

void UserIceDataBase::init() {
    // While a backup id is set, the counts are those of the visited friend instead of the
    // player's.
    const _USER_SLOT_INFO* info = GameManager::getInstance()->isBackupRID()
                                      ? FriendDetailData::getInstance()->getSlotInfo()
                                      : UserData::getInstance()->getSlotInfo();
    // Without slot info nothing changes: the counts, the array and the load flags stay as they
    // were.
    if (!info) return;
    takeSlotCounts(*info);
    allocSlots(m_slotNumMax);
    m_loadFlags = LOAD_INIT;
}

void UserIceDataBase::takeSlotCounts(const _USER_SLOT_INFO& info) {
    m_slotNum = info.ICE_SLOT;
    m_slotNumMax = info.ICE_SLOT_MAX;
    m_flavorSlotNum = info.ICE_FLAVOR_SLOT;
    m_flavorSlotNumMax = info.ICE_FLAVOR_SLOT_MAX;
    m_toppingSlotNum = info.TOPPING_SLOT;
    m_toppingSlotNumMax = info.TOPPING_SLOT_MAX;
}

bool UserIceDataBase::allocSlots(int count) {
    // Runs before the count is checked, so a count of 0 or less still empties the old array.
    clear();
    if (count <= 0) return false;
    m_slots =
        static_cast<_USER_ICE_DATA_PARAM*>(std::calloc(static_cast<std::size_t>(count), sizeof(*m_slots)));
    m_slotCount = m_slots ? count : 0;
    return m_slots != nullptr;
}

void UserIceDataBase::setIceSlotNum(int n) {
    // A number above the maximum is ignored and the old one kept; the two setters below follow the
    // same rule.
    if (n <= m_slotNumMax) m_slotNum = n;
}

void UserIceDataBase::setFlavorSlotNum(int n) {
    if (n <= m_flavorSlotNumMax) m_flavorSlotNum = n;
}

void UserIceDataBase::setToppingSlotNum(int n) {
    if (n <= m_toppingSlotNumMax) m_toppingSlotNum = n;
}

_USER_ICE_DATA_PARAM* UserIceDataBase::getDataFromSlot(int n) const {
    return m_slots && n >= 0 && n < m_slotCount ? &m_slots[n] : nullptr;
}

_USER_ICE_DATA_PARAM* UserIceDataBase::getDataFromIceId(int id) const {
    for (int n = 0; n < slotsInUse(); ++n)
        if (m_slots[n].ID == id) return &m_slots[n];
    return nullptr;
}

int UserIceDataBase::getTotalIceNumber() const {
    int total = 0;
    for (int n = 0; n < slotsInUse(); ++n)
        total += m_slots[n].NUM;
    return total;
}

void UserIceDataBase::initIceParam() {
    for (int n = 0; n < m_slotCount; ++n)
        resetIceRecord(m_slots[n]);
}

void UserIceDataBase::clear() {
    // The records must be reset before the array is freed, while their flavour and topping
    // pointers can still be reached.
    initIceParam();
    std::free(m_slots);
    m_slots = nullptr;
    m_slotCount = 0;
}

void UserIceDataBase::loadIceData(ReceiveData* reply) {
    if (!reply) return;
    // The array length comes from the default slot info here, not from m_slotNumMax, so the bound
    // below is m_slotCount. Reallocating also ends record pointers from before the load.
    allocSlots(GameManager::getInstance()->getDefaultSlotInfo()->ICE_SLOT_MAX);
    for (int n = 0; n < reply->size(); ++n) {
        _USER_ICE_DATA_PARAM ice = {};
        const IcePlace place = fillIceRecord(ice, *reply->getParam(n));
        // Rows in another state or outside the array are skipped; a later row for the same slot
        // replaces the earlier one.
        if (place.state == ICE_STATE_SHOWCASE && place.slot >= 0 && place.slot < m_slotCount)
            m_slots[place.slot] = ice;
    }
    // The flags are added, not OR-ed, so loading the same part twice without init between gives a
    // sum that is no longer the expected one.
    m_loadFlags += LOAD_ICES;
}

void UserIceDataBase::loadIceFlavorData(ReceiveData* reply) {
    if (!m_slots || !reply) return;
    // Placements find their ice by id among the slots in use, which is why the ices must be loaded
    // first.
    loadIceFlavorPlacements(
        reply, [this](int id) { return getDataFromIceId(id); }, m_flavorSlotNumMax);
    m_loadFlags += LOAD_FLAVORS;
}

void UserIceDataBase::loadIceToppingData(ReceiveData* reply) {
    if (!m_slots || !reply) return;
    loadIceToppingPlacements(
        reply, [this](int id) { return getDataFromIceId(id); }, m_toppingSlotNumMax);
    m_loadFlags += LOAD_TOPPINGS;
}

bool UserIceDataBase::checkLoadIceData() {
    // Any sum other than the complete one, from a step left out or repeated, sends the game back
    // to the title and leaves the ices untouched.
    if (m_loadFlags != LOAD_COMPLETE) {
        GameManager::getInstance()->ChangeScene(nullptr, SCENE_TITLE, 0);
        return false;
    }
    std::vector<int> dropped;
    for (int n = 0; n < slotsInUse(); ++n) {
        _USER_ICE_DATA_PARAM& ice = m_slots[n];
        // An ice needs a flavour in its first position to stay; a flavour in a later position
        // alone does not keep it.
        if (ice.flavor && ice.flavor[0].ICE_ID != 0) continue;
        dropped.push_back(ice.ID);
        resetIceRecord(ice);
    }
    // The ids were noted before their records were reset, so the requests can go out once the
    // slots are settled.
    for (const int id : dropped)
        cancelIceData(id);
    m_loadFlags = LOAD_CHECKED;
    return true;
}

void UserIceDataBase::cancelIceData(int id) {
    sendPlayerUpdate(API_CANCEL_ICE_DATA, engine::printfText("%d", id));
}

void UserIceDataBase::saveIceFlavorData(int id) {
    const _USER_ICE_DATA_PARAM* ice = getDataFromIceId(id);
    // The number sent never exceeds the maximum, even if the slot info held a larger count in use:
    // 2 in use of 3 sends 2, 4 of 3 sends 3.
    if (ice && ice->flavor) sendIceFlavorSave(*ice, id, smaller(m_flavorSlotNum, m_flavorSlotNumMax));
}

void UserIceDataBase::saveIceToppingData(int id) {
    const _USER_ICE_DATA_PARAM* ice = getDataFromIceId(id);
    if (ice && ice->topping) sendIceToppingSave(*ice, id, smaller(m_toppingSlotNum, m_toppingSlotNumMax));
}
