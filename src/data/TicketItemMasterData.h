// The ticket products of the store billing (API 1030), with whether the store offers each one. Kept in
// reply order; owns its records.
#pragma once

#include <string>

#include "data/iceBaseData.h"

class ReceiveData;

struct _TICKET_ITEM_MASTER_DATA_PARAM {
    int ADD_COIN;
    int PRICE;
    int DISP_NO;
    bool IS_AVAILABLE;  // set by the ticket shop once the store names the product
    char ITEM_CORD[2048];
    char ITEM_NAME[2048];
    char DESCRIPTION[2048];
};

class TicketItemMasterData : public iceBaseData<TicketItemMasterData, _TICKET_ITEM_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    // Exact match, letter case included.
    _TICKET_ITEM_MASTER_DATA_PARAM* getDataFromItemCord(std::string code) const;
};
