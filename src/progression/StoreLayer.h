// The store's purchase bookkeeping: one purchase of an item for gold or tickets is paid, added to the
// player's items and reported to the server at once, without waiting for the reply. The purchase
// dialogs of the production screens book through it; the store screen itself, with its own refresh
// after a purchase, comes later. Static operations only; owns nothing.
#pragma once

struct _STORE_ITEM_PARAM;

namespace engine {
class Node;
}

class StoreLayer {
public:
    // Books `count` units (one pack of the record's units for a ticket item) and adds them to the
    // record's owned count. Nothing for a null record or opener. The caller has checked that the player
    // can pay.
    static void buyItemProcess(engine::Node* opener, _STORE_ITEM_PARAM* record, int count);
};
