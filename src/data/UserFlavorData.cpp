/*
 * Keeps the flavour slots in one zeroed array indexed by the server's SLOT_NUM, and builds the
 * batch requests from it. The slot counts come from UserData, so its slot info must be filled
 * before init or loadData runs. The array's length and the number of slots in use are separate:
 * loading fills up to the length, while lookups also stop at the slots in use. Requests send the
 * record as it stands and do not wait for a reply to change it.
 */
#include "data/UserFlavorData.h"

#include <cstdlib>
#include <cstring>

#include "data/PlayerRequest.h"
#include "data/ReceiveSlot.h"
#include "data/RecordMap.h"
#include "data/UserData.h"
#include "engine/base/Clock.h"
#include "engine/base/PrintfText.h"
#include "engine/label/TextMetrics.h"
#include "manager/GameManager.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_FLAVOR_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 29;

const M& recordMap() {
    static const M map(
        KEY_LIST,
        {M::field<&P::ICE_RECIPE_ID>("ICE_RECIPE_ID"), M::field<&P::NAME>("NAME"), M::field<&P::NUM>("NUM"),
         M::field<&P::RECIPE_NO>("RECIPE_NO"), M::field<&P::TIME_SAVE_NUM>("TIME_SAVE_NUM"),
         M::field<&P::TIME_SAVE_TIME>("TIME_SAVE_TIME"),
         M::field<&P::TIME_SAVE_UPDATE_DATE>("TIME_SAVE_UPDATE_DATE"),
         M::field<&P::CREATE_DATE>("CREATE_DATE"), M::field<&P::COMPLETION_DATE>("COMPLETION_DATE")});
    return map;
}

}  // namespace

void setFlavorName(_USER_FLAVOR_DATA_PARAM* record, const char* name) {
    if (!record || !name) return;
    // One of the 256 bytes is held back, so the terminator written below stays inside NAME even
    // for a longer name.
    const std::size_t length = engine::cutLength(name, sizeof record->NAME - 1);
    std::memcpy(record->NAME, name, length);
    record->NAME[length] = '\0';
}

UserFlavorData::UserFlavorData() {
    setInstance(this);
    init();
}

UserFlavorData::~UserFlavorData() {
    clear();
}

void UserFlavorData::init() {
    const _USER_SLOT_INFO* info = UserData::getInstance()->getSlotInfo();
    m_slotNum = info->FLAVOR_SLOT;
    m_slotNumMax = info->FLAVOR_SLOT_MAX;
    allocSlots(m_slotNumMax);
}

// Drops the old array first, so record pointers handed out earlier are no longer valid. The memory
// comes zeroed, which makes every new slot an empty one with ICE_RECIPE_ID 0. With a count of 0 or
// less, or without memory, the length stays 0 and lookups return null.
bool UserFlavorData::allocSlots(int count) {
    clear();
    if (count <= 0) return false;
    m_slots = static_cast<P*>(std::calloc(static_cast<std::size_t>(count), sizeof(P)));
    m_slotCount = m_slots ? count : 0;
    return m_slots != nullptr;
}

void UserFlavorData::setSlotNum(int n) {
    // A number above the maximum is ignored, not clamped: with a maximum of 8, setting 9 keeps the
    // old number.
    if (n <= m_slotNumMax) m_slotNum = n;
}

P* UserFlavorData::getDataFromSlotNum(int n) const {
    // Both bounds are needed because the slots in use can change without the array. With 3 in use
    // in an array of 8, n = 2 gives a record and n = 3 gives null.
    return m_slots && n >= 0 && n < m_slotNum && n < m_slotCount ? &m_slots[n] : nullptr;
}

void UserFlavorData::cleanFlavorSlot(int n) {
    if (P* slot = getDataFromSlotNum(n)) *slot = P{};
}

void UserFlavorData::clear() {
    std::free(m_slots);
    m_slots = nullptr;
    m_slotCount = 0;
}

void UserFlavorData::loadData(ReceiveData* reply) {
    if (!reply) return;
    allocSlots(UserData::getInstance()->getSlotInfo()->FLAVOR_SLOT_MAX);
    // SLOT_NUM is no field of the record but the array index, so it is read apart from the map.
    // Its place in the list is looked up once, at the first load.
    static const int positionSlot = receiveSlot(KEY_LIST, "SLOT_NUM");
    const std::time_t now = engine::Clock::seconds();
    for (int n = 0; n < reply->size(); ++n) {
        const _RECEIVE_DATA_PARAM& in = *reply->getParam(n);
        const int position = receiveInt(in, positionSlot);
        if (position < 0 || position >= m_slotCount) continue;
        P& slot = m_slots[position];
        // Emptying the slot first clears stir and whatever an earlier row for the same position
        // left, so the last row wins.
        slot = P{};
        recordMap().fill(slot, in);
        // Decided once per load: for a COMPLETION_DATE of 1000, a clock at 1000 gives true and one
        // at 999 gives false.
        slot.complete = now >= slot.COMPLETION_DATE;
    }
}

void UserFlavorData::saveFlavor(int slot, int count) {
    const P* record = getDataFromSlotNum(slot);
    if (!record) return;
    sendPlayerUpdate(API_SAVE_FLAVOR,
                     engine::printfText("%d,%d,%s,%d,%ld,%ld", record->ICE_RECIPE_ID, slot, record->NAME,
                                        count, static_cast<long>(record->CREATE_DATE),
                                        static_cast<long>(record->COMPLETION_DATE)));
}

void UserFlavorData::saveTimeSaving(int slot, int, int stirCount) {
    P* record = getDataFromSlotNum(slot);
    if (!record) return;
    const std::time_t now = engine::Clock::seconds();
    // One clock reading goes into both the record and the request, so the two hold the same
    // moment.
    record->TIME_SAVE_UPDATE_DATE = static_cast<int>(now);
    sendPlayerRequest(API_SAVE_TIME_SAVING,
                      engine::printfText("%d,%d,%lu,%d", record->TIME_SAVE_NUM, record->TIME_SAVE_TIME,
                                         static_cast<unsigned long>(now), stirCount)
                          .c_str(),
                      engine::printfText("%d", slot).c_str());
}

void UserFlavorData::saveFlavorComp(int slot, int tickets) {
    const int api = GameManager::getInstance()->getTutorialStep() == TUTORIAL_STEP_FLAVOR_COMP
                        ? API_SAVE_FLAVOR_COMP_TUTORIAL
                        : API_SAVE_FLAVOR_COMP;
    // The slot and tickets go out as given; the record is neither read nor marked complete here.
    sendPlayerUpdate(api, engine::printfText("%d,%d", slot, tickets));
}

void UserFlavorData::saveFlavorGet(int slot) {
    const P* record = getDataFromSlotNum(slot);
    if (!record) return;
    sendPlayerUpdate(API_SAVE_FLAVOR_GET, engine::printfText("%d,%d", slot, record->ICE_RECIPE_ID));
}

void UserFlavorData::saveFlavorDelete(int slot) {
    sendPlayerUpdate(API_SAVE_FLAVOR_DELETE, engine::printfText("%d", slot));
}
