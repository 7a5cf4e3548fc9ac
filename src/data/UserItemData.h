// Everything the player owns, one list per item kind (recipes, cups, flavours, toppings, avatar parts,
// shop layouts, decorations), the attraction points of the worn parts and placed decorations, and the
// item and outfit saves. Owns the seven lists.
#pragma once

#include "data/Singleton.h"
#include "data/UserItemDataParams.h"

class ReceiveData;

class UserItemData : public Singleton<UserItemData> {
public:
    UserItemData();
    virtual ~UserItemData();

    UserItemDataParams* getRecipeData() const { return m_lists[RECIPE]; }
    UserItemDataParams* getIcecupData() const { return m_lists[ICECUP]; }
    UserItemDataParams* getFlavorData() const { return m_lists[FLAVOR]; }
    UserItemDataParams* getToppingData() const { return m_lists[TOPPING]; }
    UserItemDataParams* getAvatarData() const { return m_lists[AVATAR]; }
    UserItemDataParams* getShopData() const { return m_lists[SHOP]; }
    UserItemDataParams* getDecoData() const { return m_lists[DECO]; }
    // Null for a kind outside the seven.
    UserItemDataParams* getDataFromCategory(int kind) const;

    // Appends every record to the list of its kind; never clears (callers clear a kind first).
    void loadData(ReceiveData* reply);
    // Takes ownership; a record of another kind is freed.
    void addDataByCategory(_USER_ITEM_DATA_PARAM* record);
    void setUserAvatarData(const _USER_ITEM_DATA_PARAM* record);

    void addItem(int kind, int id, int count);
    // No lower bound.
    void subItem(int kind, int id, int count);
    int getItemNumber(int kind, int id) const;
    bool isOwnRecipe(int id) const;
    int getSubCategory(int kind, int id) const;

    _USER_ITEM_DATA_PARAM* getAvatarSettingParts(int slot) const;
    int getAvatarSettingPartsID(int slot) const;
    void changeAvatar(int slot, int id);
    _USER_ITEM_DATA_PARAM* getDecoSettingParts(int category) const;
    int getDecoSettingPartsID(int category) const;
    void changeDeco(int category, int id);

    int calcAvatarPoint();
    int getAvatarPoint() const { return m_avatarPoint; }
    int calcDecoPoint();
    int getDecoPoint() const { return m_decoPoint; }

    // Deletes the seven lists.
    void clear();

    // Report an item change or the outfit; nothing changes here.
    void saveData(int id, int kind, int inUse, int subCategory, int countChange, int ticketChange,
                  int goldChange, int saleFlag);
    void saveAvatar();

private:
    enum ListIndex { RECIPE, ICECUP, FLAVOR, TOPPING, AVATAR, SHOP, DECO, KINDS };
    static int listIndex(int kind);
    static _USER_ITEM_DATA_PARAM* settingPart(const UserItemDataParams* list, int subCategory);
    static void changeSetting(UserItemDataParams* list, int subCategory, int id);

    UserItemDataParams* m_lists[KINDS] = {};
    int m_avatarPoint = 0;
    int m_decoPoint = 0;
};
