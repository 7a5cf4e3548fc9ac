/*
 * Fills, copies, frees and saves single ice records for the tables that hold them. A reply record
 * becomes an ice first; the flavour and topping replies then attach their placements through a
 * finder the caller supplies, so the ices have to be loaded before their placements. Flavours and
 * toppings share one loading and one saving template, which are handed the field map, the array
 * member or the list of saved fields. Placement arrays come from calloc and go back through
 * resetIceRecord. Their length is the caller's position maximum, which the record does not store.
 */
#include "data/UserIceDataParam.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "data/PlayerRequest.h"
#include "data/ReceiveSlot.h"
#include "data/RecordMap.h"
#include "engine/base/PrintfText.h"
#include "network/ServerAPI.h"

namespace {

constexpr int LIST_ICE = 30;
constexpr int LIST_FLAVOR = 31;
constexpr int LIST_TOPPING = 32;

// Built once, on first use. STATE and SLOT_NUM are left out because the record has no member for
// them; fillIceRecord reads them separately.
const RecordMap<_USER_ICE_DATA_PARAM>& iceFields() {
    using P = _USER_ICE_DATA_PARAM;
    using M = RecordMap<P>;
    static const M map(LIST_ICE, {M::field<&P::ID>("ID"), M::field<&P::NAME>("NAME"),
                                  M::field<&P::SUB_NAME>("SUB_NAME"), M::field<&P::NUM>("NUM"),
                                  M::field<&P::CUP_ID>("CUP_ID"), M::field<&P::DELICIOUS>("DELICIOUS"),
                                  M::field<&P::PRICE>("PRICE"), M::field<&P::EXP>("EXP")});
    return map;
}

const RecordMap<_USER_ICE_FLAVAR_DATA_PARAM>& flavorFields() {
    using P = _USER_ICE_FLAVAR_DATA_PARAM;
    using M = RecordMap<P>;
    static const M map(LIST_FLAVOR, {M::field<&P::ICE_ID>("ICE_ID"), M::field<&P::FLAVOR_ID>("FLAVOR_ID"),
                                     M::field<&P::ANGLE>("ANGLE"), M::field<&P::Z_ORDER>("Z_ORDER"),
                                     M::field<&P::X_POS>("X_POS"), M::field<&P::Y_POS>("Y_POS")});
    return map;
}

const RecordMap<_USER_ICE_TOPPING_DATA_PARAM>& toppingFields() {
    using P = _USER_ICE_TOPPING_DATA_PARAM;
    using M = RecordMap<P>;
    static const M map(LIST_TOPPING, {M::field<&P::ICE_ID>("ICE_ID"), M::field<&P::TOPPING_ID>("TOPPING_ID"),
                                      M::field<&P::POS>("POS"), M::field<&P::ANGLE>("ANGLE"),
                                      M::field<&P::Z_ORDER>("Z_ORDER"), M::field<&P::X_POS>("X_POS"),
                                      M::field<&P::Y_POS>("Y_POS")});
    return map;
}

// The zero fill matters: an item id of 0 marks an empty position, so a new array starts out empty.
// A count of 0 or less gives null, just as a failed allocation does, so a caller that must tell
// them apart has to look at the count.
template <class Placement>
Placement* newPlacements(int count) {
    return count > 0
               ? static_cast<Placement*>(std::calloc(static_cast<std::size_t>(count), sizeof(Placement)))
               : nullptr;
}

template <class Placement>
void loadPlacements(const ReceiveData* reply, const IceFinder& find, int maxPositions, int listNo,
                    const RecordMap<Placement>& fields, Placement* _USER_ICE_DATA_PARAM::*array) {
    const int positionSlot = receiveSlot(listNo, "SLOT_NUM");
    for (int n = 0; reply && n < reply->size(); ++n) {
        const _RECEIVE_DATA_PARAM& in = *reply->getParam(n);
        Placement placement = {};
        fields.fill(placement, in);
        const int position = receiveInt(in, positionSlot);
        // The array is maxPositions long, so this test keeps the write below inside it: with a
        // maximum of 8, SLOT_NUM 7 is taken and 8 is skipped. An array the ice already has must
        // have that same length.
        if (placement.ICE_ID <= 0 || position < 0 || position >= maxPositions) continue;
        _USER_ICE_DATA_PARAM* ice = find(placement.ICE_ID);
        if (!ice) continue;
        // Created at the first usable record, so an ice that receives none keeps its null pointer.
        // If two records name the same position, the later one stays.
        if (!(ice->*array)) ice->*array = newPlacements<Placement>(maxPositions);
        if (ice->*array) (ice->*array)[position] = placement;
    }
}

// "%d," of the id, then one "%d_" list per field of the non-empty positions, the position numbers last.
template <class Placement, std::size_t N>
void sendPlacementSave(int api, const Placement* placements, int id, int positions, int Placement::*itemId,
                       int Placement::*const (&lists)[N]) {
    // One string per saved field and a last one for the position numbers. They grow together, so
    // the same element in each string belongs to the same placement.
    std::string values[N + 1];
    for (int p = 0; placements && p < positions; ++p) {
        if (placements[p].*itemId == 0) continue;
        for (std::size_t k = 0; k < N; ++k)
            appendListElement(values[k], placements[p].*(lists[k]));
        appendListElement(values[N], p);
    }
    // For id 12 with items 5 and 7 at positions 0 and 2, the text starts with "12,5_7_," and ends
    // with "0_2_". With no filled position the lists are empty but their commas stay, so five
    // fields give "12" and six commas.
    std::string update = engine::printfText("%d,", id);
    for (std::size_t k = 0; k <= N; ++k) {
        if (k) update += ',';
        update += values[k];
    }
    sendPlayerUpdate(api, update);
}

}  // namespace

// The record must be zero-filled or own its arrays on entry, because the reset frees whatever its
// two pointers hold. Both arrays are null afterwards, until a placement reply or a copy creates
// them.
IcePlace fillIceRecord(_USER_ICE_DATA_PARAM& ice, const _RECEIVE_DATA_PARAM& in) {
    static const int stateSlot = receiveSlot(LIST_ICE, "STATE");
    static const int slotSlot = receiveSlot(LIST_ICE, "SLOT_NUM");
    resetIceRecord(ice);
    iceFields().fill(ice, in);
    return {receiveInt(in, stateSlot), receiveInt(in, slotSlot)};
}

// The arrays are freed before the fill wipes the only pointers to them. A second reset does no
// harm, since free ignores null.
void resetIceRecord(_USER_ICE_DATA_PARAM& ice) {
    std::free(ice.flavor);
    std::free(ice.topping);
    std::memset(&ice, 0, sizeof(ice));
}

bool allocIcePlacements(_USER_ICE_DATA_PARAM& ice, int flavorMax, int toppingMax) {
    if (!ice.flavor) ice.flavor = newPlacements<_USER_ICE_FLAVAR_DATA_PARAM>(flavorMax);
    if (!ice.topping) ice.topping = newPlacements<_USER_ICE_TOPPING_DATA_PARAM>(toppingMax);
    // A null array still counts as success when its maximum is 0 or less, because nothing was to
    // be allocated.
    return (ice.flavor || flavorMax <= 0) && (ice.topping || toppingMax <= 0);
}

// The working field is not copied. Copied placements keep the ICE_ID of their source, and
// positions of the target past the copied ones keep what they held.
void copyIceRecord(_USER_ICE_DATA_PARAM& to, const _USER_ICE_DATA_PARAM& from, bool withId, int flavorMax,
                   int toppingMax, int flavorPositions, int toppingPositions) {
    // Copying a record onto itself would hand memcpy overlapping memory, which it does not allow.
    if (&to == &from) return;
    if (withId) to.ID = from.ID;
    to.NUM = from.NUM;
    to.CUP_ID = from.CUP_ID;
    to.DELICIOUS = from.DELICIOUS;
    to.spare = from.spare;
    to.PRICE = from.PRICE;
    to.EXP = from.EXP;
    std::memcpy(to.NAME, from.NAME, sizeof(to.NAME));
    std::memcpy(to.SUB_NAME, from.SUB_NAME, sizeof(to.SUB_NAME));
    to.NAME[ICE_NAME_SIZE - 1] = to.SUB_NAME[ICE_NAME_SIZE - 1] = '\0';
    allocIcePlacements(to, flavorMax, toppingMax);
    // Clamped to the array length: 6 positions with a maximum of 4 copy 4, and 3 with a maximum of
    // 4 copy 3.
    const int flavors = flavorPositions < flavorMax ? flavorPositions : flavorMax;
    const int toppings = toppingPositions < toppingMax ? toppingPositions : toppingMax;
    if (to.flavor && from.flavor && flavors > 0)
        std::memcpy(to.flavor, from.flavor, sizeof(*to.flavor) * static_cast<std::size_t>(flavors));
    if (to.topping && from.topping && toppings > 0)
        std::memcpy(to.topping, from.topping, sizeof(*to.topping) * static_cast<std::size_t>(toppings));
}

void loadIceFlavorPlacements(const ReceiveData* reply, const IceFinder& find, int maxPositions) {
    loadPlacements(reply, find, maxPositions, LIST_FLAVOR, flavorFields(), &_USER_ICE_DATA_PARAM::flavor);
}

void loadIceToppingPlacements(const ReceiveData* reply, const IceFinder& find, int maxPositions) {
    loadPlacements(reply, find, maxPositions, LIST_TOPPING, toppingFields(), &_USER_ICE_DATA_PARAM::topping);
}

void sendIceFlavorSave(const _USER_ICE_DATA_PARAM& ice, int id, int positions) {
    using P = _USER_ICE_FLAVAR_DATA_PARAM;
    // The order here is the order of the lists in the message.
    static int P::*const lists[] = {&P::FLAVOR_ID, &P::ANGLE, &P::Z_ORDER, &P::X_POS, &P::Y_POS};
    sendPlacementSave(API_SAVE_ICE_FLAVOR_DATA, ice.flavor, id, positions, &P::FLAVOR_ID, lists);
}

void sendIceToppingSave(const _USER_ICE_DATA_PARAM& ice, int id, int positions) {
    using P = _USER_ICE_TOPPING_DATA_PARAM;
    static int P::*const lists[] = {&P::TOPPING_ID, &P::POS, &P::ANGLE, &P::Z_ORDER, &P::X_POS, &P::Y_POS};
    sendPlacementSave(API_SAVE_ICE_TOPPING_DATA, ice.topping, id, positions, &P::TOPPING_ID, lists);
}
