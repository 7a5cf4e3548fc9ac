// Answers for any item (kind, id) what the screens ask of the catalogues, classifies avatar parts by
// their id and turns a catalogue row into a store record. Static operations only; it owns nothing.
#pragma once

#include <string>

struct _ICE_RECIPE_MASTER_DATA_PARAM;
struct _USER_ITEM_DATA_PARAM;

namespace engine {
class Node;
class Sprite;
namespace ui {
class ImageView;
}
}  // namespace engine

// Item kinds.
constexpr int ITEM_KIND_RECIPE = 1;
constexpr int ITEM_KIND_ICECUP = 2;
constexpr int ITEM_KIND_FLAVOR = 3;
constexpr int ITEM_KIND_TOPPING = 4;
constexpr int ITEM_KIND_AVATAR = 7;
constexpr int ITEM_KIND_SHOP = 8;
constexpr int ITEM_KIND_DECO = 9;

constexpr int STORE_ITEM_NAME_SIZE = 2048;

// The catalogues' shop flag of an item sold at the sale price.
constexpr int SHOP_FLAG_SALE = 3;

// One purchasable item as the store, the decoration screen and the purchase dialogs see it.
struct _STORE_ITEM_PARAM {
    int LEVEL;
    int KIND;
    int SUBCATEGORY;
    int ITEM_ID;
    int NUM;  // owned count
    int POINT_TYPE;
    int GOLD_PRICE;
    int COIN_PRICE;
    int COIN_NUM;
    int RARE;
    int TASTE;  // BEAUTY of a cup, DELICIOUS otherwise
    int SELL_PRICE;
    int GROUP_ID;
    int SHOP_FLAG;
    int NEW_FLAG;
    int SALE_LEFT;  // purchases left today
    char NAME[STORE_ITEM_NAME_SIZE];
};

// Recipe visibility of getRecipeStatus.
enum RecipeStatus { RECIPE_HIDDEN = 0, RECIPE_OWNED = 1, RECIPE_AVAILABLE = 2, RECIPE_LOCKED = 3 };

class ItemHelper {
public:
    // A kind an operation does not serve, or an id without a catalogue row, gives 0 or "".
    static std::string getItemName(int kind, int id);
    static std::string getItemName(const _USER_ITEM_DATA_PARAM* item);
    static std::string getItemCaption(int kind, int id);
    static int getItemTaste(int kind, int id);
    static int getItemValue(int kind, int id);
    static int getItemRare(int kind, int id);
    static int getItemRare(const _USER_ITEM_DATA_PARAM* item);
    static int getItemLevel(int kind, int id);
    static int getItemLevel(const _USER_ITEM_DATA_PARAM* item);
    static int getItemShopFlag(int kind, int id);
    static int getItemOrderNum(int kind, int id);
    static int getItemSubCategory(int kind, int id);
    static int getItemCostType(int kind, int id);
    // The gold price for cost type 0, the ticket price for cost type 1.
    static int getItemPrice(int kind, int id);
    static int getItemPopularity(int kind, int id);
    // A price at the sale discount (setting 239, 0 % without it), never below 1 for a price above 0.
    static int getSalePrice(int price);
    static _ICE_RECIPE_MASTER_DATA_PARAM* getRecipeParam(int id);

    // The avatar slot (1 to 7) of a part id from its prefix id / 10000; 0 for any other prefix.
    static int checkAvatarPartsCategory(int id);
    static int getRecipeStatus(const _ICE_RECIPE_MASTER_DATA_PARAM* recipe);
    // Fills kind, id, sub-category and the catalogue words from the recipe (kind 1), cup (kind 2) or,
    // for every other kind, topping row of the id; 0 when out is null or the row is missing.
    static int convertToStoreItem(int kind, int id, _STORE_ITEM_PARAM* out);

    // Pictures: each does nothing for a null target, an id below 1 or a missing picture.
    // The thumbnail of the kind at the panel's top-left corner.
    static void addItemIconToPanel(engine::Node* layout, int kind, int id);
    // The recipe's, cup's or topping's thumbnail ("Thum_<id>.png"); the picture added, or null.
    static engine::Sprite* addItemIconToPanel(engine::Node* layout, int id);
    static void addItemIconToPanel(engine::Node* layout, const _USER_ITEM_DATA_PARAM* item);
    static void addIconToPanel(engine::Node* layout, const char* file);
    static void addItemIconToImageView(engine::ui::ImageView* view, const _USER_ITEM_DATA_PARAM* item);
    // The flavour's tray picture at the panel's centre.
    static void addFlavorToTank(engine::Node* layout, int id, float scale);
    // n rarity stars in a row across the target's middle.
    static void addItemRareToPanel(engine::Node* layout, int n);
    static void addItemRareToSprite(engine::Sprite* sprite, int n);
    // The level's digits, for 1 to 999.
    static void addRankToSprite(engine::Sprite* sprite, int level);
    static void addRankToSprite(engine::Sprite* sprite, int kind, int id);
    // The taste-type icon of type 1 to 8; other types leave the sprite as it is.
    static void setIceTypeIconSprite(engine::Sprite* sprite, int type);
    // The recipe's taste-type icon (by its type row's SPECIFIC_ID), made visible; without a type row the
    // sprite stays as it is, rather than showing the layout's stand-in.
    static void showRecipeTypeIcon(engine::Sprite* sprite, int recipeId);
    // "i_<id>" for cups, flavours and toppings; "" otherwise.
    static std::string getItemFilename(int kind, int id);
    // The item's big picture (a cup's upper or lower half), anchored at its top centre; null without one.
    static engine::Sprite* createItemSprite(int kind, int id, bool lower);
};
