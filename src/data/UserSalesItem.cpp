/*
 * Turns a reply into a fresh list of records and finds one by scanning for its first word.
 */
#include "data/UserSalesItem.h"

#include "network/ReceiveData.h"

namespace {
// The decoded integer slot behind each word of a record.
constexpr int SLOT_OF_WORD[SALES_ITEM_WORDS] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 4};
}  // namespace

void UserSalesItem::loadData(ReceiveData* reply) {
    // Pointers handed out by getDataFromID die here. A null reply then leaves an empty list.
    clear();
    m_list = new UserSalesItemParams;
    for (int n = 0; reply && n < reply->size(); ++n) {
        _USER_SALES_ITEM_PARAM* record = UserSalesItemParams::createParam();
        if (!record) continue;
        // Slot 1 is never read, and slot 4 fills both word 3 and word 10.
        for (int w = 0; w < SALES_ITEM_WORDS; ++w)
            record->word[w] = reply->getParam(n)->value[SLOT_OF_WORD[w]];
        m_list->push(record);
    }
}

_USER_SALES_ITEM_PARAM* UserSalesItem::getDataFromID(int id) const {
    for (int n = 0; m_list && n < m_list->size(); ++n)
        if (m_list->getData(n)->word[0] == id) return m_list->getData(n);
    return nullptr;
}

void UserSalesItem::clear() {
    delete m_list;
    m_list = nullptr;
}
