/*
 * Supplies a multi-column table with recipe pages and answers its taps and long presses. Both
 * create functions store their pointers and go on to build, which works out columns and rows
 * before the table loads; the table then calls back for sizes, counts and cells, and recipeAt
 * turns a cell and column into a list index. The recipe vector is only pointed to, so it must
 * outlive this view, and a change to it needs setItemParam or updateTableView. Choosing and
 * previewing work only with a recipe list, which createTableViewFromList sets.
 */
#include "production/FlavorItemTableView.h"

#include <algorithm>
#include <new>

#include "data/IceRecipeMasterData.h"
#include "data/SynthRecipeMasterData.h"
#include "engine/render/Factory.h"
#include "manager/SoundManager.h"
#include "production/FlavorRecipeItemNode.h"
#include "production/FlavorRecipeList.h"
#include "production/FlavorRecipeScreen.h"
#include "production/StoreRecipeDialog.h"
#include "ui/ItemHelper.h"

FlavorItemTableView* FlavorItemTableView::create() {
    return engine::finishCreate(new (std::nothrow) FlavorItemTableView,
                                [](FlavorItemTableView* view) { return view->init(); });
}

void FlavorItemTableView::createTableView(FlavorRecipeScreen* screen, Recipes* recipes,
                                          const engine::Size& viewSize, const engine::Size& cellSize) {
    m_recipeLayer = screen;
    m_recipes = recipes;
    build(viewSize, cellSize);
}

void FlavorItemTableView::createTableViewFromList(FlavorRecipeList* list, Recipes* recipes,
                                                  const engine::Size& viewSize,
                                                  const engine::Size& cellSize) {
    m_recipeList = list;
    m_recipeLayer = list ? list->getRecipeLayer() : nullptr;
    m_recipes = recipes;
    build(viewSize, cellSize);
}

void FlavorItemTableView::countRows() {
    const int n = m_recipes ? int(m_recipes->size()) : 0;
    // Rounds up so that a part-filled last row counts: 7 recipes in 3 columns give 2 + 1 = 3 rows,
    // 6 give 2. m_columns is at least 1, so the division holds.
    m_rows = n / m_columns + (n % m_columns > 0 ? 1 : 0);
}

void FlavorItemTableView::build(const engine::Size& viewSize, const engine::Size& cellSize) {
    // Builds at most one table. After an empty list there is none, and setItemParam then only
    // updates the counts until a create function is called again with recipes.
    if (!m_recipes || m_recipes->empty() || m_tableView) return;
    m_cellSize = cellSize;
    // A view 640 wide with cells of 200 gives 3 columns. A cell wider than the view still gives 1,
    // and a width of zero skips the division.
    m_columns = cellSize.width > 0 ? std::max(1, int(viewSize.width / cellSize.width)) : 1;
    // Has to precede the table's loading, which asks this object for its rows and columns.
    countRows();
    MulColTableView* view = MulColTableView::create(this, viewSize, LEADING_OFFSET);
    if (!view) return;
    view->setDirection(engine::extension::ScrollView::Direction::VERTICAL);
    view->setIgnoreAnchorPointForPosition(false);
    view->setAnchorPoint(engine::Vec2::ZERO);
    view->setPosition(engine::Vec2::ZERO);
    view->setVerticalFillOrder(engine::extension::TableView::VerticalFillOrder::TOP_DOWN);
    view->m_delegate = this;
    view->reloadData();
    // Lets cells at the edge be drawn beyond the view's rectangle.
    view->setClippingToBounds(false);
    addChild(view);
    m_tableView = view;
}

void FlavorItemTableView::setItemParam(Recipes* recipes) {
    m_recipes = recipes;
    countRows();
    if (m_tableView) m_tableView->reloadData();
}

void FlavorItemTableView::updateTableView(Recipes* recipes) {
    m_recipes = recipes;
    countRows();
    if (!m_tableView) return;
    // Read before the reload, which goes back to the top; setting it afterwards keeps the player's
    // place in the list.
    const engine::Vec2 offset = m_tableView->getContentOffset();
    m_tableView->reloadData();
    m_tableView->setContentOffset(offset);
}

engine::Size FlavorItemTableView::cellSizeForTable(MulColTableView*) {
    return m_cellSize;
}

int FlavorItemTableView::numberOfRowsInTableView(MulColTableView*) {
    return m_rows;
}

int FlavorItemTableView::numberOfColsInTableView(MulColTableView*) {
    return m_columns;
}

_ICE_RECIPE_MASTER_DATA_PARAM* FlavorItemTableView::recipeAt(int cell, int column) const {
    // With 3 columns, cell 2 and column 1 give index 7. In a list of 7 recipes that is past the
    // end, so the free places of the last row yield null.
    const long index = long(cell) * m_columns + column;
    if (!m_recipes || index < 0 || index >= long(m_recipes->size())) return nullptr;
    return (*m_recipes)[std::size_t(index)];
}

engine::Node* FlavorItemTableView::tableCellAt(MulColTableView*, int cell, int column) {
    _ICE_RECIPE_MASTER_DATA_PARAM* recipe = recipeAt(cell, column);
    if (!recipe) return nullptr;
    FlavorRecipeItemNode* page = FlavorRecipeItemNode::create();
    if (!page) return nullptr;
    page->setRecipeLayer(m_recipeLayer);
    page->setRecipeList(m_recipeList);
    page->setShowName(true);
    page->setShowIceCategory(true);
    const int status = ItemHelper::getRecipeStatus(recipe);
    page->initItemDataFromRecipe(recipe, status);
    page->setLayoutType(engine::ui::Layout::Type::RELATIVE);
    page->setPosition(engine::Vec2::ZERO);
    page->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // Neither the page nor its panel may keep the touch, or the table beneath could not see taps,
    // long presses and scrolling that start on a page.
    page->setSwallowTouches(false);
    page->setPanelTouchEnabled(false);
    if (status == RECIPE_OWNED) {
        page->initOwnStatus();
        const auto* blend = SynthRecipeMasterData::getInstance()->getDataFromResultID(recipe->ICE_RECIPE_ID);
        // An owned recipe is marked when not even one can be made from its blend. Without a screen
        // there is nobody to ask and the mark is left off.
        if (m_recipeLayer && m_recipeLayer->checkMakeMax(blend) < 1) page->setNotEnough(true);
    } else if (status == RECIPE_AVAILABLE) {
        page->initCanBuyStatus();
    } else if (status == RECIPE_LOCKED) {
        page->initCannotBuyStatus();
    }
    page->setVisible(true);
    return page;
}

void FlavorItemTableView::tableCellTouched(MulColTableView*, engine::Node* item, int cell, int column) {
    // Sounds before the checks, so a tap that chooses nothing is heard as well.
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    auto* page = dynamic_cast<FlavorRecipeItemNode*>(item);
    // Without a recipe list a tap ends here. Otherwise the screen gets the id first and the list
    // is removed last, because removal may destroy it.
    if (!page || !recipeAt(cell, column) || !m_recipeList) return;
    if (FlavorRecipeScreen* screen = m_recipeList->getRecipeLayer())
        screen->selectRecipeFromList(page->getRecipeId());
    // The home's recipe-list flag stays as it was: the list closes by choice, not by its close button.
    m_recipeList->removeFromParent();
}

void FlavorItemTableView::tableCellLongBegin(MulColTableView*, engine::Node* item, int, int) {
    m_longPress = true;
    auto* page = dynamic_cast<FlavorRecipeItemNode*>(item);
    if (!page) return;
    // The preview is added to the list's parent, making it a sibling of the list and not part of
    // it.
    if (engine::Node* screen = m_recipeList ? m_recipeList->getParent() : nullptr)
        StoreRecipeDialog::addPreview(screen, page->getRecipeId());
    page->setLongPress(true);
}

// Clears only this view's flag; the page's own mark is not touched.
void FlavorItemTableView::tableCellLongEnd(MulColTableView*, engine::Node*, int, int) {
    m_longPress = false;
}
