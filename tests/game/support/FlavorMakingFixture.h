// The flavour-making road on the home against the fake server: the production screen opened on its tank
// page over the home hub, with the player's tanks, recipes, blend recipes and materials written
// straight into the tables, and what the fake server was sent read from its log.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ProductionFixture.h"
#include "data/IceRecipeMasterData.h"
#include "data/SynthRecipeMasterData.h"
#include "data/UserData.h"
#include "data/UserFlavorData.h"
#include "engine/base/Clock.h"
#include "engine/ui/Text.h"
#include "production/FlavorMakeLayer.h"
#include "production/FlavorMakeTank.h"
#include "production/IceFlowLayer.h"
#include "ui/ItemHelper.h"
#include "ui/WidgetUtil.h"

namespace production {

// Recipe 1 ("Vanilla", owned) is made from materials 101 and 102 (toppings) by blend recipe 11; it takes
// TIME seconds, yields STOCK units and saves SECONDS_PER_HIT per stir hit.
constexpr int RECIPE = 1;
constexpr int BLEND = 11;
constexpr int MATERIAL_1 = 101;
constexpr int MATERIAL_2 = 102;
constexpr int RECIPE_TIME = 600;
constexpr int SECONDS_PER_HIT = 2;

class FlavorMakingFixture : public ProductionServerFixture {
protected:
    // `unlocked` of `maximum` flavour tanks, all empty.
    static void setSlots(int unlocked, int maximum) {
        _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
        slots->FLAVOR_SLOT = unlocked;
        slots->FLAVOR_SLOT_MAX = maximum;
        UserFlavorData::getInstance()->init();
    }

    static _USER_FLAVOR_DATA_PARAM* slot(int index) {
        return UserFlavorData::getInstance()->getDataFromSlotNum(index);
    }

    // A batch of `num` units of the recipe in the tank, finishing `left` seconds from now.
    static _USER_FLAVOR_DATA_PARAM* makeBatch(int index, int recipe, int num, long left) {
        _USER_FLAVOR_DATA_PARAM* record = slot(index);
        EXPECT_NE(record, nullptr) << "tank " << index << " should be unlocked";
        if (!record) return nullptr;
        const long now = long(engine::Clock::seconds());
        record->ICE_RECIPE_ID = recipe;
        record->NUM = num;
        record->CREATE_DATE = int(now - 10);
        record->COMPLETION_DATE = int(now + left);
        std::snprintf(record->NAME, sizeof record->NAME, "Batch %d", recipe);
        return record;
    }

    // Recipe 1 in the catalogue, owned, with its blend recipe from the two materials; the materials
    // as toppings the player owns `first` and `second` of.
    void addVanilla(int first, int second) {
        addRecipe({RECIPE, 1, 11, 20, 1, 1, ITEM_KIND_FLAVOR, "Vanilla"}, 1);
        _ICE_RECIPE_MASTER_DATA_PARAM* recipe = IceRecipeMasterData::getInstance()->getDataFromID(RECIPE);
        recipe->TIME = RECIPE_TIME;
        recipe->NORMAL = SECONDS_PER_HIT;
        recipe->STOCK = 20;
        recipe->RARE = 2;
        own(ITEM_KIND_RECIPE, RECIPE, 1);
        addBlend(BLEND, ITEM_KIND_TOPPING, MATERIAL_1, ITEM_KIND_TOPPING, MATERIAL_2, RECIPE);
        addTopping({MATERIAL_1, 1, 1, 1, 1, 1, 3, "Milk"});
        addTopping({MATERIAL_2, 2, 1, 1, 1, 1, 3, "Sugar"});
        if (first >= 0) own(ITEM_KIND_TOPPING, MATERIAL_1, first);
        if (second >= 0) own(ITEM_KIND_TOPPING, MATERIAL_2, second);
    }

    static void addBlend(int id, int kind1, int item1, int kind2, int item2, int result) {
        auto* blend = SynthRecipeMasterData::createParam();
        blend->SYNTH_RECIPE_ID = id;
        blend->TYPE_ID1 = kind1;
        blend->ITEM_ID1 = item1;
        blend->TYPE_ID2 = kind2;
        blend->ITEM_ID2 = item2;
        blend->TYPE_ID = ITEM_KIND_FLAVOR;
        blend->ITEM_ID = result;
        SynthRecipeMasterData::getInstance()->push(blend);
    }

    // The production screen on the home on its tank page.
    FlavorMakeLayer* openTanks() {
        flow = openFlow(ICE_FLOW_FLAVOR);
        return flow ? dynamic_cast<FlavorMakeLayer*>(flow->getLayer(ICE_FLOW_FLAVOR)) : nullptr;
    }

    FlavorMakeTank* tank(int index) const {
        auto* tanks = flow ? dynamic_cast<FlavorMakeLayer*>(flow->getLayer(ICE_FLOW_FLAVOR)) : nullptr;
        return tanks ? tanks->getTank(index) : nullptr;
    }

    void tapTank(int index) {
        FlavorMakeTank* found = tank(index);
        ASSERT_NE(found, nullptr) << "tank " << index;
        tap(found->getTrayPanel());
    }

    // The countdown under the tank, "" while hidden.
    std::string countdown(int index) const {
        FlavorMakeTank* found = tank(index);
        auto* text = found ? WidgetUtil::seekWidget<engine::ui::Text>(found, "Text_message") : nullptr;
        return text && text->isVisible() ? text->getString() : "";
    }

    static bool shown(engine::Node* root, const char* name) {
        engine::Node* node = root ? WidgetUtil::seekNodeByName(root, name) : nullptr;
        return node && node->isVisible();
    }

    // The requests of that API the server has received, oldest first.
    std::vector<devserver::LogEntry> sent(int api) const { return server->requests(api); }

    template <class T>
    static T* childOf(const engine::Node* parent) {
        return qor::test::childOf<T>(parent);
    }

    IceFlowLayer* flow = nullptr;
};

}  // namespace production
