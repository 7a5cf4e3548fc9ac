/*
 * Holds the shop's cleanliness and derives popularity, sale value and cleaning price from it. The
 * calculations take the current percent through getUserCleaningPercent, which gives 0 during the
 * cleaning tutorial, and the sale value and price take their limits and rates from the settings.
 * Results are brought back into int range at the end. The setters change the first record only;
 * the server hears of a cleaning through updateUserCleaningData.
 */
#include "data/UserCleaningData.h"

#include <climits>

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "data/SettingParamData.h"
#include "data/UserData.h"
#include "data/UserSalesData.h"
#include "engine/base/PrintfText.h"
#include "manager/GameManager.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_CLEANING_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 84;
constexpr double PERCENT = 100.0;
constexpr double WEALTH_RATE_SCALE = 10000.0;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::CLEANING_PERCENT>("CLEANING_PERCENT"),
                                  M::field<&P::REST_CLEANING_TIME>("REST_CLEANING_TIME")});
    return map;
}

// The cleaning tutorial shows a dirty, free shop.
constexpr int TUTORIAL_CLEANING_FIRST = 63;
constexpr int TUTORIAL_CLEANING_LAST = 65;

// Both ends count: steps 63, 64 and 65.
bool isCleaningTutorial() {
    const int step = GameManager::getInstance()->getTutorialStep();
    return step >= TUTORIAL_CLEANING_FIRST && step <= TUTORIAL_CLEANING_LAST;
}

// The cast drops the fraction, so adding 0.5 first turns 112.5 into 113 and leaves 112.4 at 112.
long long roundHalfUp(double value) {
    return static_cast<long long>(value + 0.5);
}

int clampToInt(long long value) {
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

}  // namespace

// A value of 250 at 45 percent is 112.5 and gives 113; 0 percent gives 1, the lowest result.
int cleanlinessPopularity(int value, int percent) {
    const long long result =
        roundHalfUp(static_cast<double>(static_cast<long long>(value) * percent) / PERCENT);
    return result < 1 ? 1 : clampToInt(result);
}

void UserCleaningData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
    // A check that ran between the request and this reply takes the new values at its next tick.
    m_reset = true;
}

void UserCleaningData::getUserCleaningData() {
    sendPlayerRequest(API_GET_USER_CLEANING, nullptr, nullptr);
    // Raised already here and again by loadData, so clearing it in between does not hide the
    // reply's values.
    m_reset = true;
}

int UserCleaningData::getUserCleaningPercent() const {
    const P* record = getData(0);
    return record && !isCleaningTutorial() ? record->CLEANING_PERCENT : 0;
}

void UserCleaningData::setUserCleaningPercent(int percent) {
    if (P* record = getData(0)) record->CLEANING_PERCENT = percent;
}

void UserCleaningData::addUserCleaningPercent(int percent) {
    P* record = getData(0);
    if (!record) return;
    // Summed in a wider type so that the ceiling is tested on the true sum: 90 + 20 is stored as
    // 100, 10 - 30 as -20.
    const long long sum = static_cast<long long>(record->CLEANING_PERCENT) + percent;
    record->CLEANING_PERCENT = sum > CLEANING_PERCENT_MAX ? CLEANING_PERCENT_MAX : clampToInt(sum);
}

int UserCleaningData::getUserRestCleaningTime() const {
    const P* record = getData(0);
    return record ? record->REST_CLEANING_TIME : 0;
}

void UserCleaningData::setUserRestCleaningTime(int seconds) {
    if (P* record = getData(0)) record->REST_CLEANING_TIME = seconds;
}

int UserCleaningData::getPopularity(int value, int percent) const {
    if (!getData(0)) return value;
    return cleanlinessPopularity(value,
                                 percent == CLEANING_PERCENT_CURRENT ? getUserCleaningPercent() : percent);
}

// Between the two limits, and exactly on either, the value stays. With limits 80 and 50, a value
// of 200 becomes 200 * 115 / 100 = 230 at 95 percent and 200 * 80 / 100 = 160 at 30 percent.
int UserCleaningData::getIceValue(int value, int percent) const {
    if (!getData(0)) return value;
    if (percent == CLEANING_PERCENT_CURRENT) percent = getUserCleaningPercent();
    // A missing row skips its comparison: the value is then neither raised nor cut.
    long long result = value;
    const bool hasHigh = SettingParamData::hasData(SETTING_CLEAN_HIGH);
    const int high = SettingParamData::getIntValue(SETTING_CLEAN_HIGH, 0);
    const bool hasLow = SettingParamData::hasData(SETTING_CLEAN_LOW);
    const int low = SettingParamData::getIntValue(SETTING_CLEAN_LOW, 0);
    if (hasHigh && percent > high) {
        result = roundHalfUp(static_cast<double>(value) * (static_cast<long long>(percent) - high + 100) /
                             PERCENT);
    } else if (hasLow && percent < low) {
        // This branch cuts the fraction off where the raise above rounds: 77.6 becomes 77.
        result = static_cast<long long>(static_cast<double>(value) *
                                        (static_cast<long long>(percent) - low + 100) / PERCENT);
    }
    return result < 1 ? 1 : clampToInt(result);
}

int UserCleaningData::getCleaningGold() const {
    // Without a record there is no percent to price; 0 like every other read.
    if (isCleaningTutorial() || !getData(0)) return 0;
    if (!SettingParamData::hasData(SETTING_CLEANING_GOLD_RATE) ||
        !SettingParamData::hasData(SETTING_CLEANING_GOLD_THRESHOLD) ||
        !SettingParamData::hasData(SETTING_CLEANING_GOLD_BASE))
        return 0;
    const int rate = SettingParamData::getIntValue(SETTING_CLEANING_GOLD_RATE, 0);
    const int threshold = SettingParamData::getIntValue(SETTING_CLEANING_GOLD_THRESHOLD, 0);
    const int base = SettingParamData::getIntValue(SETTING_CLEANING_GOLD_BASE, 0);
    const long long missing = CLEANING_PERCENT_MAX - getUserCleaningPercent();
    const long long wealth = static_cast<long long>(UserData::getInstance()->getUserData()->GOLD) +
                             UserSalesData::getInstance()->getSales();
    long long price;
    // With base 1050, rate 5 and 70 percent, a wealth of 200000 above the threshold costs (11 +
    // 100) * 30 = 3330. At or below the threshold the wealth part falls away and the integer
    // division gives 10 * 30 = 300.
    if (wealth > threshold) {
        const long long basePart = roundHalfUp(base / PERCENT);
        const long long wealthPart = roundHalfUp(static_cast<double>(wealth * rate) / WEALTH_RATE_SCALE);
        price = (basePart + wealthPart) * missing;
    } else {
        price = static_cast<long long>(base / CLEANING_PERCENT_MAX) * missing;
    }
    return clampToInt(price);
}

// Sends the amount only; neither the record nor the player's gold changes here.
void UserCleaningData::updateUserCleaningData(int gold) {
    sendPlayerWhere(API_UPDATE_USER_CLEANING, engine::printfText("%d", gold));
}
