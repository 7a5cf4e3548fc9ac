/*
 * Scans the list from the front, so among duplicate ids the earliest added record wins.
 */
#include "data/UserItemDataParams.h"

_USER_ITEM_DATA_PARAM* UserItemDataParams::getDataFromID(int id) const {
    return find([id](const _USER_ITEM_DATA_PARAM& r) { return r.ITEM_ID == id; });
}
