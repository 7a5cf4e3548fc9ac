// Owned items and seen marks: the item reply by kind (worn parts equipped, unknown kinds dropped, a
// shifted record), counts, sub-categories and points from the catalogues, outfit and item saves.
#include <string>

#include "data/UserCheckItem.h"
#include "data/UserData.h"
#include "data/UserItemData.h"
#include "network/ServerAPI.h"
#include "tests/game/support/PlayerTablesFixture.h"
#include "ui/ItemHelper.h"

namespace {

using namespace playertables;

// Builds one owned-item record, with worn going to SETTING_FLAG and slot to SUBCATEGORY_ID. It is
// returned as a map by value, so a test can erase a key from its copy to get a shifted record.
std::map<std::string, std::string> item(int kind, int id, int slot, int worn, int num) {
    return fullRecord(28, {{"ITEM_ID", std::to_string(id)},
                           {"CATEGORY_ID", std::to_string(kind)},
                           {"SETTING_FLAG", std::to_string(worn)},
                           {"SUBCATEGORY_ID", std::to_string(slot)},
                           {"NUM", std::to_string(num)},
                           {"SALE_DATE", "2026-01-01 00:00:00"}});
}

class UserItemDataTest : public PlayerTablesFixture {
protected:
    void SetUp() override {
        PlayerTablesFixture::SetUp();
        srand48(1132);
    }
    UserItemData* items() { return UserItemData::getInstance(); }

    // Avatar parts 110001 (slot 2, 5 points), 110002 (slot 2, 7 points); decorations 301 and 302.
    void loadCatalogues() {
        // Each reply is scripted before its request goes out, so the server answers with these
        // rows. The two catalogues are asked for in different ways: the avatar one through the
        // connection, the decoration one as a player request.
        script(API_MASTER_AVATAR, 1,
               {fullRecord(1, {{"AVATAR_ID", "110001"}, {"CATEGORY_ID", "2"}, {"AVATAR_GUEST_POINT", "5"}}),
                fullRecord(1, {{"AVATAR_ID", "110002"}, {"CATEGORY_ID", "2"}, {"AVATAR_GUEST_POINT", "7"}})});
        GameConnect::getInstance()->requestMasterSelect(API_MASTER_AVATAR);
        script(API_DECO_MASTER_SELECT, 65,
               {fullRecord(65, {{"DECO_ID", "301"}, {"CATEGORY_ID", "3"}, {"SHOP_GUEST_POINT", "4"}}),
                fullRecord(65, {{"DECO_ID", "302"}, {"CATEGORY_ID", "3"}, {"SHOP_GUEST_POINT", "9"}})});
        sendPlayerRequest(API_DECO_MASTER_SELECT, nullptr, "1");
        // One wait covers both requests. A failure here ends this helper but not the test that
        // called it.
        ASSERT_TRUE(settle());
    }
};

TEST_F(UserItemDataTest, ItemsGoToTheListOfTheirKind) {
    // Taking out SETTING_FLAG moves the sub-category's 0 into the flag and the count's 9 into the
    // sub-category. ITEM_ID and CATEGORY_ID stand before the gap, so the record still reaches the
    // topping list and is found by its id.
    std::map<std::string, std::string> shifted = item(4, 40, 0, 0, 9);
    shifted.erase("SETTING_FLAG");
    script(API_GET_USER_ITEM, 28,
           {item(7, 110001, 2, 1, 1), item(7, 110002, 2, 0, 1), item(9, 301, 3, 1, 1), item(5, 1, 0, 0, 1),
            shifted});
    read(API_GET_USER_ITEM, "7");
    // Both parts are listed although one of them is worn: the flag decides what is equipped, not
    // what is owned.
    EXPECT_EQ(items()->getAvatarData()->size(), 2);
    EXPECT_EQ(items()->getDecoData()->size(), 1);
    EXPECT_EQ(items()->getDataFromCategory(5), nullptr) << "kind 5 has no list; its record is dropped";
    // The item load writes into UserData too, so the outfit there changes without a call to
    // avatarEquip.
    EXPECT_EQ(UserData::getInstance()->getAvatarPart(2), 110001) << "a worn part is equipped at load time";
    EXPECT_STREQ(items()->getAvatarData()->getData(0)->SALE_DATE, "2026-01-01 00:00:00");
    const _USER_ITEM_DATA_PARAM* topping = items()->getToppingData()->getDataFromID(40);
    ASSERT_NE(topping, nullptr);
    EXPECT_EQ(topping->NUM, 0) << "without SETTING_FLAG every later value moves up a slot";
    EXPECT_EQ(topping->SUBCATEGORY_ID, 9);

    read(API_GET_USER_ITEM, "3");  // the world's flavours, appended
    EXPECT_EQ(items()->getItemNumber(ITEM_KIND_FLAVOR, 1), 12);
    read(API_GET_USER_ITEM, "3");
    EXPECT_EQ(items()->getFlavorData()->size(), 4) << "a second load without clearing doubles the records";
    // The two copies are not added up, otherwise this would read 24. A caller that wants fresh
    // records has to clear the lists before loading again.
    EXPECT_EQ(items()->getItemNumber(ITEM_KIND_FLAVOR, 1), 12) << "lookups find the first copy";
}

TEST_F(UserItemDataTest, CountsChangesAndPoints) {
    // The catalogues have to be there first: addItem looks up the sub-category of a new record in
    // them, and the point totals come from their rows.
    loadCatalogues();
    items()->addItem(ITEM_KIND_AVATAR, 110001, 1);
    items()->addItem(ITEM_KIND_AVATAR, 110002, 1);
    // An id that is already owned gets its count raised, 1 + 2 = 3, and no second record.
    items()->addItem(ITEM_KIND_AVATAR, 110001, 2);
    items()->addItem(10, 1, 5);
    // There is no recipe record yet, so this takes one away from something the player does not
    // own, and the call has to cope with that.
    items()->subItem(ITEM_KIND_RECIPE, 99, 1);
    EXPECT_EQ(items()->getItemNumber(ITEM_KIND_AVATAR, 110001), 3);
    EXPECT_EQ(items()->getAvatarData()->getDataFromID(110002)->SUBCATEGORY_ID, 2)
        << "a new record takes its sub-category from the catalogue";
    EXPECT_EQ(items()->getItemNumber(10, 1), 0) << "tickets are no owned item";
    items()->subItem(ITEM_KIND_AVATAR, 110002, 3);
    EXPECT_EQ(items()->getItemNumber(ITEM_KIND_AVATAR, 110002), -2) << "no lower bound";
    EXPECT_EQ(items()->getSubCategory(ITEM_KIND_SHOP, 1), 0);
    EXPECT_EQ(items()->getSubCategory(ITEM_KIND_DECO, 302), 3);
    EXPECT_EQ(items()->getSubCategory(ITEM_KIND_AVATAR, 42), 0) << "an id without a catalogue row";

    items()->changeAvatar(2, 110002);
    EXPECT_EQ(items()->getAvatarSettingPartsID(2), 0) << "without a part in use the change does nothing";
    // The flag is set by hand because changeAvatar swaps a worn part for another and needs one to
    // start from.
    items()->getAvatarData()->getDataFromID(110001)->SETTING_FLAG = 1;
    // The total counts the worn part once, whatever the number owned: three copies of 110001 give
    // 5 points, not 15.
    EXPECT_EQ(items()->calcAvatarPoint(), 5);
    items()->changeAvatar(2, 110002);
    EXPECT_EQ(items()->getAvatarSettingPartsID(2), 110002);
    EXPECT_EQ(items()->getAvatarPoint(), 5) << "the total changes only when recomputed";
    // The cached total stayed at 5 until this call, so code that shows the points after a change
    // has to run calcAvatarPoint first.
    EXPECT_EQ(items()->calcAvatarPoint(), 7);
    items()->changeAvatar(2, 999);
    EXPECT_EQ(items()->getAvatarSettingPartsID(2), 110002) << "an unowned part is not worn";

    items()->addItem(ITEM_KIND_DECO, 301, 1);
    items()->addItem(ITEM_KIND_DECO, 302, 1);
    items()->getDecoData()->getDataFromID(301)->SETTING_FLAG = 1;
    // Decorations follow the same swap as avatar parts: 302 takes the flag over from 301, and the
    // total holds its 9 points without the 4 of 301.
    items()->changeDeco(3, 302);
    EXPECT_EQ(items()->getDecoSettingPartsID(3), 302);
    EXPECT_EQ(items()->calcDecoPoint(), 9);
    EXPECT_FALSE(items()->isOwnRecipe(1));
    items()->addItem(ITEM_KIND_RECIPE, 1, 1);
    EXPECT_TRUE(items()->isOwnRecipe(1));
    items()->clear();
    // After clear the list getters give null, not an empty list. Code that walks a list directly
    // has to check for that, while the lookups by kind and id handle it themselves.
    EXPECT_EQ(items()->getRecipeData(), nullptr);
    EXPECT_EQ(items()->getItemNumber(ITEM_KIND_RECIPE, 1), 0) << "lookups after clear find nothing";
}

TEST_F(UserItemDataTest, SavesAndSeenMarks) {
    // Each slot gets 100 plus its own number, so the saved outfit spells out the order of the
    // slots in the body: 1, 2, 5, 3, 4, 6, 7. Slot 5 goes out ahead of 3 and 4.
    for (int slot = 1; slot <= 7; ++slot)
        UserData::getInstance()->avatarEquip(slot, 100 + slot);
    expectRequests({
        {"purchase", [&] { items()->saveData(3, 4, 0, 2, 5, 0, -400, 1); }, API_SAVE_ITEM,
         "3,4,0,2,5,0,-400,1", ""},
        {"outfit", [&] { items()->saveAvatar(); }, API_SAVE_AVATAR, "101,102,105,103,104,106,107", ""},
    });
    // The purchase above named item 3 of kind 4, the toppings, so that kind is read back and id 3
    // looked up in it.
    read(API_GET_USER_ITEM, "4");
    EXPECT_EQ(items()->getItemNumber(ITEM_KIND_TOPPING, 3), 9) << "a later read sees the bought toppings";

    UserCheckItem* seen = UserCheckItem::getInstance();
    read(API_GET_CHECK_ITEM);
    EXPECT_FALSE(seen->isNewFromItemID(1));
    EXPECT_TRUE(seen->isNewFromItemID(77));
    expectRequests({{"first look", [&] { seen->addUserCheckItem(77); }, API_SAVE_CHECK_ITEM, "", "77"}});
    // No new read has happened since the request, so addUserCheckItem must have marked the id
    // locally. That mark is also what keeps the second call below from sending.
    EXPECT_FALSE(seen->isNewFromItemID(77));
    expectNothingSent(
        API_SAVE_CHECK_ITEM, [&] { seen->addUserCheckItem(77); }, "a seen item is told only once");
    // The seen ids arrive as one comma-separated text. The empty piece and the letter stand
    // between 5 and 6, so finding 6 shows that reading goes on past a piece that is no number.
    script(API_GET_CHECK_ITEM, 80, {{{"ITEM_ID", "5,,x,6"}}});
    read(API_GET_CHECK_ITEM);
    EXPECT_FALSE(seen->isNewFromItemID(6));
    EXPECT_FALSE(seen->isNewFromItemID(77)) << "the map is not emptied by a load";
}

}  // namespace
