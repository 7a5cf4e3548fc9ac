/*
 * Keeps the ices in stock as a list of records and sends the updates that save them. loadIceData
 * rebuilds the list and must run before the flavour and topping loaders, which look up their ice
 * in it by id; checkLoadIceData comes after the flavour reply, as it judges ices by their flavour
 * array. Arrays are allocated at the position maxima, while copies and saves cover just the
 * positions in use. Each record owns its two arrays, so they are freed before the record is
 * released.
 */
#include "data/UserIceStockData.h"

#include "data/PlayerRequest.h"
#include "data/UserData.h"
#include "data/UserIceData.h"
#include "engine/base/PrintfText.h"
#include "network/ServerAPI.h"

namespace {
constexpr int SAVE_ICE_NEW_ID = -1;
}  // namespace

UserIceStockData::UserIceStockData() {
    init();
}

UserIceStockData::~UserIceStockData() {
    clear();
}

void UserIceStockData::init() {
    const _USER_SLOT_INFO* info = UserData::getInstance()->getSlotInfo();
    m_flavorSlotNum = info->ICE_FLAVOR_SLOT;
    m_flavorSlotNumMax = info->ICE_FLAVOR_SLOT_MAX;
    m_toppingSlotNum = info->TOPPING_SLOT;
    m_toppingSlotNumMax = info->TOPPING_SLOT_MAX;
}

void UserIceStockData::setFlavorSlotNum(int n) {
    if (n <= m_flavorSlotNumMax) m_flavorSlotNum = n;
}

void UserIceStockData::setToppingSlotNum(int n) {
    if (n <= m_toppingSlotNumMax) m_toppingSlotNum = n;
}

// The smaller of the two counts, so that loops over the positions stay inside arrays allocated at
// the maximum.
int UserIceStockData::flavorPositions() const {
    return m_flavorSlotNum < m_flavorSlotNumMax ? m_flavorSlotNum : m_flavorSlotNumMax;
}

int UserIceStockData::toppingPositions() const {
    return m_toppingSlotNum < m_toppingSlotNumMax ? m_toppingSlotNum : m_toppingSlotNumMax;
}

// The arrays go first, while the list still leads to their records.
void UserIceStockData::clear() {
    for (_USER_ICE_DATA_PARAM* ice : m_list)
        resetIceRecord(*ice);
    iceBaseData::clear();
}

void UserIceStockData::loadIceData(ReceiveData* reply) {
    if (!reply) return;
    clear();
    for (int n = 0; n < reply->size(); ++n) {
        _USER_ICE_DATA_PARAM ice = {};
        // Ices in another state, such as those on sale, are left out of the stock. The local
        // record has no arrays yet, so skipping it leaks nothing and the plain copy below shares
        // no pointer.
        if (fillIceRecord(ice, *reply->getParam(n)).state != ICE_STATE_STOCK) continue;
        _USER_ICE_DATA_PARAM* record = createParam();
        if (!record) continue;
        *record = ice;
        push(record);
    }
}

void UserIceStockData::loadIceFlavorData(ReceiveData* reply) {
    loadIceFlavorPlacements(
        reply, [this](int id) { return getDataFromId(id); }, m_flavorSlotNumMax);
}

void UserIceStockData::loadIceToppingData(ReceiveData* reply) {
    loadIceToppingPlacements(
        reply, [this](int id) { return getDataFromId(id); }, m_toppingSlotNumMax);
}

_USER_ICE_DATA_PARAM* UserIceStockData::getDataFromId(int id) const {
    const int n = getIndexFromId(id);
    return n >= 0 ? m_list[static_cast<std::size_t>(n)] : nullptr;
}

// A linear search that gives the first match, or -1 when the id is not in stock.
int UserIceStockData::getIndexFromId(int id) const {
    for (std::size_t n = 0; n < m_list.size(); ++n)
        if (m_list[n]->ID == id) return static_cast<int>(n);
    return -1;
}

// Adds up the NUM of the records rather than counting them: two records with 10 and 5 give 15.
int UserIceStockData::getTotalIceNumber() const {
    int total = 0;
    for (const _USER_ICE_DATA_PARAM* ice : m_list)
        total += ice->NUM;
    return total;
}

void UserIceStockData::addIceData(const _USER_ICE_DATA_PARAM* src) {
    if (!src) return;
    _USER_ICE_DATA_PARAM* record = createParam();
    if (!record) return;
    // The new record gets arrays of its own, so the source stays the caller's to free. Its id is
    // copied without a check for one already in stock.
    copyIceRecord(*record, *src, true, m_flavorSlotNumMax, m_toppingSlotNumMax, m_flavorSlotNum,
                  m_toppingSlotNum);
    push(record);
}

void UserIceStockData::setIceData(int id, const _USER_ICE_DATA_PARAM* src) {
    _USER_ICE_DATA_PARAM* ice = getDataFromId(id);
    if (!ice || !src) return;
    copyIceRecord(*ice, *src, false, m_flavorSlotNumMax, m_toppingSlotNumMax, m_flavorSlotNum,
                  m_toppingSlotNum);
}

void UserIceStockData::removeStockFromIndex(int n) {
    _USER_ICE_DATA_PARAM* ice = getData(n);
    if (!ice) return;
    // Arrays, then record, then list entry. Later ices move down one index, so indexes held by a
    // caller go stale.
    resetIceRecord(*ice);
    releaseRecord(ice);
    m_list.erase(m_list.begin() + n);
}

void UserIceStockData::removeStockFromId(int id) {
    removeStockFromIndex(getIndexFromId(id));
}

void UserIceStockData::checkLoadIceData() {
    // Runs backwards because a removal shifts the entries behind it, which have already been
    // checked.
    for (int n = size() - 1; n >= 0; --n) {
        const _USER_ICE_DATA_PARAM* ice = getData(n);
        // Only flavour position 0 is looked at. Loaded placements have an ICE_ID above 0, so 0
        // there means that none arrived for it.
        if (ice->flavor && ice->flavor[0].ICE_ID != 0) continue;
        // Must come before the removal, which releases the record that ice points to.
        UserIceData::getInstance()->cancelIceData(ice->ID);
        removeStockFromIndex(n);
    }
}

void UserIceStockData::saveIceDataFromParam(const _USER_ICE_DATA_PARAM* ice, int state) {
    if (!ice) return;
    // The id sent is the constant -1, whatever ID the record holds; state goes last.
    sendPlayerUpdate(
        API_SAVE_ICE_DATA,
        engine::printfText("%s,%s,%d,%d,%d,%d,%d,%d,%d,%d", ice->NAME, ice->SUB_NAME, SAVE_ICE_NEW_ID,
                           ice->NUM, ice->CUP_ID, ice->DELICIOUS, ice->spare, ice->PRICE, ice->EXP, state));
}

void UserIceStockData::saveIceFlavorData(int id) {
    _USER_ICE_DATA_PARAM* ice = getDataFromId(id);
    if (!ice || !ice->flavor) return;
    // Placements copied from another record may still carry its ICE_ID, so the filled ones are
    // given this ice's id before sending.
    for (int p = 0; p < flavorPositions(); ++p)
        if (ice->flavor[p].FLAVOR_ID != 0) ice->flavor[p].ICE_ID = id;
    sendIceFlavorSave(*ice, id, flavorPositions());
}

void UserIceStockData::saveIceToppingData(int id) {
    _USER_ICE_DATA_PARAM* ice = getDataFromId(id);
    if (!ice || !ice->topping) return;
    for (int p = 0; p < toppingPositions(); ++p)
        if (ice->topping[p].TOPPING_ID != 0) ice->topping[p].ICE_ID = id;
    sendIceToppingSave(*ice, id, toppingPositions());
}
