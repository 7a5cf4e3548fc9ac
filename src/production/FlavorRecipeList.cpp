/*
 * Shows the recipe screen's recipes in a table over a layout that fills the visible area, until
 * its close button removes it. init finds the panel into which initRecipeList then puts the table,
 * so the two run in that order. After a purchase, reInitSelectItem refreshes the table and passes
 * the recipe on to the screen. The screen and the recipe vector are held as plain pointers and
 * used again later, so both must outlive the list.
 */
#include "production/FlavorRecipeList.h"

#include <algorithm>
#include <new>

#include "data/IceRecipeMasterData.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "home/HomeLayer.h"
#include "manager/SoundManager.h"
#include "production/FlavorItemTableView.h"
#include "production/FlavorRecipeScreen.h"
#include "ui/WidgetUtil.h"

FlavorRecipeList* FlavorRecipeList::create() {
    return engine::finishCreate(new (std::nothrow) FlavorRecipeList,
                                [](FlavorRecipeList* list) { return list->init(); });
}

bool FlavorRecipeList::init() {
    if (!Layer::init()) return false;
    if (engine::Node* root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE)) {
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        // The size has to be set before doLayout, which arranges the children by it.
        root->setContentSize(visible);
        engine::ui::Helper::doLayout(root);
        WidgetUtil::setSpriteTextureAliasTexParameters(root);
        root->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        root->setPosition(visible.width / 2, visible.height / 2);
        addChild(root);
        m_panelList = WidgetUtil::seekWidget<engine::ui::Layout>(root, "Panel_list");
        if (auto* close = WidgetUtil::seekWidget<engine::ui::Button>(root, "Button_close")) {
            close->addTouchEventListener(
                [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                    buttonCloseEvent(sender, type);
                });
        }
    }
    // Keeps taps on the list from reaching what lies beneath it.
    WidgetUtil::setSwallowTouches(this);
    return true;
}

void FlavorRecipeList::initRecipeList(FlavorRecipeScreen* screen,
                                      std::vector<_ICE_RECIPE_MASTER_DATA_PARAM*>* recipes) {
    m_recipeLayer = screen;
    m_recipes = recipes;
    // Without the panel there is no table, and reInitSelectItem then does nothing. The screen is
    // already stored, so onExit can still give it back its list button.
    if (!m_panelList) return;
    FlavorItemTableView* view = FlavorItemTableView::create();
    if (!view) return;
    // The table is filled before it is added, with the panel's size as its view.
    view->createTableViewFromList(this, recipes, m_panelList->getContentSize(),
                                  engine::Size(CELL_WIDTH, CELL_HEIGHT));
    m_panelList->addChild(view);
    m_tableView = view;
}

void FlavorRecipeList::reInitSelectItem(int recipeId) {
    if (!m_recipes || !m_tableView) return;
    // Null entries are skipped. An ID that is not in the list changes neither the table nor the
    // screen.
    const bool listed = std::any_of(m_recipes->begin(), m_recipes->end(), [recipeId](const auto* recipe) {
        return recipe && recipe->ICE_RECIPE_ID == recipeId;
    });
    if (!listed) return;
    m_tableView->updateTableView(m_recipes);
    if (m_recipeLayer) m_recipeLayer->setBuyRecipe(recipeId);
}

void FlavorRecipeList::buttonCloseEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_BUTTON_B, false);
    // The home remembers the list closed for the next visit of the recipe screen.
    if (auto* home = WidgetUtil::seekAncestor<HomeLayer>(this)) home->setTempRecipeOpenFlag(false);
    // Comes last, because the search for the home climbs through the parents, and removal cuts
    // that link.
    removeFromParent();
}

void FlavorRecipeList::onExit() {
    Layer::onExit();
    // Done on leaving rather than in the close handler, so the screen's button works again however
    // the list is removed.
    if (m_recipeLayer) m_recipeLayer->setListButtonEnabled(true);
}
