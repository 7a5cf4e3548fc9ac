/*
 * Stores a copy of the row, so the caller keeps and may reuse its own record.
 */
#include "data/UserLoginBonusData.h"

void UserLoginBonusData::addData(const _USER_LOGIN_BONUS_DATA_PARAM* record) {
    if (!record) return;
    _USER_LOGIN_BONUS_DATA_PARAM* copy = createParam();
    if (!copy) return;
    *copy = *record;
    push(copy);
}
