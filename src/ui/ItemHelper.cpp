/*
 * Answers questions about an item given by kind and id, and builds the pictures that show it. The
 * value getters go through one path: a mask says whether the kind is served, rowOf() reads the
 * right catalogue into a common ItemRow, and one field of it is returned, with 0 or an empty
 * string for an unserved kind or unknown id. The picture helpers derive a file or frame name from
 * the id and add sprites to the node they are given. Nothing is cached here, so each lookup reads
 * the catalogues again.
 */
#include "ui/ItemHelper.h"

#include <cstdio>

#include "data/AvatarMasterData.h"
#include "data/DecoMasterData.h"
#include "data/IceRecipeMasterData.h"
#include "data/IceRecipeTypeData.h"
#include "data/IcecupMasterData.h"
#include "data/SettingParamData.h"
#include "data/ShopTemplateMasterData.h"
#include "data/ToppingMasterData.h"
#include "data/UserData.h"
#include "data/UserItemData.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "ui/QORImage.h"

namespace {

// An avatar id divided by this gives its prefix: 130005 / 10000 = 13.
constexpr int AVATAR_PREFIX_DIVISOR = 10000;
constexpr int AVATAR_PREFIX_FIRST = 11;
// Prefix 11 to 17 -> avatar slot: hair, face, accessory, glasses, other, tops, bottoms.
constexpr int AVATAR_SLOT_OF_PREFIX[] = {2, 5, 1, 3, 4, 6, 7};
// Follows the table's length, so a prefix appended to the table is accepted without another
// change.
constexpr int AVATAR_PREFIXES = sizeof(AVATAR_SLOT_OF_PREFIX) / sizeof(AVATAR_SLOT_OF_PREFIX[0]);
// Recipes this many levels above the player are not shown at all.
constexpr int RECIPE_PREVIEW_LEVELS = 3;

// Pictures.
constexpr const char* STAR_SHEET = "05_icemake.plist";
// Also the probe for whether the star sheet is loaded, so it has to be a frame of that sheet.
constexpr const char* STAR_FRAME = "05_icemake/05_icemake_0004.png";
// Shifts the whole row of stars to the right; the stars themselves stand edge to edge.
constexpr float STAR_GAP = 4.0f;
constexpr const char* RANK_DIGIT_PREFIX = "03_flavor_make/03_flavor_make_count_";
constexpr int RANK_MIN = 1;
constexpr int RANK_MAX = 999;
// Where the number's right-hand edge is reckoned from: the last digit is placed one digit width
// before it, at x 76, however many digits there are.
constexpr float RANK_RIGHT = 94.0f;
constexpr float RANK_DIGIT_WIDTH = 18.0f;
constexpr float RANK_Y = 22.0f;
constexpr int ICE_TYPES = 8;
constexpr float ITEM_PICTURE_SIZE = 512.0f;
// A cup picture holds two areas of 1024 by 512, one above the other; the lower one starts at y
// 512.
constexpr float CUP_PICTURE_WIDTH = 1024.0f;

// The POINT_TYPE values that getItemPrice() knows; they choose between the gold and the coin
// price.
constexpr int COST_GOLD = 0;
constexpr int COST_TICKET = 1;

// The kinds an operation serves, as a mask of bits 1 << kind.
constexpr unsigned kinds(std::initializer_list<int> list) {
    // For example, {7, 9} gives 128 + 512 = 640. Kinds must stay between 0 and 31 to fit the mask.
    unsigned mask = 0;
    for (const int kind : list)
        mask |= 1u << kind;
    return mask;
}
// A kind left out of a mask gets 0 or an empty string even if its catalogue row has the field, so
// a new kind needs adding both here and in rowOf().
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
    // The range is tested first, because shifting a 32-bit value by a negative count or by 32 and
    // more is undefined.
    return kind >= 0 && kind < 32 && (mask >> kind & 1u) != 0;
}

// What the catalogues tell of one item; the fields a catalogue lacks stay 0 or "".
struct ItemRow {
    bool found = false;
    // The two texts point into the catalogue's row and are not copied, which is why they stay
    // valid when the ItemRow itself is gone.
    const char* name = "";
    const char* caption = "";
    // DELICIOUS for recipes, flavours and toppings, BEAUTY for cups.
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
    // Filled for avatars and decorations, from their guest points.
    int popularity = 0;
};

// The fields every sold-item catalogue row has.
template <class Row>
ItemRow commonRow(const Row* row) {
    ItemRow out;
    // A missing row becomes the default ItemRow, so the getters need no null test of their own.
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

// Recipes and flavours share one catalogue. The cases add what commonRow() cannot take because the
// column differs in name or exists in some catalogues only.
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
            // Filled by hand rather than by commonRow(); caption, rarity, order, subcategory and
            // shop flag keep their defaults.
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

// The mask is tested before the catalogue is touched. The member pointer picks the field, so one
// function serves the whole-number getters.
int lookUp(unsigned mask, int kind, int id, int ItemRow::*field) {
    return serves(mask, kind) ? rowOf(kind, id).*field : 0;
}

// The text is copied into the returned string, so callers do not depend on the catalogue's
// storage.
std::string lookUp(unsigned mask, int kind, int id, const char* ItemRow::*field) {
    return serves(mask, kind) ? rowOf(kind, id).*field : "";
}

// The store words a recipe, cup or topping row gives.
template <class Row>
void fillStoreItem(const Row& row, int taste, _STORE_ITEM_PARAM* out) {
    // `taste` comes in separately because its column is BEAUTY for cups and DELICIOUS for the
    // others.
    out->LEVEL = row.LEVEL;
    out->POINT_TYPE = row.POINT_TYPE;
    out->GOLD_PRICE = row.GOLD_PRICE;
    out->COIN_PRICE = row.COIN_PRICE;
    out->COIN_NUM = row.COIN_NUM;
    out->RARE = row.RARE;
    out->TASTE = taste;
    out->SELL_PRICE = row.SELL_PRICE;
    // Cuts a name that is too long and still ends it with a zero. This relies on NAME being an
    // array in the structure: with a pointer, sizeof would give the pointer's size. The "%s" keeps
    // a percent sign in a name from being read as a format.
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

// Reads the row once, since both the cost type and the price come from it. An item with POINT_TYPE
// 1, GOLD_PRICE 500 and COIN_PRICE 3 costs 3; a cost type other than 0 and 1 gives 0.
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

// Id 130005 has prefix 13, index 13 - 11 = 2 and so slot 1. Ids outside 110000 to 179999 give 0,
// which is not a slot.
int ItemHelper::checkAvatarPartsCategory(int id) {
    const int index = id / AVATAR_PREFIX_DIVISOR - AVATAR_PREFIX_FIRST;
    return id >= 0 && index >= 0 && index < AVATAR_PREFIXES ? AVATAR_SLOT_OF_PREFIX[index] : 0;
}

// The order of the tests decides. Owning a recipe overrides a shop flag of 0 but not the level
// tests, so an owned recipe above the player's level is still locked or hidden. For a player at
// level 5, a recipe of level 9 is hidden, levels 6 to 8 are locked, and from level 5 down it is
// owned or available.
int ItemHelper::getRecipeStatus(const _ICE_RECIPE_MASTER_DATA_PARAM* recipe) {
    if (!recipe) return RECIPE_HIDDEN;
    const int level = UserData::getInstance()->getUserData()->LEVEL;
    const bool owned = UserItemData::getInstance()->isOwnRecipe(recipe->ICE_RECIPE_ID);
    if (recipe->SHOP_FLAG == 0 && !owned) return RECIPE_HIDDEN;
    if (recipe->LEVEL > level + RECIPE_PREVIEW_LEVELS) return RECIPE_HIDDEN;
    if (recipe->LEVEL > level) return RECIPE_LOCKED;
    return owned ? RECIPE_OWNED : RECIPE_AVAILABLE;
}

int ItemHelper::getSalePrice(int price) {
    const int discount = SettingParamData::getIntValue(SETTING_SALE_DISCOUNT_PERCENT, 0);
    // Multiplied before dividing, as whole-number division drops the fraction: 15 at 30 percent
    // off is 1050 / 100 = 10.
    const int sale = price * (100 - discount) / 100;
    // A discount does not make a priced item free: 1 at 50 percent off comes to 0 and is raised to
    // 1. A price of 0 stays 0.
    return sale < 1 && price > 0 ? 1 : sale;
}

// Gives 1 when the structure is filled and 0 without a target or a catalogue row. It expects a
// recipe, a cup or a topping. When the row is missing, KIND, ITEM_ID and SUBCATEGORY are already
// written and the other fields keep their old contents, so the result has to be checked before
// `out` is used.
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

namespace {

// The format must take exactly one int. The result is cut at 63 characters.
std::string numbered(const char* format, int id) {
    char name[64];
    std::snprintf(name, sizeof(name), format, id);
    return name;
}

// A sprite of the picture at the panel's top-left corner; null when there is none.
engine::Sprite* addIconFile(engine::Node* layout, const std::string& file) {
    if (!layout) return nullptr;
    engine::Sprite* icon = engine::Sprite::create(file);
    if (!icon) return nullptr;
    // With the anchor at the sprite's top left and y at the panel's height, the picture hangs from
    // the upper corner, as y grows upwards.
    icon->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    icon->setPosition(0.0f, layout->getContentSize().height);
    layout->addChild(icon);
    return icon;
}

void addStars(engine::Node* target, int n) {
    if (!target || n < 1) return;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The sheet is loaded just when its frame is not in the cache yet, which spares reading the
    // file for each row of stars.
    if (!frames->getSpriteFrameByName(STAR_FRAME)) frames->addSpriteFramesWithFile(STAR_SHEET);
    for (int i = 0; i < n; ++i) {
        engine::Sprite* star = engine::Sprite::createWithSpriteFrameName(STAR_FRAME);
        // The stars share one frame, so if one cannot be made the rest could not be either.
        if (!star) return;
        const float width = star->getContentSize().width;
        // The position is the star's middle. With stars 20 wide, the first three stand at x 14, 34
        // and 54.
        star->setPosition(width / 2 + i * width + STAR_GAP, target->getContentSize().height / 2);
        target->addChild(star);
    }
}

}  // namespace

// The kind chooses the family of picture files; kinds without one of their own use the plain
// thumbnails.
void ItemHelper::addItemIconToPanel(engine::Node* layout, int kind, int id) {
    if (id < 1) return;
    const char* format = kind == ITEM_KIND_AVATAR                           ? "Ava_Thum_%d.png"
                         : kind == ITEM_KIND_SHOP || kind == ITEM_KIND_DECO ? "Eshop_Thum_%d.png"
                                                                            : "Thum_%d.png";
    addIconFile(layout, numbered(format, id));
}

// Gives the new sprite back for further changes; the panel owns it. Null without a panel, for an
// id below 1 or when the picture cannot be made.
engine::Sprite* ItemHelper::addItemIconToPanel(engine::Node* layout, int id) {
    return id >= 1 ? addIconFile(layout, numbered("Thum_%d.png", id)) : nullptr;
}

// Goes by the id alone, so the plain thumbnail is used whatever the item's category.
void ItemHelper::addItemIconToPanel(engine::Node* layout, const _USER_ITEM_DATA_PARAM* item) {
    if (item) addItemIconToPanel(layout, item->ITEM_ID);
}

void ItemHelper::addIconToPanel(engine::Node* layout, const char* file) {
    if (file) addIconFile(layout, file);
}

// Replaces the picture of an existing view instead of adding a child, so repeated calls do not
// pile up sprites.
void ItemHelper::addItemIconToImageView(engine::ui::ImageView* view, const _USER_ITEM_DATA_PARAM* item) {
    if (view && item && item->ITEM_ID >= 1) view->loadTexture(numbered("Thum_%d.png", item->ITEM_ID));
}

void ItemHelper::addFlavorToTank(engine::Node* layout, int id, float scale) {
    if (!layout || id < 1) return;
    engine::Sprite* tray = engine::Sprite::create(numbered("tray_%d.png", id));
    if (!tray) return;
    const engine::Size& size = layout->getContentSize();
    tray->setPosition(size.width / 2, size.height / 2);
    tray->setScale(scale);
    layout->addChild(tray);
}

void ItemHelper::addItemRareToPanel(engine::Node* layout, int n) {
    addStars(layout, n);
}

void ItemHelper::addItemRareToSprite(engine::Sprite* sprite, int n) {
    addStars(sprite, n);
}

// Draws the number digit by digit from the sprite sheet's frames, which must be loaded beforehand,
// as this does not load them. Levels outside 1 to 999 draw nothing.
void ItemHelper::addRankToSprite(engine::Sprite* sprite, int level) {
    if (!sprite || level < RANK_MIN || level > RANK_MAX) return;
    const std::string digits = std::to_string(level);
    const int count = static_cast<int>(digits.size());
    for (int i = 0; i < count; ++i) {
        char frame[96];
        std::snprintf(frame, sizeof(frame), "%s%c.png", RANK_DIGIT_PREFIX,
                      digits[static_cast<std::size_t>(i)]);
        engine::Sprite* digit = engine::Sprite::createWithSpriteFrameName(frame);
        // A digit without a picture leaves a gap; the others keep their places, since x comes from
        // the index.
        if (!digit) continue;
        // For level 25 the two digits stand at 94 - 36 = 58 and 76.
        digit->setPosition(RANK_RIGHT - RANK_DIGIT_WIDTH * count + RANK_DIGIT_WIDTH * i, RANK_Y);
        sprite->addChild(digit);
    }
}

// An unknown item has level 0, which is below the least rank, so nothing is drawn for it.
void ItemHelper::addRankToSprite(engine::Sprite* sprite, int kind, int id) {
    addRankToSprite(sprite, getItemLevel(kind, id));
}

void ItemHelper::setIceTypeIconSprite(engine::Sprite* sprite, int type) {
    if (!sprite || type < 1 || type > ICE_TYPES) return;
    const std::string frame = numbered("00_common/00_common_ice%d.png", type);
    // Tested first, so that a frame missing from the cache leaves the sprite with its present
    // picture.
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) sprite->setSpriteFrame(frame);
}

void ItemHelper::showRecipeTypeIcon(engine::Sprite* sprite, int recipeId) {
    const _ICE_RECIPE_TYPE_DATA_PARAM* type = IceRecipeTypeData::getInstance()->getDataFromID(recipeId);
    // Without type data the sprite is left as it is, its visibility included.
    if (!sprite || !type) return;
    setIceTypeIconSprite(sprite, type->SPECIFIC_ID);
    sprite->setVisible(true);
}

// The name has no file extension. An empty name means the kind has no such picture, and
// createItemSprite() relies on that.
std::string ItemHelper::getItemFilename(int kind, int id) {
    const bool hasPicture = kind == ITEM_KIND_ICECUP || kind == ITEM_KIND_FLAVOR || kind == ITEM_KIND_TOPPING;
    return hasPicture ? numbered("i_%d", id) : std::string();
}

engine::Sprite* ItemHelper::createItemSprite(int kind, int id, bool lower) {
    const std::string name = getItemFilename(kind, id);
    if (name.empty()) return nullptr;
    // `lower` matters for cups alone: it moves the area from y 0 to y 512. The other kinds take a
    // square of 512 from the top left.
    const engine::Rect rect =
        kind == ITEM_KIND_ICECUP
            ? engine::Rect(0.0f, lower ? ITEM_PICTURE_SIZE : 0.0f, CUP_PICTURE_WIDTH, ITEM_PICTURE_SIZE)
            : engine::Rect(0.0f, 0.0f, ITEM_PICTURE_SIZE, ITEM_PICTURE_SIZE);
    engine::Sprite* sprite = QORImage::createSprite(name.c_str(), rect);
    // Anchored at the middle of its top edge, so the sprite hangs down from the position it is
    // given.
    if (sprite) sprite->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    return sprite;
}
