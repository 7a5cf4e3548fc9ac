// The recipe grid of the recipe list: the recipes as pages in rows of as many columns as fit, each
// page in the look of its status; a tap chooses the recipe, a long press marks it for a preview. It is
// the grid's data source and delegate. Owns the grid; the recipe list, the screen and the popup are
// not owned.
#pragma once

#include <vector>

#include "engine/base/Size.h"
#include "engine/scene/Layer.h"
#include "ui/MulColTableView.h"

struct _ICE_RECIPE_MASTER_DATA_PARAM;
class FlavorRecipeList;
class FlavorRecipeScreen;

class FlavorItemTableView : public engine::Layer,
                            public MulColTableViewDelegate,
                            public MulColTableViewDataSource {
public:
    using Recipes = std::vector<_ICE_RECIPE_MASTER_DATA_PARAM*>;
    static constexpr float LEADING_OFFSET = 32.0f;

    static FlavorItemTableView* create();

    // Nothing for an empty or missing list.
    void createTableView(FlavorRecipeScreen* screen, Recipes* recipes, const engine::Size& viewSize,
                         const engine::Size& cellSize);
    void createTableViewFromList(FlavorRecipeList* list, Recipes* recipes, const engine::Size& viewSize,
                                 const engine::Size& cellSize);
    // A new list: rows again and a reload from the top; updateTableView keeps the scroll offset.
    void setItemParam(Recipes* recipes);
    void updateTableView(Recipes* recipes);
    void setLongPress(bool longPress) { m_longPress = longPress; }
    bool isLongPress() const { return m_longPress; }

    MulColTableView* getTableView() const { return m_tableView; }
    int getColumns() const { return m_columns; }
    int getRows() const { return m_rows; }

    // Data source.
    engine::Size cellSizeForTable(MulColTableView* table) override;
    engine::Node* tableCellAt(MulColTableView* table, int cell, int column) override;
    int numberOfRowsInTableView(MulColTableView* table) override;
    int numberOfColsInTableView(MulColTableView* table) override;

    // Delegate.
    void tableCellTouched(MulColTableView* table, engine::Node* item, int cell, int column) override;
    void tableCellLongBegin(MulColTableView* table, engine::Node* item, int cell, int column) override;
    void tableCellLongEnd(MulColTableView* table, engine::Node* item, int cell, int column) override;

protected:
    FlavorItemTableView() = default;

private:
    void build(const engine::Size& viewSize, const engine::Size& cellSize);
    void countRows();
    _ICE_RECIPE_MASTER_DATA_PARAM* recipeAt(int cell, int column) const;

    MulColTableView* m_tableView = nullptr;
    engine::Size m_cellSize;
    int m_columns = 1;
    int m_rows = 0;
    Recipes* m_recipes = nullptr;
    FlavorRecipeScreen* m_recipeLayer = nullptr;
    FlavorRecipeList* m_recipeList = nullptr;
    bool m_longPress = false;
};
