// What the purchase dialogs fill alike from an item's store record: its name, picture, rarity, taste,
// value and caption, the player's gold and tickets, and the buy buttons' places by the currency. Static
// helpers over a dialog's layout; owns nothing.
#pragma once

#include <string>

struct _STORE_ITEM_PARAM;

namespace engine {
class Node;
}

namespace StoreDialogParts {

// Name, icon, rarity, taste, value, caption and the player's balances, each where its node exists.
void fillItem(engine::Node* layout, const _STORE_ITEM_PARAM& record);
// The price of one purchase: the ticket price of a ticket item, else the gold price of one unit.
int unitPrice(const _STORE_ITEM_PARAM& record);
// A ticket item keeps its ticket button beside the buy button; any other item centres the buy button
// and has no ticket button.
void placeButtons(engine::Node* layout, int currency);

void setText(engine::Node* layout, const char* name, const std::string& text);
void setNumber(engine::Node* layout, const char* name, int number);
void showNode(engine::Node* layout, const char* name, bool visible);
void setButtonStatus(engine::Node* layout, const char* name, bool enabled);

}  // namespace StoreDialogParts
