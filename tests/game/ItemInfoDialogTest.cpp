// The item info dialog on its layout in a running scene: what it shows for each kind of item and for the
// recipes of a blend, the price row by currency and when hidden, and how it closes: by itself at the end
// of a touch on OK, or through the caller's callback; touches never reach the screen below.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/AvatarMasterData.h"
#include "data/DecoMasterData.h"
#include "data/IceRecipeMasterData.h"
#include "data/IceRecipeTypeData.h"
#include "data/IcecupMasterData.h"
#include "data/ShopTemplateMasterData.h"
#include "data/SynthRecipeMasterData.h"
#include "data/ToppingMasterData.h"
#include "data/UserSynthResultData.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/Text.h"
#include "production/FlavorBlendResultDialog.h"
#include "tests/game/support/GameStateFixture.h"
#include "ui/ItemHelper.h"

namespace {

using qor::test::findNode;
using qor::test::worldCenter;

// These ids also name the thumbnails: iconOf builds "Thum_5.png" from MANGO, so a changed id must
// be changed in the expected view texts too.
constexpr int MANGO = 5;    // recipe and flavour, gold-priced, type 3
constexpr int CARAMEL = 7;  // recipe without a type row
constexpr int CONE = 1;     // cup, gold-priced
constexpr int CHERRY = 9;   // topping, ticket-priced
// RIBBON, CAFE and FOUNTAIN are not among the ids iconOf tries, and the dialog is expected to show
// no thumbnail for them. If a sprite did appear there, the view would read "?" instead of "none".
constexpr int RIBBON = 130004;
constexpr int CAFE = 2;  // shop layout
constexpr int FOUNTAIN = 301;

// A catalogue row of a sold item with the words every such row has; the caller adds the rest.
template <class Table, class Row>
Row* addItem(int Row::*idField, int id, const char* name, const char* caption, int rare, int pointType,
             int gold, int coin) {
    // The row is pushed while still blank and filled afterwards, and callers go on writing through
    // the returned pointer. That works only while the table holds this very row.
    Row* row = Table::createParam();
    Table::getInstance()->push(row);
    // The id column has a different name in each table, so the caller passes it as a member
    // pointer. Row is deduced from that pointer, which leaves only Table to be named at the call.
    row->*idField = id;
    // NAME and CAPTION must be arrays for sizeof to give their capacity; a longer text is cut and
    // still terminated.
    std::snprintf(row->NAME, sizeof row->NAME, "%s", name);
    std::snprintf(row->CAPTION, sizeof row->CAPTION, "%s", caption);
    row->RARE = rare;
    // Point type 0 makes the dialog show GOLD_PRICE and 1 COIN_PRICE: the cup (0, 100, 2) shows
    // "100" in gold, the topping (1, 90, 3) shows "3" in tickets.
    row->POINT_TYPE = pointType;
    row->GOLD_PRICE = gold;
    row->COIN_PRICE = coin;
    return row;
}

// SetUp lays down one small catalogue for every test and then starts the scene. A test opens a
// dialog with open(), reads it back as one line of text with view(), and uses touchesBelow to see
// what got past it.
class ItemInfoDialogTest : public gamestate::GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        // A fixed seed gives the same drand48 sequence on every run.
        srand48(4106);
        // The game keeps the decoration catalogue across data resets (each layout's load replaces it),
        // so an earlier test's rows would still be there.
        DecoMasterData::purge();
        using Recipe = _ICE_RECIPE_MASTER_DATA_PARAM;
        // Both prices are filled with different numbers, here 250 and 4, so that a price taken
        // from the wrong currency shows up in the view.
        Recipe* mango = addItem<IceRecipeMasterData>(&Recipe::ICE_RECIPE_ID, MANGO, "Mango", "Mango flavour",
                                                     2, 0, 250, 4);
        mango->DELICIOUS = 21;
        mango->SELL_PRICE = 40;
        Recipe* caramel = addItem<IceRecipeMasterData>(&Recipe::ICE_RECIPE_ID, CARAMEL, "Caramel",
                                                       "Caramel flavour", 1, 0, 350, 4);
        caramel->DELICIOUS = 17;
        caramel->SELL_PRICE = 35;
        // Only Mango gets a type row. Its SPECIFIC_ID of 3 is what the last check of the blend
        // test matches against the frame ending in ice3; Caramel stays without one to cover the
        // hidden icon.
        _ICE_RECIPE_TYPE_DATA_PARAM* type = IceRecipeTypeData::createParam();
        IceRecipeTypeData::getInstance()->push(type);
        type->ICE_ID = MANGO;
        type->SPECIFIC_ID = 3;

        auto* cup = addItem<IcecupMasterData>(&_ICECUP_MASTER_DATA_PARAM::ICE_CUP_ID, CONE, "Cone", "Crisp",
                                              1, 0, 100, 2);
        // A cup has BEAUTY where recipes and toppings have DELICIOUS; the view is expected to
        // report this 5 as taste.
        cup->BEAUTY = 5;
        cup->SELL_PRICE = 30;
        auto* topping = addItem<ToppingMasterData>(&_TOPPING_MASTER_DATA_PARAM::TOPPING_ID, CHERRY, "Cherry",
                                                   "On top", 3, 1, 90, 3);
        topping->DELICIOUS = 4;
        topping->SELL_PRICE = 10;
        addItem<AvatarMasterData>(&_AVATAR_MASTER_DATA_PARAM::AVATAR_ID, RIBBON, "Ribbon", "Red", 2, 1, 0,
                                  12);
        addItem<DecoMasterData>(&_DECO_MASTER_DATA_PARAM::DECO_ID, FOUNTAIN, "Fountain", "Splash", 1, 0, 700,
                                0);
        // The layout row is filled by hand because addItem would also write a caption, rarity,
        // point type and coin price, and this case is about a row without them.
        _SHOP_TEMPLATE_MASTER_DATA_PARAM* layout = ShopTemplateMasterData::createParam();
        ShopTemplateMasterData::getInstance()->push(layout);
        layout->LAYOUT_ID = CAFE;
        std::snprintf(layout->NAME, sizeof layout->NAME, "Cafe");
        // A price other than zero is set on purpose: the shop case expects "0", which shows that
        // the dialog does not read the price from this row.
        layout->GOLD_PRICE = 900;

        // The main layer must exist before open() can attach a dialog to it, and the touch counter
        // has to sit on that same layer to see what a dialog lets through.
        mainLayer = runWithMainLayer();
        qor::test::countTouchesReaching(mainLayer, touchesBelow);
    }
    void TearDown() override {
        // The frame cache is a singleton that outlives the test, so it is dropped here to keep
        // this test's sprite frames from being found by the next one.
        engine::SpriteFrameCache::destroyInstance();
        GameStateFixture::TearDown();
    }

    // Runs fill before the dialog joins the running scene, so it enters with its content in place.
    // It reports a failed create with EXPECT, since ASSERT cannot be used in a function that
    // returns a value, and returns null; callers have to check for that before going on.
    FlavorBlendResultDialog* open(const std::function<void(FlavorBlendResultDialog*)>& fill) {
        FlavorBlendResultDialog* dialog = FlavorBlendResultDialog::create();
        EXPECT_NE(dialog, nullptr) << "the dialog should build on the game's layout";
        if (!dialog) return nullptr;
        fill(dialog);
        mainLayer->addChild(dialog);
        return dialog;
    }

    // A node that is absent or is not a Text gives "<no Text_price>" or the like, so the
    // comparison fails with the name in the message instead of crashing on a null pointer.
    static std::string textOf(engine::Node* root, const char* name) {
        auto* text = dynamic_cast<engine::ui::Text*>(findNode(root, name));
        return text ? text->getString() : std::string("<no ") + name + ">";
    }
    // Tells a node absent from the layout apart from a hidden one; a plain visibility flag would
    // merge the two.
    static const char* shown(engine::Node* root, const char* name) {
        const engine::Node* node = findNode(root, name);
        return !node ? "missing" : node->isVisible() ? "shown" : "hidden";
    }
    // The thumbnail file the image panel shows, "none" without one.
    static std::string iconOf(engine::Node* root) {
        const engine::Node* panel = findNode(root, "Panel_image");
        // Takes the panel's first child as the thumbnail, so an existing panel must have at least
        // one child. A first child that is no Sprite counts as no thumbnail.
        const auto* icon =
            panel ? dynamic_cast<const engine::Sprite*>(panel->getChildren().front()) : nullptr;
        if (!icon) return "none";
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        // The sprite does not give its file name, so its texture is compared with the cached
        // texture of each known thumbnail, and the first match names the file.
        for (const int id : {MANGO, CARAMEL, CONE, CHERRY})
            if (cache->getTextureForKey("Thum_" + std::to_string(id) + ".png") == icon->getTexture())
                return "Thum_" + std::to_string(id);
        return "?";
    }
    // Everything the dialog shows, on one line.
    static std::string view(engine::Node* dialog) {
        // The rarity is counted as children of the star panel, so a missing panel and an empty one
        // both read as 0.
        const engine::Node* stars = findNode(dialog, "Panel_rare");
        return "name=" + textOf(dialog, "Text_item_name") + " taste=" + textOf(dialog, "Text_taste_level") +
               " value=" + textOf(dialog, "Text_value_level") + " caption=" + textOf(dialog, "Text_caption") +
               " stars=" + std::to_string(stars ? stars->getChildrenCount() : 0) + " icon=" + iconOf(dialog) +
               " type=" + shown(dialog, "Sprite_ice_category") + " | price row " +
               shown(dialog, "Sprite_price") + ", gold " + shown(dialog, "Sprite_gold") + ", ticket " +
               shown(dialog, "Sprite_ticket") + ", \"" + textOf(dialog, "Text_price") + "\"";
    }

    engine::Layer* mainLayer = nullptr;
    // Raised by the listener from SetUp for each touch that gets through to the main layer; it
    // runs on for the whole test and is not reset between taps.
    int touchesBelow = 0;
};

TEST_F(ItemInfoDialogTest, ShowsEachKindOfItemWithItsPrice) {
    struct Case {
        const char* name;
        int kind, id;
        bool hidePrice;
        const char* view;
    };
    // The expected texts cover the whole view, so a case also catches a widget that should have
    // stayed as it was. An id without a row still ends with the price row up and a gold price of
    // 0.
    const std::vector<Case> cases = {
        {"a recipe", ITEM_KIND_RECIPE, MANGO, false,
         "name=Mango taste=21 value=40 caption=Mango flavour stars=2 icon=Thum_5 type=hidden | price row "
         "shown, "
         "gold shown, ticket hidden, \"250\""},
        {"a flavour shows no price", ITEM_KIND_FLAVOR, MANGO, false,
         "name=Mango taste=21 value=40 caption=Mango flavour stars=2 icon=Thum_5 type=hidden | price row "
         "hidden, "
         "gold hidden, ticket hidden, \"\""},
        {"a gold-priced cup, its beauty as taste", ITEM_KIND_ICECUP, CONE, false,
         "name=Cone taste=5 value=30 caption=Crisp stars=1 icon=Thum_1 type=hidden | price row shown, gold "
         "shown, "
         "ticket hidden, \"100\""},
        {"a ticket-priced topping", ITEM_KIND_TOPPING, CHERRY, false,
         "name=Cherry taste=4 value=10 caption=On top stars=3 icon=Thum_9 type=hidden | price row shown, "
         "gold "
         "hidden, ticket shown, \"3\""},
        {"an avatar part, which has no taste or value", ITEM_KIND_AVATAR, RIBBON, false,
         "name=Ribbon taste=0 value=0 caption=Red stars=2 icon=none type=hidden | price row shown, gold "
         "hidden, "
         "ticket shown, \"12\""},
        {"a shop layout, which has no caption and no price here", ITEM_KIND_SHOP, CAFE, false,
         "name=Cafe taste=0 value=0 caption= stars=0 icon=none type=hidden | price row shown, gold shown, "
         "ticket "
         "hidden, \"0\""},
        {"a decoration", ITEM_KIND_DECO, FOUNTAIN, false,
         "name=Fountain taste=0 value=0 caption=Splash stars=1 icon=none type=hidden | price row shown, gold "
         "shown, ticket hidden, \"700\""},
        {"a ticket-priced topping with the price hidden", ITEM_KIND_TOPPING, CHERRY, true,
         "name=Cherry taste=4 value=10 caption=On top stars=3 icon=Thum_9 type=hidden | price row hidden, "
         "gold "
         "hidden, ticket hidden, \"\""},
        {"a gold-priced cup with the price hidden", ITEM_KIND_ICECUP, CONE, true,
         "name=Cone taste=5 value=30 caption=Crisp stars=1 icon=Thum_1 type=hidden | price row hidden, gold "
         "hidden, ticket hidden, \"\""},
        {"an id no catalogue has", ITEM_KIND_RECIPE, 99, false,
         "name= taste=0 value=0 caption= stars=0 icon=none type=hidden | price row shown, gold shown, ticket "
         "hidden, \"0\""},
    };
    for (const Case& c : cases) {
        FlavorBlendResultDialog* dialog = open([&](FlavorBlendResultDialog* d) {
            // The switch is set before the item, so initItemInfo already runs with it and leaves
            // both currency icons hidden and the price text empty.
            d->setHidePrice(c.hidePrice);
            d->initItemInfo(c.kind, c.id);
        });
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(view(dialog), c.view) << c.name;
        // Taken off before the next case, or the dialogs would pile up on the main layer.
        dialog->removeFromParent();
    }
}

TEST_F(ItemInfoDialogTest, ShowsTheRecipeABlendMadeOrYields) {
    // The recipe a record leads to is its first field here and the last field in the two blend
    // recipes below: 5 is Mango, 7 Caramel, and 99 has no catalogue row.
    _USER_SYNTH_RESULT_DATA_PARAM made = {MANGO, 1, 3, 1, "Mango"};
    _USER_SYNTH_RESULT_DATA_PARAM unknown = {99, 1, 3, 1, "?"};
    _SYNTH_RECIPE_MASTER_DATA_PARAM yieldsMango = {1, 3, 1, 3, 2, 100, 1, MANGO};
    _SYNTH_RECIPE_MASTER_DATA_PARAM yieldsCaramel = {2, 3, 3, 3, 4, 100, 1, CARAMEL};
    // The blend paths do not fill in a price, so the row keeps its layout state: visible, but with
    // neither currency icon and no text.
    const std::string asLaidOut = " | price row shown, gold hidden, ticket hidden, \"\"";
    struct Case {
        const char* name;
        std::function<void(FlavorBlendResultDialog*)> fill;
        std::string view;
    };
    const std::vector<Case> cases = {
        {"the blend's result", [&](FlavorBlendResultDialog* d) { d->initRecipeInfo(&made); },
         "name=Mango taste=21 value=40 caption=Mango flavour stars=2 icon=Thum_5 type=hidden" + asLaidOut},
        {"the blend recipe's result with its type icon",
         [&](FlavorBlendResultDialog* d) { d->initRecipeInfo(&yieldsMango, 1); },
         "name=Mango taste=21 value=40 caption=Mango flavour stars=2 icon=Thum_5 type=shown" + asLaidOut},
        {"a recipe without a type row shows no type icon",
         [&](FlavorBlendResultDialog* d) { d->initRecipeInfo(&yieldsCaramel, 1); },
         "name=Caramel taste=17 value=35 caption=Caramel flavour stars=1 icon=Thum_7 type=hidden" +
             asLaidOut},
        {"a result the recipe catalogue lacks leaves the dialog as laid out",
         [&](FlavorBlendResultDialog* d) {
             // Three calls in a row must all leave the dialog untouched. The cast picks the
             // overload for a blend's result; the null with the extra argument goes to the one for
             // a blend recipe.
             d->initRecipeInfo(&unknown);
             d->initRecipeInfo(static_cast<const _USER_SYNTH_RESULT_DATA_PARAM*>(nullptr));
             d->initRecipeInfo(nullptr, 1);
         },
         "name= taste=0 value=0 caption= stars=0 icon=none type=hidden" + asLaidOut},
    };
    for (const Case& c : cases) {
        FlavorBlendResultDialog* dialog = open(c.fill);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(view(dialog), c.view) << c.name;
        dialog->removeFromParent();
    }

    // The view only says whether the type icon is visible, so the dialog is opened once more to
    // check which picture it holds.
    FlavorBlendResultDialog* dialog =
        open([&](FlavorBlendResultDialog* d) { d->initRecipeInfo(&yieldsMango, 1); });
    ASSERT_NE(dialog, nullptr);
    const auto* icon = dynamic_cast<const engine::Sprite*>(findNode(dialog, "Sprite_ice_category"));
    const engine::SpriteFrame* third =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("00_common/00_common_ice3.png");
    ASSERT_TRUE(icon && third);
    // Frames cut from one sheet share its texture and differ in their rectangle, so the origin is
    // what tells one type icon from another.
    EXPECT_EQ(icon->getTextureRect().origin, third->getRect().origin) << "Mango is of taste type 3";
}

TEST_F(ItemInfoDialogTest, OkClosesTheDialogAtTheEndOfATouchAndNothingReachesTheScreenBelow) {
    FlavorBlendResultDialog* dialog =
        open([](FlavorBlendResultDialog* d) { d->initItemInfo(ITEM_KIND_ICECUP, CONE); });
    ASSERT_NE(dialog, nullptr);
    // Two points near opposite corners and the centre of a 640 by 1136 screen, so the touches
    // outside the dialog's own window are covered as well.
    for (const engine::Vec2& place : {engine::Vec2(1, 1), engine::Vec2(639, 1135), engine::Vec2(320, 568)})
        tap(place);
    EXPECT_EQ(touchesBelow, 0) << "the dialog should swallow every touch while it is open";

    // The position is kept in a variable because the same point is used for the press, the slide
    // and the final tap.
    const engine::Vec2 ok = worldCenter(findNode(dialog, "Button_ok"));
    press(ok);
    EXPECT_EQ(dialog->getParent(), mainLayer) << "the press alone does not close it";
    // The finger leaves the button by 300 units before it lifts, which has to count as a cancelled
    // touch.
    move(ok + engine::Vec2(0, 300));
    release(ok + engine::Vec2(0, 300));
    EXPECT_EQ(dialog->getParent(), mainLayer) << "a touch that slid off OK does not close it";
    tap(ok);
    // The dialog is searched for by node name from the main layer, since its pointer may no longer
    // be valid once it has been removed.
    EXPECT_EQ(findNode(mainLayer, "item_info"), nullptr) << "OK at the end of a touch closes the dialog";
    // The centre was swallowed earlier while the dialog was open. Counting 1 now also proves that
    // the counter works and that the earlier 0 was the dialog's doing.
    tap(engine::Vec2(320, 568));
    EXPECT_EQ(touchesBelow, 1) << "once closed, touches reach the screen again";
}

TEST_F(ItemInfoDialogTest, ACallbackTakesOverTheClose) {
    int calls = 0;
    FlavorBlendResultDialog* dialog = open([&](FlavorBlendResultDialog* d) {
        d->initItemInfo(ITEM_KIND_RECIPE, MANGO);
        d->setOkCallback([&] { ++calls; });
    });
    ASSERT_NE(dialog, nullptr);
    tap(findNode(dialog, "Button_ok"));
    EXPECT_EQ(calls, 1) << "OK runs the caller's callback";
    EXPECT_EQ(dialog->getParent(), mainLayer) << "and leaves removing the dialog to it";
    // Replaces the first callback rather than adding to it: the total after the second tap is 2,
    // where running both would give 3. This one removes the dialog from inside its own button
    // handler, so the dialog must stand being detached there.
    dialog->setOkCallback([&] {
        ++calls;
        dialog->removeFromParent();
    });
    tap(findNode(dialog, "Button_ok"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(findNode(mainLayer, "item_info"), nullptr);
}

TEST_F(ItemInfoDialogTest, WithoutItsLayoutThereIsNoDialog) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The root path and the search paths both have to be redirected, or the layout could still be
    // found through the other one.
    files->setDefaultResourceRootPath(tempDir() + "/");
    files->setSearchPaths({tempDir() + "/"});
    EXPECT_EQ(FlavorBlendResultDialog::create(), nullptr)
        << "a dialog without its OK button would block the screen for good";
}

}  // namespace
