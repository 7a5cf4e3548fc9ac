// The recipe picker of the flavour-slot popup: the player's recipes in a list (name, taste, value,
// rarity, thumbnail), a recipe whose flavour the player already holds at the cap greyed out. Choosing a
// recipe opens its detail over the popup and closes the picker. Owns its layout and header bar.
#pragma once

#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "home/HomeSubLayer.h"

class FlavorCreateLayer : public HomeSubLayer {
public:
    static constexpr const char* LAYOUT_FILE = "flavor_create_select.csb";
    static constexpr const char* ROW_FILE = "flavor_recipe_item.csb";
    static constexpr const char* STAR_FRAME = "05_icemake/05_icemake_0004.png";
    static constexpr const char* STAR_SHEET = "05_icemake.plist";
    // The row is this much taller than its background, which sits in the middle.
    static constexpr float ROW_MARGIN = 24.0f;

    static FlavorCreateLayer* createLayer();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // One row per owned recipe, in the list's order.
    void initFlavorRecipe();
    void setSlotNo(int index) { m_slotNo = index; }
    int getSlotNo() const { return m_slotNo; }
    // Whether the player holds as many of the recipe's flavour as setting 129 allows (no cap without it).
    static bool isAtHoldCap(int recipeId);

    void selectedItemEvent(engine::Ref* sender, engine::ui::ListView::EventType type);
    void buttonBackEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // Once a recipe was chosen the picker goes at the next frame.
    void update(float dt) override;
    void checkTutorial();

    engine::ui::ListView* getListView() const { return m_list; }

protected:
    FlavorCreateLayer() = default;

private:
    engine::ui::Widget* createRow(int recipeId);

    engine::ui::ListView* m_list = nullptr;
    int m_slotNo = 0;
    bool m_chosen = false;
};
