// The recipe list popup of the recipe screen: a grid of the pages the carousel shows; a tap chooses a
// recipe for the screen and closes the list. Owns its layout and grid; the recipe list and the screen
// are not owned.
#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

struct _ICE_RECIPE_MASTER_DATA_PARAM;
class FlavorItemTableView;
class FlavorRecipeScreen;

namespace engine::ui {
class Layout;
}

class FlavorRecipeList : public engine::Layer {
public:
    static constexpr const char* LAYOUT_FILE = "flavor_blend_recipe_list.csb";
    static constexpr float CELL_WIDTH = 132.0f;
    static constexpr float CELL_HEIGHT = 145.0f;

    static FlavorRecipeList* create();
    bool init() override;
    void onExit() override;

    void initRecipeList(FlavorRecipeScreen* screen, std::vector<_ICE_RECIPE_MASTER_DATA_PARAM*>* recipes);
    // After the recipe was bought from the list: the grid shows it owned and the screen learns of it.
    void reInitSelectItem(int recipeId);
    FlavorRecipeScreen* getRecipeLayer() const { return m_recipeLayer; }
    FlavorItemTableView* getTableView() const { return m_tableView; }

    void buttonCloseEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    FlavorRecipeList() = default;

private:
    FlavorRecipeScreen* m_recipeLayer = nullptr;
    engine::ui::Layout* m_panelList = nullptr;
    FlavorItemTableView* m_tableView = nullptr;
    std::vector<_ICE_RECIPE_MASTER_DATA_PARAM*>* m_recipes = nullptr;
};
