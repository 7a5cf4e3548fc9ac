// The player's age bracket and this month's ticket purchases in yen, which limit what the ticket shop
// offers; asked of the server when the shop opens. One instance; holds the two numbers only.
#pragma once

#include "data/Singleton.h"

class ReceiveData;

// Age brackets as the age question offers them.
constexpr int AGE_BRACKET_UNASKED = 0;
constexpr int AGE_BRACKET_UNDER_13 = 1;
constexpr int AGE_BRACKET_13_TO_19 = 2;
constexpr int AGE_BRACKET_ADULT = 3;

// Monthly purchase limits in yen by bracket.
constexpr int AGE_LIMIT_UNDER_13 = 5000;
constexpr int AGE_LIMIT_13_TO_19 = 30000;
constexpr int AGE_LIMIT_ADULT = 50000;

class UserAgeData : public Singleton<UserAgeData> {
public:
    virtual ~UserAgeData() = default;

    // API 3430 with the player's own id.
    void selectAgeData();
    // From the reply's first record: the bracket ("CHECK") and the month's total ("TOTAL"); a null
    // reply or one without a record sets both to 0.
    void setAgeData(ReceiveData* reply);
    // The question must be asked.
    bool isAgeCheck() const { return m_check == AGE_BRACKET_UNASKED; }
    // What may still be spent this month; adults are not limited by what they spent.
    int getMonthlyLimit() const;
    // Stores the bracket here and sends it (API 2380) with the player's own id.
    void updateAgeData(int bracket);

    int getAgeCheck() const { return m_check; }
    int getTotal() const { return m_total; }
    // A purchase the server has accepted counts at once.
    void addTotal(int yen) { m_total += yen; }

private:
    int m_check = AGE_BRACKET_UNASKED;
    int m_total = 0;
};
