/*
 * Sorts one mixed reply into a list per slot type and a pair of boost settings. loadData reads
 * each row into a temporary, then picks its destination by TYPE: types 1 to 4 are copied into
 * their list, types 5 and 6 only update the boost factor and ticket price. The public getters pass
 * their type to fromLevel or fromSlotNo, which choose the list and search it.
 */
#include "data/SlotNumLevelMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _SLOTNUM_LEVEL_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 17;
constexpr float PERCENT = 100.0f;

const M& recordMap() {
    static const M map(
        KEY_LIST,
        {M::field<&P::LEVEL>("LEVEL"), M::field<&P::TYPE>("TYPE"), M::field<&P::SLOT_NUM>("SLOT_NUM"),
         M::field<&P::REQUIRE_GOLD>("REQUIRE_GOLD"), M::field<&P::REQUIRE_COIN>("REQUIRE_COIN")});
    return map;
}

}  // namespace

// The list stores its own copy, so the caller may pass a temporary row, as loadData does.
void SlotNumLevelMasterDataParam::addData(const P& source) {
    P* row = createParam();
    if (!row) return;
    *row = source;
    push(row);
}

_SLOTNUM_LEVEL_MASTER_DATA_PARAM* SlotNumLevelMasterDataParam::getDataFromLevel(int level) const {
    return findRecordBy<&P::LEVEL>(m_list, level);
}

_SLOTNUM_LEVEL_MASTER_DATA_PARAM* SlotNumLevelMasterDataParam::getDataFromSlotNo(int n) const {
    return findRecordBy<&P::SLOT_NUM>(m_list, n);
}

// An object constructed directly thus also becomes the one that getInstance returns.
SlotNumLevelMasterData::SlotNumLevelMasterData() {
    setInstance(this);
}

SlotNumLevelMasterData::~SlotNumLevelMasterData() {
    clear();
}

// Pointers are reset to null because the lookups and loadData take null to mean that a type has no
// rows. Rows handed out earlier are gone after this. The boost values are left as they are.
void SlotNumLevelMasterData::clear() {
    for (SlotNumLevelMasterDataParam*& list : m_lists) {
        delete list;
        list = nullptr;
    }
}

void SlotNumLevelMasterData::loadData(ReceiveData* reply) {
    clear();
    // A null reply is handled in the loop condition and loads like an empty one.
    for (int i = 0; reply && i < reply->size(); ++i) {
        // The row starts zeroed, and a TYPE that stays 0 matches no branch below, so such a row is
        // dropped.
        P row = {};
        recordMap().fill(row, *reply, i);
        if (row.TYPE >= TYPE_FLAVOR_SLOT && row.TYPE <= TYPE_ICE_FLAVOR_SLOT) {
            // Type 1 maps to index 0 and type 4 to index 3. The reference lets the list be created
            // in place when the type's first row arrives.
            SlotNumLevelMasterDataParam*& list = m_lists[row.TYPE - TYPE_FLAVOR_SLOT];
            if (!list) list = new SlotNumLevelMasterDataParam();
            list->addData(row);
        } else if (row.TYPE == TYPE_CREATE_UP) {
            // Boost rows carry a percentage in SLOT_NUM: 150 becomes the factor 1.5. The ticket
            // price comes from REQUIRE_COIN.
            m_createIncreasePercent = static_cast<float>(row.SLOT_NUM) / PERCENT;
            m_createIncreaseTicket = row.REQUIRE_COIN;
        } else if (row.TYPE == TYPE_POPULARITY_UP) {
            m_popularityIncreasePercent = static_cast<float>(row.SLOT_NUM) / PERCENT;
            m_popularityIncreaseTicket = row.REQUIRE_COIN;
        }
    }
}

// The type must be one of the four slot types, since it is used as an index without a check; the
// boost types have no list.
_SLOTNUM_LEVEL_MASTER_DATA_PARAM* SlotNumLevelMasterData::fromLevel(int type, int level) const {
    const SlotNumLevelMasterDataParam* list = m_lists[type - TYPE_FLAVOR_SLOT];
    return list ? list->getDataFromLevel(level) : nullptr;
}

_SLOTNUM_LEVEL_MASTER_DATA_PARAM* SlotNumLevelMasterData::fromSlotNo(int type, int n) const {
    const SlotNumLevelMasterDataParam* list = m_lists[type - TYPE_FLAVOR_SLOT];
    return list ? list->getDataFromSlotNo(n) : nullptr;
}

_SLOTNUM_LEVEL_MASTER_DATA_PARAM* SlotNumLevelMasterData::getFlavarSlotData(int level) const {
    return fromLevel(TYPE_FLAVOR_SLOT, level);
}
_SLOTNUM_LEVEL_MASTER_DATA_PARAM* SlotNumLevelMasterData::getIceSlotData(int level) const {
    return fromLevel(TYPE_ICE_SLOT, level);
}
_SLOTNUM_LEVEL_MASTER_DATA_PARAM* SlotNumLevelMasterData::getToppingSlotData(int level) const {
    return fromLevel(TYPE_TOPPING_SLOT, level);
}
_SLOTNUM_LEVEL_MASTER_DATA_PARAM* SlotNumLevelMasterData::getIceFlavorSlotData(int level) const {
    return fromLevel(TYPE_ICE_FLAVOR_SLOT, level);
}
_SLOTNUM_LEVEL_MASTER_DATA_PARAM* SlotNumLevelMasterData::getFlavarSlotDataFromSlotNo(int n) const {
    return fromSlotNo(TYPE_FLAVOR_SLOT, n);
}
_SLOTNUM_LEVEL_MASTER_DATA_PARAM* SlotNumLevelMasterData::getIceSlotDataFromSlotNo(int n) const {
    return fromSlotNo(TYPE_ICE_SLOT, n);
}
_SLOTNUM_LEVEL_MASTER_DATA_PARAM* SlotNumLevelMasterData::getToppingSlotDataFromSlotNo(int n) const {
    return fromSlotNo(TYPE_TOPPING_SLOT, n);
}
_SLOTNUM_LEVEL_MASTER_DATA_PARAM* SlotNumLevelMasterData::getIceFlavorSlotDataFromSlotNo(int n) const {
    return fromSlotNo(TYPE_ICE_FLAVOR_SLOT, n);
}
