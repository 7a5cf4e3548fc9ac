// Item lookups: which kinds each question serves, prices by currency, avatar slots by id prefix, recipe
// visibility around the player's level and the store record.
#include <cstdint>
#include <string>
#include <vector>

#include "data/IceRecipeMasterData.h"
#include "data/UserData.h"
#include "data/UserItemData.h"
#include "engine/render/Texture2D.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "network/ServerAPI.h"
#include "tests/game/support/PlayerTablesFixture.h"
#include "ui/ItemHelper.h"

namespace {

using namespace playertables;

// The questions are static functions that look ids up in the master catalogues, so a test has to
// load the catalogues first. The user's level and items come from the singletons that the base
// fixture sets up.
class ItemHelperTest : public PlayerTablesFixture {
protected:
    void SetUp() override {
        PlayerTablesFixture::SetUp();
        srand48(2150);
    }

    // Recipe 1 (level 3, on sale), cup 1, topping 1, layout 1 and avatar part 120001, all with id 1.
    void loadCatalogues() {
        // Recipes, cups, toppings and layouts share id 1 but hold different values, so an answer
        // taken from the wrong catalogue shows up as a wrong name or number. Recipe 1 has cost
        // type 1 with a gold price of 100 and a ticket price of 5, which tells the two prices
        // apart. Recipes 2 and 3 serve the visibility test: one has a high level, the other is not
        // on sale.
        script(API_MASTER_ICE_RECIPE, 18,
               {fullRecord(18, {{"ICE_RECIPE_ID", "1"},
                                {"NAME", "Vanilla"},
                                {"CAPTION", "Sweet"},
                                {"CATEGORY_ID", "4"},
                                {"ORDER_NUM", "2"},
                                {"DELICIOUS", "11"},
                                {"SELL_PRICE", "30"},
                                {"LEVEL", "3"},
                                {"SHOP_FLAG", "1"},
                                {"POINT_TYPE", "1"},
                                {"GOLD_PRICE", "100"},
                                {"COIN_PRICE", "5"},
                                {"COIN_NUM", "10"},
                                {"RARE", "2"}}),
                fullRecord(18, {{"ICE_RECIPE_ID", "2"}, {"LEVEL", "6"}, {"SHOP_FLAG", "1"}}),
                fullRecord(18, {{"ICE_RECIPE_ID", "3"}, {"LEVEL", "1"}, {"SHOP_FLAG", "0"}})});
        script(
            API_MASTER_ICECUP, 9,
            {fullRecord(9, {{"ICE_CUP_ID", "1"}, {"NAME", "Cone"}, {"BEAUTY", "8"}, {"GOLD_PRICE", "50"}})});
        // POINT_TYPE 2 is neither the gold type 0 nor the ticket type 1, so this topping covers
        // the case without a price.
        script(API_MASTER_TOPPING, 21,
               {fullRecord(
                   21, {{"TOPPING_ID", "1"}, {"NAME", "Berry"}, {"DELICIOUS", "4"}, {"POINT_TYPE", "2"}})});
        script(
            API_MASTER_SHOP_TEMPLATE, 16,
            {fullRecord(16, {{"LAYOUT_ID", "1"}, {"NAME", "Cafe"}, {"LEVEL", "5"}, {"GOLD_PRICE", "900"}})});
        script(API_MASTER_AVATAR, 1,
               {fullRecord(1, {{"AVATAR_ID", "120001"}, {"NAME", "Smile"}, {"AVATAR_GUEST_POINT", "6"}})});
        // The replies have to be scripted before the requests go out. All five are sent together,
        // and settle waits for them.
        for (const int api : {API_MASTER_ICE_RECIPE, API_MASTER_ICECUP, API_MASTER_TOPPING,
                              API_MASTER_SHOP_TEMPLATE, API_MASTER_AVATAR})
            GameConnect::getInstance()->requestMasterSelect(api);
        // A failed assertion here ends this helper and not the test that called it; the test would
        // go on with empty catalogues and fail in its own expectations.
        ASSERT_TRUE(settle());
    }
};

TEST_F(ItemHelperTest, EachQuestionServesItsKinds) {
    loadCatalogues();
    // Flavours have no catalogue of their own. Name and level come from the recipe with the same
    // id, but sub-category and shop flag answer 0 for a flavour, although recipe 1 has 4 and 1
    // there.
    EXPECT_EQ(ItemHelper::getItemName(ITEM_KIND_FLAVOR, 1), "Vanilla")
        << "flavours read the recipe catalogue";
    EXPECT_EQ(ItemHelper::getItemName(ITEM_KIND_SHOP, 1), "Cafe");
    // Kind 5 has no catalogue behind it and gives an empty name, and so does a null item. Callers
    // can show the result without testing for null.
    EXPECT_EQ(ItemHelper::getItemName(5, 1), "");
    EXPECT_EQ(ItemHelper::getItemName(nullptr), "");
    EXPECT_EQ(ItemHelper::getItemCaption(ITEM_KIND_RECIPE, 1), "Sweet");
    EXPECT_EQ(ItemHelper::getItemTaste(ITEM_KIND_ICECUP, 1), 8) << "a cup's taste is its beauty";
    EXPECT_EQ(ItemHelper::getItemValue(ITEM_KIND_RECIPE, 1), 30);
    EXPECT_EQ(ItemHelper::getItemSubCategory(ITEM_KIND_FLAVOR, 1), 0) << "flavours have no sub-category";
    EXPECT_EQ(ItemHelper::getItemSubCategory(ITEM_KIND_RECIPE, 1), 4);
    EXPECT_EQ(ItemHelper::getItemLevel(ITEM_KIND_FLAVOR, 1), 3) << "while their level reads the recipe";
    EXPECT_EQ(ItemHelper::getItemOrderNum(ITEM_KIND_RECIPE, 1), 2);
    EXPECT_EQ(ItemHelper::getItemShopFlag(ITEM_KIND_FLAVOR, 1), 0);
    // The cost type picks the price field. Recipe 1 has type 1 and gives its COIN_PRICE of 5, not
    // the 100 in gold; the cup has type 0 and gives 50. Layout 1 has a gold price of 900 in its
    // catalogue, yet its kind is not served and the answer is 0.
    EXPECT_EQ(ItemHelper::getItemPrice(ITEM_KIND_RECIPE, 1), 5) << "cost type 1 is the ticket price";
    EXPECT_EQ(ItemHelper::getItemPrice(ITEM_KIND_ICECUP, 1), 50) << "cost type 0 the gold price";
    EXPECT_EQ(ItemHelper::getItemPrice(ITEM_KIND_TOPPING, 1), 0) << "any other cost type costs 0";
    EXPECT_EQ(ItemHelper::getItemPrice(ITEM_KIND_SHOP, 1), 0) << "layouts have no price here";
    EXPECT_EQ(ItemHelper::getItemCostType(ITEM_KIND_SHOP, 1), 0);
    EXPECT_EQ(ItemHelper::getItemPopularity(ITEM_KIND_AVATAR, 120001), 6);
    EXPECT_EQ(ItemHelper::getItemPopularity(ITEM_KIND_RECIPE, 1), 0);
    // A missing row gives 0, the same answer as for a kind that is not served, so a caller cannot
    // tell the two apart from the number.
    EXPECT_EQ(ItemHelper::getItemRare(ITEM_KIND_RECIPE, 99), 0) << "an id without a row";
    EXPECT_NE(ItemHelper::getRecipeParam(1), nullptr);
}

TEST_F(ItemHelperTest, AvatarSlotsByIdPrefix) {
    struct Case {
        int id, slot;
    };
    // The slot goes by what is left of the id without its last four digits: 149999 gives 14 and so
    // slot 3, 120005 gives 12 and slot 5. The cases lie at the edges of the ranges: 130000 is the
    // first id of its range, 179999 the last that has a slot and 180000 the first without one. An
    // id too short for a prefix gives 0, and so does a negative one, whose digits alone would
    // match 12.
    for (const Case& c : {Case{110001, 2}, Case{120005, 5}, Case{130000, 1}, Case{149999, 3}, Case{150001, 4},
                          Case{160001, 6}, Case{179999, 7}, Case{180000, 0}, Case{9999, 0}, Case{-120000, 0}})
        EXPECT_EQ(ItemHelper::checkAvatarPartsCategory(c.id), c.slot) << "part id " << c.id;
}

TEST_F(ItemHelperTest, RecipeVisibilityAndStoreRecords) {
    loadCatalogues();
    // getUserData returns the live record, so setting LEVEL here changes what getRecipeStatus
    // compares with. At level 2, recipe 1 (level 3) is one level away and shown as locked, while
    // recipe 2 (level 6) is four away and hidden. Recipe 3 (level 1) is within reach, so its shop
    // flag of 0 is what hides it.
    UserData::getInstance()->getUserData()->LEVEL = 2;
    IceRecipeMasterData* recipes = IceRecipeMasterData::getInstance();
    EXPECT_EQ(ItemHelper::getRecipeStatus(recipes->getDataFromID(1)), RECIPE_LOCKED)
        << "one level above: locked";
    EXPECT_EQ(ItemHelper::getRecipeStatus(recipes->getDataFromID(2)), RECIPE_HIDDEN)
        << "four levels above: hidden";
    EXPECT_EQ(ItemHelper::getRecipeStatus(recipes->getDataFromID(3)), RECIPE_HIDDEN)
        << "not sold and not owned";
    // Owning a recipe outranks the shop flag: recipe 3 is still not on sale but is now reported as
    // owned.
    UserItemData::getInstance()->addItem(ITEM_KIND_RECIPE, 3, 1);
    EXPECT_EQ(ItemHelper::getRecipeStatus(recipes->getDataFromID(3)), RECIPE_OWNED);
    // Reaching the level is enough, it need not be passed: recipe 1 asks for level 3 and becomes
    // available at 3.
    UserData::getInstance()->getUserData()->LEVEL = 3;
    EXPECT_EQ(ItemHelper::getRecipeStatus(recipes->getDataFromID(1)), RECIPE_AVAILABLE);
    EXPECT_EQ(ItemHelper::getRecipeStatus(nullptr), RECIPE_HIDDEN);

    // The result is 1 when the record was filled and 0 when it was not, so a caller has to test it
    // before using the fields. The same record is used for several items in a row, and TASTE
    // changes from the recipe's 11 to the cup's beauty of 8.
    _STORE_ITEM_PARAM store = {};
    ASSERT_EQ(ItemHelper::convertToStoreItem(ITEM_KIND_RECIPE, 1, &store), 1);
    EXPECT_EQ(store.SUBCATEGORY, 4);
    EXPECT_EQ(store.COIN_NUM, 10);
    EXPECT_EQ(store.TASTE, 11);
    EXPECT_STREQ(store.NAME, "Vanilla");
    ASSERT_EQ(ItemHelper::convertToStoreItem(ITEM_KIND_ICECUP, 1, &store), 1);
    EXPECT_EQ(store.TASTE, 8);
    // Kinds without a branch of their own fall through to the toppings. The avatar part 120001
    // exists in its own catalogue but not there, so the answer is 0, while id 1 with the same kind
    // comes back as the topping "Berry".
    EXPECT_EQ(ItemHelper::convertToStoreItem(ITEM_KIND_AVATAR, 120001, &store), 0)
        << "other kinds read the topping catalogue, which has no such id";
    EXPECT_EQ(ItemHelper::convertToStoreItem(ITEM_KIND_AVATAR, 1, &store), 1)
        << "and find topping 1 for id 1";
    EXPECT_STREQ(store.NAME, "Berry");
    EXPECT_EQ(ItemHelper::convertToStoreItem(ITEM_KIND_RECIPE, 1, nullptr), 0);
}

}  // namespace

namespace {

// A plain frame of the given width registered in the frame cache under `name`.
void registerFrame(const std::string& name, int width, int height) {
    // Four bytes per pixel, each 0xff, make an opaque white picture; a 16 by 20 digit takes 1280
    // bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 0xff);
    auto* texture = new engine::Texture2D();
    // ASSERT_TRUE returns from the function it stands in, which is why this helper is void. After
    // a failure the frame is not registered and the caller goes on.
    ASSERT_TRUE(texture->initWithData(rgba.data(), width, height));
    texture->autorelease();
    // The frame covers the whole texture, so its size is the width and height passed in. The
    // expected star positions and the icon width are worked out from these numbers.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, width, height)), name);
}

// Pictures need the engine but no server or player tables, so this fixture builds on EngineFixture
// directly.
class ItemPictureTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(2151);
    }
};

TEST_F(ItemPictureTest, DigitsStarsAndIconsArePlacedAsTheScreensExpect) {
    // The helpers find their pictures by frame name, so the frames have to be registered before
    // the first call. The digits, the star and one ice icon are the whole stock; anything else
    // counts as missing further down.
    for (char digit = '0'; digit <= '9'; ++digit)
        registerFrame(std::string("03_flavor_make/03_flavor_make_count_") + digit + ".png", 16, 20);
    registerFrame("05_icemake/05_icemake_0004.png", 10, 10);
    registerFrame("00_common/00_common_ice2.png", 30, 30);

    engine::Sprite* plate = engine::Sprite::create();
    plate->setContentSize(engine::Size(100, 40));
    // The limits are tried from outside, 1000 above and 0 below. Both calls come before a valid
    // one, so the count of 0 covers the two together.
    ItemHelper::addRankToSprite(plate, 1000);
    ItemHelper::addRankToSprite(plate, 0);
    EXPECT_EQ(plate->getChildrenCount(), 0u) << "levels outside 1 to 999 add no digits";
    ItemHelper::addRankToSprite(plate, 7);
    ASSERT_EQ(plate->getChildrenCount(), 1u);
    // Digits are 18 apart and the row ends at the same place whatever its length. With n digits,
    // digit i stands at 94 - 18 * (n - i): one digit gives 76, and three give 40, 58 and 76. The
    // height of 22 is 2 above the middle of the 40 high plate.
    EXPECT_FLOAT_EQ(plate->getChildren().at(0)->getPosition().x, 76.0f) << "one digit stands at 94 - 18";
    EXPECT_FLOAT_EQ(plate->getChildren().at(0)->getPosition().y, 22.0f);
    // The add functions put new children next to the old ones, so the plate is emptied before each
    // new count.
    plate->removeAllChildren();
    ItemHelper::addRankToSprite(plate, 123);
    ASSERT_EQ(plate->getChildrenCount(), 3u);
    EXPECT_FLOAT_EQ(plate->getChildren().at(0)->getPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(plate->getChildren().at(2)->getPosition().x, 76.0f);

    plate->removeAllChildren();
    // The star is 10 wide, so star 0 stands at 5 + 0 + 4 = 9 and star 2 at 5 + 20 + 4 = 29. The
    // height of 20 is half of the plate's 40.
    ItemHelper::addItemRareToSprite(plate, 3);
    ASSERT_EQ(plate->getChildrenCount(), 3u);
    EXPECT_FLOAT_EQ(plate->getChildren().at(0)->getPosition().x, 9.0f) << "star i at w/2 + i*w + 4";
    EXPECT_FLOAT_EQ(plate->getChildren().at(2)->getPosition().x, 29.0f);
    EXPECT_FLOAT_EQ(plate->getChildren().at(2)->getPosition().y, 20.0f);
    // A rarity of 0 adds no star and a null panel is passed over, so the three stars from before
    // are still the whole count.
    ItemHelper::addItemRareToSprite(plate, 0);
    ItemHelper::addItemRareToPanel(nullptr, 2);
    EXPECT_EQ(plate->getChildrenCount(), 3u);

    engine::Sprite* icon = engine::Sprite::create();
    // A new sprite has no size, so a width of 0 means that no frame was set. Type 2 then takes the
    // size of the registered 30 by 30 icon.
    ItemHelper::setIceTypeIconSprite(icon, 9);
    EXPECT_FLOAT_EQ(icon->getContentSize().width, 0.0f) << "type 9 leaves the sprite as it is";
    ItemHelper::setIceTypeIconSprite(icon, 2);
    EXPECT_FLOAT_EQ(icon->getContentSize().width, 30.0f) << "type 2 shows the second ice icon";

    engine::Node* panel = engine::Node::create();
    panel->setContentSize(engine::Size(80, 80));
    // Each call fails for want of a picture: the avatar kind has no file name, and the others get
    // an id of 0, a tank flavour without a picture and a null icon. The panel has to come out
    // unchanged, not with an empty child.
    ItemHelper::addItemIconToPanel(panel, ITEM_KIND_AVATAR, 5);
    ItemHelper::addItemIconToPanel(panel, 0);
    ItemHelper::addFlavorToTank(panel, 3, 0.5f);
    ItemHelper::addIconToPanel(panel, nullptr);
    EXPECT_EQ(panel->getChildrenCount(), 0u) << "missing pictures add nothing";
    // The name is built from the kind and the id without looking for the file: cup 5 gives "i_5"
    // although there is no such picture. It is createItemSprite that finds out and returns null,
    // so its callers have to test the result.
    EXPECT_EQ(ItemHelper::getItemFilename(ITEM_KIND_ICECUP, 5), "i_5");
    EXPECT_EQ(ItemHelper::getItemFilename(ITEM_KIND_AVATAR, 5), "");
    EXPECT_EQ(ItemHelper::createItemSprite(ITEM_KIND_AVATAR, 5, false), nullptr);
    EXPECT_EQ(ItemHelper::createItemSprite(ITEM_KIND_ICECUP, 5, true), nullptr)
        << "no picture file, no sprite";
}

}  // namespace
