/*
 * Holds the server's settings and gives readers a usable value even when a row is absent. loadData
 * rebuilds the list from a decoded reply; the static readers then go through find to the shared
 * instance and scan it by PID. getValue falls back on the built-in defaults, getIntValue on the
 * caller's number and getTextValue on an empty text. Absent required rows are logged through
 * reportMissing in debug builds.
 */
#include "data/SettingParamData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>

#include "engine/base/Log.h"
#include "engine/label/TextMetrics.h"
#include "network/ReceiveData.h"

namespace {

// The decoded record of key list 14: integers INT_VALUE, PID; texts KEYNAME, TXT_VALUE.
constexpr int REPLY_INT_VALUE = 0;
constexpr int REPLY_PID = 1;
constexpr int REPLY_KEYNAME = 0;
constexpr int REPLY_TXT_VALUE = 1;

struct SettingDefault {
    int pid;
    int value;
    bool positiveOnly;  // a value below 1 reads as the default too
};

// A setting belongs either here or in kRequired: getValue reports an absent row only when this
// table has no entry for its PID.
constexpr SettingDefault kDefaults[] = {
    {SETTING_NOW_COMPLETE_TICKETS, 100, false},      {SETTING_EAT_SECONDS, 20, false},
    {SETTING_TIME_SAVE_COOLDOWN, 180, false},        {SETTING_STIR_SECONDS, 3, false},
    {SETTING_STORE_MAX_TOPPING, 1, false},           {SETTING_STORE_MAX_CUP, 1, false},
    {SETTING_REQUEST_NORMAL_NUM, 1, false},          {SETTING_REQUEST_SPECIAL_NUM, 1, false},
    {SETTING_DOUBLE_CREATE_SECONDS, 7200, false},    {SETTING_DOUBLE_POPULARITY_SECONDS, 7200, false},
    {SETTING_CUSTOMER_ARRIVAL_BASE, 10, false},      {SETTING_DAILY_AVATAR_GOOD_MAX, 10, false},
    {SETTING_DAILY_ICE_GOOD_MAX, 10, false},         {SETTING_OFFLINE_SALE_SECONDS, 20, true},
    {SETTING_OFFLINE_SALE_SECONDS_DOUBLE, 10, true}, {SETTING_GOOD_COUNT_REFRESH_SECONDS, 600, false},
};

// Rows the server always sends; their readers have no default of their own.
constexpr int kRequired[] = {
    SETTING_CLEANING_INTERVAL,
    SETTING_CLEAN_HIGH,
    SETTING_CLEAN_LOW,
    SETTING_CLEANING_GOLD_RATE,
    SETTING_CLEANING_GOLD_THRESHOLD,
    SETTING_CLEANING_GOLD_BASE,
    SETTING_WANTED_FLAVOR_PERCENT,
    SETTING_WANTED_FLAVOR_BONUS,
    SETTING_SALE_DISCOUNT_PERCENT,
    SETTING_DIRTY_THRESHOLD,
    SETTING_NOTIFY_SOLD_OUT_TEXT,
    SETTING_NOTIFY_FLAVOR_TEXT,
    SETTING_STIR_COUNT_MAX,
    SETTING_SHARE_FAILED_TEXT,
    SETTING_SHARE_DONE_TEXT,
    SETTING_TUTORIAL_SLOT_FULL_TEXT,
};

static_assert(sizeof(_SETTING_PARAM_DATA_PARAM) == 2 * sizeof(int) + 2 * SETTING_TEXT_SIZE,
              "loadData writes every byte of a record, so the record has no padding");

// The text cut to the field between characters, and zeros up to the field's end, as a zero-filled
// record would read.
template <std::size_t N>
void copyZeroFilled(char (&field)[N], const char* text) {
    // Cutting at N - 1 leaves at least one byte for the zeros, so the field is always terminated.
    // With N = 2048, a longer text keeps at most 2047 bytes and the memset still writes one.
    const std::size_t length = engine::cutLength(text, N - 1);
    std::memcpy(field, text, length);
    std::memset(field + length, 0, N - length);
}

}  // namespace

void SettingParamData::loadData(ReceiveData* reply) {
    // Clearing comes before the null check, so a null reply leaves an empty table and not the old
    // rows.
    clear();
    if (!reply) return;
    for (int i = 0; i < reply->size(); ++i) {
        // Every byte is written below exactly once; zeroing the 4 KB first and then copying over it
        // doubled the record's cost.
        auto* record =
            static_cast<_SETTING_PARAM_DATA_PARAM*>(std::malloc(sizeof(_SETTING_PARAM_DATA_PARAM)));
        // A failed allocation costs only this row; the loop goes on with the next one.
        if (!record) continue;
        record->INT_VALUE = reply->getInt(i, REPLY_INT_VALUE);
        record->PID = reply->getInt(i, REPLY_PID);
        copyZeroFilled(record->KEYNAME, reply->getText(i, REPLY_KEYNAME));
        copyZeroFilled(record->TXT_VALUE, reply->getText(i, REPLY_TXT_VALUE));
        // The record joins the list only once all four fields are written, because malloc leaves
        // its memory unset.
        push(record);
    }
}

_SETTING_PARAM_DATA_PARAM* SettingParamData::getDataFromID(int pid) const {
    for (_SETTING_PARAM_DATA_PARAM* record : m_list) {
        if (record->PID == pid) return record;
    }
    return nullptr;
}

// Either output pointer may be null. When false is returned neither output is touched, so the
// caller's initial values stay.
bool SettingParamData::getDefault(int pid, int* value, bool* positiveOnly) {
    const auto* found = std::find_if(std::begin(kDefaults), std::end(kDefaults),
                                     [pid](const SettingDefault& entry) { return entry.pid == pid; });
    if (found == std::end(kDefaults)) return false;
    if (value) *value = found->value;
    if (positiveOnly) *positiveOnly = found->positiveOnly;
    return true;
}

// The positive-only flag decides what a row holding 0 means. SETTING_OFFLINE_SALE_SECONDS is
// positive-only, so a row with 0 reads as its default 20; SETTING_EAT_SECONDS is not, so a row
// with 0 reads as 0 and the default 20 applies only without a row.
int SettingParamData::getValue(int pid) {
    const _SETTING_PARAM_DATA_PARAM* record = find(pid);
    int fallback = 0;
    bool positiveOnly = false;
    if (!getDefault(pid, &fallback, &positiveOnly)) {
        if (!record) reportMissing(pid);
        return record ? record->INT_VALUE : 0;
    }
    if (!record || (positiveOnly && record->INT_VALUE < 1)) return fallback;
    return record->INT_VALUE;
}

// Neither the built-in defaults nor the missing-row log is used here; this suits settings whose
// fallback differs from reader to reader.
int SettingParamData::getIntValue(int pid, int missing) {
    const _SETTING_PARAM_DATA_PARAM* record = find(pid);
    return record ? record->INT_VALUE : missing;
}

const char* SettingParamData::getTextValue(int pid) {
    const _SETTING_PARAM_DATA_PARAM* record = find(pid);
    // The pointer leads into the table's own record, so don't keep it across a loadData, which
    // clears the table.
    if (record) return record->TXT_VALUE;
    reportMissing(pid);
    return "";
}

bool SettingParamData::hasData(int pid) {
    return find(pid) != nullptr;
}

const _SETTING_PARAM_DATA_PARAM* SettingParamData::find(int pid) {
    return getInstance()->getDataFromID(pid);
}

void SettingParamData::reportMissing([[maybe_unused]] int pid) {
#ifndef NDEBUG
    // Optional settings stay silent: SETTING_SHARE_TEXT, for one, is not in kRequired.
    if (std::find(std::begin(kRequired), std::end(kRequired), pid) == std::end(kRequired)) return;
    static std::set<int> reported;
    // insert reports true only the first time a PID is added, so a reader that is called
    // repeatedly logs its absent setting once per run.
    if (reported.insert(pid).second) engine::log("SettingParamData: required setting %d is missing", pid);
#endif
}
