// One ice cream as the showcase and the stock hold it, with its flavour and topping placements, and what
// both tables do with it alike: fill it from a reply, copy it, free it, send its placement saves.
#pragma once

#include <functional>

#include "network/ReceiveData.h"

constexpr int ICE_NAME_SIZE = 256;
// Reply STATE of an ice: in stock, or on sale in a showcase slot.
constexpr int ICE_STATE_STOCK = 0;
constexpr int ICE_STATE_SHOWCASE = 1;

struct _USER_ICE_FLAVAR_DATA_PARAM {
    int ICE_ID;
    int FLAVOR_ID;  // 0: an empty position
    int ANGLE;
    int Z_ORDER;
    int X_POS;
    int Y_POS;
    int reserved;
};

struct _USER_ICE_TOPPING_DATA_PARAM {
    int ICE_ID;
    int TOPPING_ID;  // 0: an empty position
    int POS;
    int ANGLE;
    int Z_ORDER;
    int X_POS;
    int Y_POS;
    int reserved;
};

struct _USER_ICE_DATA_PARAM {
    int ID;
    int NUM;
    int CUP_ID;
    int working;  // set while composing; not saved
    int DELICIOUS;
    int spare;  // sent as the fifth number of the save
    int PRICE;
    int EXP;
    char NAME[ICE_NAME_SIZE];
    char SUB_NAME[ICE_NAME_SIZE];
    _USER_ICE_FLAVAR_DATA_PARAM* flavor;    // flavour-position maximum long, or null
    _USER_ICE_TOPPING_DATA_PARAM* topping;  // topping-position maximum long, or null
};

// Where a 3080 record belongs: its STATE and its showcase SLOT_NUM.
struct IcePlace {
    int state;
    int slot;
};

// Zero-fills the ice and fills the stored fields of a 3080 record; returns where it belongs.
IcePlace fillIceRecord(_USER_ICE_DATA_PARAM& ice, const _RECEIVE_DATA_PARAM& in);
// Frees both placement arrays and zero-fills the record.
void resetIceRecord(_USER_ICE_DATA_PARAM& ice);
// Creates the missing placement arrays, zero-filled, of the given maxima; false when memory runs out.
bool allocIcePlacements(_USER_ICE_DATA_PARAM& ice, int flavorMax, int toppingMax);
// Copies the fields (ID only when asked), creates missing arrays and copies the first positions when
// both records have arrays.
void copyIceRecord(_USER_ICE_DATA_PARAM& to, const _USER_ICE_DATA_PARAM& from, bool withId, int flavorMax,
                   int toppingMax, int flavorPositions, int toppingPositions);

using IceFinder = std::function<_USER_ICE_DATA_PARAM*(int id)>;
// The placement replies 3090 and 3100: each record goes to position SLOT_NUM of the ice `find` gives for
// its ICE_ID (above 0), creating the array of `maxPositions` when missing.
void loadIceFlavorPlacements(const ReceiveData* reply, const IceFinder& find, int maxPositions);
void loadIceToppingPlacements(const ReceiveData* reply, const IceFinder& find, int maxPositions);

// The placement saves (2090, 2100) of the non-empty positions among the first `positions`.
void sendIceFlavorSave(const _USER_ICE_DATA_PARAM& ice, int id, int positions);
void sendIceToppingSave(const _USER_ICE_DATA_PARAM& ice, int id, int positions);
