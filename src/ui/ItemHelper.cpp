#include "ui/ItemHelper.h"

#include <cstdio>

#include "data/AvatarMasterData.h"
#include "data/DecoMasterData.h"
#include "data/IceRecipeMasterData.h"
#include "data/IcecupMasterData.h"
#include "data/ShopTemplateMasterData.h"
#include "data/ToppingMasterData.h"
#include "data/UserData.h"
#include "data/UserItemData.h"

namespace {

constexpr int AVATAR_PREFIX_DIVISOR = 10000;
constexpr int AVATAR_PREFIX_FIRST = 11;
// Prefix 11 to 17 -> avatar slot: hair, face, accessory, glasses, other, tops, bottoms.
constexpr int AVATAR_SLOT_OF_PREFIX[] = {2, 5, 1, 3, 4, 6, 7};
constexpr int AVATAR_PREFIXES = sizeof(AVATAR_SLOT_OF_PREFIX) / sizeof(AVATAR_SLOT_OF_PREFIX[0]);
// Recipes this many levels above the player are not shown at all.
constexpr int RECIPE_PREVIEW_LEVELS = 3;

constexpr int COST_GOLD = 0;
constexpr int COST_TICKET = 1;

// The kinds an operation serves, as a mask of bits 1 << kind.
constexpr unsigned kinds(std::initializer_list<int> list) {
    unsigned mask = 0;
    for (const int kind : list)
        mask |= 1u << kind;
    return mask;
}
constexpr unsigned NAME_KINDS = kinds({1, 3, 2, 4, 7, 8, 9});
constexpr unsigned CAPTION_KINDS = kinds({1, 3, 2, 4, 7, 9});
constexpr unsigned TASTE_KINDS = kinds({1, 3, 2, 4});
constexpr unsigned VALUE_KINDS = kinds({1, 3, 2, 4});
constexpr unsigned RARE_KINDS = kinds({1, 3, 2, 4, 7, 9});
constexpr unsigned LEVEL_KINDS = kinds({1, 3, 2, 4, 7, 8, 9});
constexpr unsigned SHOP_FLAG_KINDS = kinds({1, 2, 4, 7, 9});
constexpr unsigned ORDER_KINDS = kinds({1, 3, 2, 4, 9});
constexpr unsigned SUBCATEGORY_KINDS = kinds({1, 2, 4, 7, 9});
constexpr unsigned COST_TYPE_KINDS = kinds({1, 2, 4, 7, 8, 9});
constexpr unsigned PRICE_KINDS = kinds({1, 2, 4, 7, 9});
constexpr unsigned POPULARITY_KINDS = kinds({7, 9});

bool serves(unsigned mask, int kind) {
    return kind >= 0 && kind < 32 && (mask >> kind & 1u) != 0;
}

// What the catalogues tell of one item; the fields a catalogue lacks stay 0 or "".
struct ItemRow {
    bool found = false;
    const char* name = "";
    const char* caption = "";
    int taste = 0;
    int value = 0;
    int rare = 0;
    int level = 0;
    int shopFlag = 0;
    int order = 0;
    int subCategory = 0;
    int costType = 0;
    int goldPrice = 0;
    int coinPrice = 0;
    int popularity = 0;
};

// The fields every sold-item catalogue row has.
template <class Row>
ItemRow commonRow(const Row* row) {
    ItemRow out;
    if (!row) return out;
    out.found = true;
    out.name = row->NAME;
    out.caption = row->CAPTION;
    out.rare = row->RARE;
    out.level = row->LEVEL;
    out.shopFlag = row->SHOP_FLAG;
    out.order = row->ORDER_NUM;
    out.subCategory = row->CATEGORY_ID;
    out.costType = row->POINT_TYPE;
    out.goldPrice = row->GOLD_PRICE;
    out.coinPrice = row->COIN_PRICE;
    return out;
}

ItemRow rowOf(int kind, int id) {
    switch (kind) {
        case ITEM_KIND_RECIPE:
        case ITEM_KIND_FLAVOR: {
            const auto* row = IceRecipeMasterData::getInstance()->getDataFromID(id);
            ItemRow out = commonRow(row);
            if (row) {
                out.taste = row->DELICIOUS;
                out.value = row->SELL_PRICE;
            }
            return out;
        }
        case ITEM_KIND_ICECUP: {
            const auto* row = IcecupMasterData::getInstance()->getDataFromID(id);
            ItemRow out = commonRow(row);
            if (row) {
                out.taste = row->BEAUTY;
                out.value = row->SELL_PRICE;
            }
            return out;
        }
        case ITEM_KIND_TOPPING: {
            const auto* row = ToppingMasterData::getInstance()->getDataFromID(id);
            ItemRow out = commonRow(row);
            if (row) {
                out.taste = row->DELICIOUS;
                out.value = row->SELL_PRICE;
            }
            return out;
        }
        case ITEM_KIND_AVATAR: {
            const auto* row = AvatarMasterData::getInstance()->getDataFromID(id);
            ItemRow out = commonRow(row);
            if (row) out.popularity = row->AVATAR_GUEST_POINT;
            return out;
        }
        case ITEM_KIND_DECO: {
            const auto* row = DecoMasterData::getInstance()->getDataFromDecoID(id);
            ItemRow out = commonRow(row);
            if (row) out.popularity = row->SHOP_GUEST_POINT;
            return out;
        }
        case ITEM_KIND_SHOP: {
            const auto* row = ShopTemplateMasterData::getInstance()->getDataFromID(id);
            ItemRow out;
            if (!row) return out;
            out.found = true;
            out.name = row->NAME;
            out.level = row->LEVEL;
            out.costType = row->POINT_TYPE;
            out.goldPrice = row->GOLD_PRICE;
            out.coinPrice = row->COIN_PRICE;
            return out;
        }
        default:
            return {};
    }
}

int lookUp(unsigned mask, int kind, int id, int ItemRow::*field) {
    return serves(mask, kind) ? rowOf(kind, id).*field : 0;
}

std::string lookUp(unsigned mask, int kind, int id, const char* ItemRow::*field) {
    return serves(mask, kind) ? rowOf(kind, id).*field : "";
}

// The store words a recipe, cup or topping row gives.
template <class Row>
void fillStoreItem(const Row& row, int taste, _STORE_ITEM_PARAM* out) {
    out->LEVEL = row.LEVEL;
    out->POINT_TYPE = row.POINT_TYPE;
    out->GOLD_PRICE = row.GOLD_PRICE;
    out->COIN_PRICE = row.COIN_PRICE;
    out->COIN_NUM = row.COIN_NUM;
    out->RARE = row.RARE;
    out->TASTE = taste;
    out->SELL_PRICE = row.SELL_PRICE;
    std::snprintf(out->NAME, sizeof(out->NAME), "%s", row.NAME);
}

}  // namespace

std::string ItemHelper::getItemName(int kind, int id) {
    return lookUp(NAME_KINDS, kind, id, &ItemRow::name);
}

std::string ItemHelper::getItemName(const _USER_ITEM_DATA_PARAM* item) {
    return item ? getItemName(item->CATEGORY_ID, item->ITEM_ID) : std::string();
}

std::string ItemHelper::getItemCaption(int kind, int id) {
    return lookUp(CAPTION_KINDS, kind, id, &ItemRow::caption);
}

int ItemHelper::getItemTaste(int kind, int id) {
    return lookUp(TASTE_KINDS, kind, id, &ItemRow::taste);
}

int ItemHelper::getItemValue(int kind, int id) {
    return lookUp(VALUE_KINDS, kind, id, &ItemRow::value);
}

int ItemHelper::getItemRare(int kind, int id) {
    return lookUp(RARE_KINDS, kind, id, &ItemRow::rare);
}

int ItemHelper::getItemRare(const _USER_ITEM_DATA_PARAM* item) {
    return item ? getItemRare(item->CATEGORY_ID, item->ITEM_ID) : 0;
}

int ItemHelper::getItemLevel(int kind, int id) {
    return lookUp(LEVEL_KINDS, kind, id, &ItemRow::level);
}

int ItemHelper::getItemLevel(const _USER_ITEM_DATA_PARAM* item) {
    return item ? getItemLevel(item->CATEGORY_ID, item->ITEM_ID) : 0;
}

int ItemHelper::getItemShopFlag(int kind, int id) {
    return lookUp(SHOP_FLAG_KINDS, kind, id, &ItemRow::shopFlag);
}

int ItemHelper::getItemOrderNum(int kind, int id) {
    return lookUp(ORDER_KINDS, kind, id, &ItemRow::order);
}

int ItemHelper::getItemSubCategory(int kind, int id) {
    return lookUp(SUBCATEGORY_KINDS, kind, id, &ItemRow::subCategory);
}

int ItemHelper::getItemCostType(int kind, int id) {
    return lookUp(COST_TYPE_KINDS, kind, id, &ItemRow::costType);
}

int ItemHelper::getItemPrice(int kind, int id) {
    if (!serves(PRICE_KINDS, kind)) return 0;
    const ItemRow row = rowOf(kind, id);
    return row.costType == COST_GOLD ? row.goldPrice : row.costType == COST_TICKET ? row.coinPrice : 0;
}

int ItemHelper::getItemPopularity(int kind, int id) {
    return lookUp(POPULARITY_KINDS, kind, id, &ItemRow::popularity);
}

_ICE_RECIPE_MASTER_DATA_PARAM* ItemHelper::getRecipeParam(int id) {
    return IceRecipeMasterData::getInstance()->getDataFromID(id);
}

int ItemHelper::checkAvatarPartsCategory(int id) {
    const int index = id / AVATAR_PREFIX_DIVISOR - AVATAR_PREFIX_FIRST;
    return id >= 0 && index >= 0 && index < AVATAR_PREFIXES ? AVATAR_SLOT_OF_PREFIX[index] : 0;
}

int ItemHelper::getRecipeStatus(const _ICE_RECIPE_MASTER_DATA_PARAM* recipe) {
    if (!recipe) return RECIPE_HIDDEN;
    const int level = UserData::getInstance()->getUserData()->LEVEL;
    const bool owned = UserItemData::getInstance()->isOwnRecipe(recipe->ICE_RECIPE_ID);
    if (recipe->SHOP_FLAG == 0 && !owned) return RECIPE_HIDDEN;
    if (recipe->LEVEL > level + RECIPE_PREVIEW_LEVELS) return RECIPE_HIDDEN;
    if (recipe->LEVEL > level) return RECIPE_LOCKED;
    return owned ? RECIPE_OWNED : RECIPE_AVAILABLE;
}

int ItemHelper::convertToStoreItem(int kind, int id, _STORE_ITEM_PARAM* out) {
    if (!out) return 0;
    out->KIND = kind;
    out->ITEM_ID = id;
    out->SUBCATEGORY = getItemSubCategory(kind, id);
    if (kind == ITEM_KIND_RECIPE) {
        const auto* row = IceRecipeMasterData::getInstance()->getDataFromID(id);
        if (!row) return 0;
        fillStoreItem(*row, row->DELICIOUS, out);
    } else if (kind == ITEM_KIND_ICECUP) {
        const auto* row = IcecupMasterData::getInstance()->getDataFromID(id);
        if (!row) return 0;
        fillStoreItem(*row, row->BEAUTY, out);
    } else {
        const auto* row = ToppingMasterData::getInstance()->getDataFromID(id);
        if (!row) return 0;
        fillStoreItem(*row, row->DELICIOUS, out);
    }
    return 1;
}
