// The gold of shop-floor sales not yet added to the status record, and its report to the server with the
// showcase's remaining counts. Holds only the pending total.
#pragma once

#include "data/Singleton.h"

// The most the client reports in one sales update.
constexpr int SALES_UPDATE_MAX = 500000;

class UserSalesData : public Singleton<UserSalesData> {
public:
    UserSalesData() = default;

    void addSales(int gold) { m_sales += gold; }
    void setSales(int gold) { m_sales = gold; }
    int getSales() const { return m_sales; }

    // Sends `amount` (0 to SALES_UPDATE_MAX, else nothing) with the showcase's slots, counts and ice ids.
    // The pending total is the caller's to move into GOLD.
    void update(int amount);

private:
    int m_sales = 0;
};
