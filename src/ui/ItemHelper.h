// Answers for any item (kind, id) what the screens ask of the catalogues, and classifies avatar parts by
// their id. Static operations only; it owns nothing.
#pragma once

// Item kinds.
constexpr int ITEM_KIND_RECIPE = 1;
constexpr int ITEM_KIND_ICECUP = 2;
constexpr int ITEM_KIND_FLAVOR = 3;
constexpr int ITEM_KIND_TOPPING = 4;
constexpr int ITEM_KIND_AVATAR = 7;
constexpr int ITEM_KIND_SHOP = 8;
constexpr int ITEM_KIND_DECO = 9;

class ItemHelper {
public:
    // The avatar slot (1 to 7) of a part id from its prefix id / 10000; 0 for any other prefix.
    static int checkAvatarPartsCategory(int id);
};
