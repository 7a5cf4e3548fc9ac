/*
 * Turns a ring of recipe pages and tells the recipe screen which recipe is in front. A swipe goes
 * through onSwipe to turnPage, which shifts m_angle by one unit and starts the animation;
 * actionEndCallBack then selects the page at rest, remembers its id in GameManager and decides
 * whether it is enabled. moveToSelectedRecipe makes the same change at once, without animation.
 * setRecipeLayer has to be called before addPages, which copies the screen pointer into each page.
 */
#include "production/FlavorFlickMenu.h"

#include <new>

#include "data/IceRecipeMasterData.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Factory.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "production/FlavorRecipeItemNode.h"
#include "production/FlavorRecipeScreen.h"
#include "ui/ItemHelper.h"

namespace {

constexpr const char* TURN_LEFT_ANIMATION = "page_transition_l";
constexpr const char* TURN_RIGHT_ANIMATION = "page_transition_r";

}  // namespace

FlavorFlickMenu* FlavorFlickMenu::create() {
    return engine::finishCreate(new (std::nothrow) FlavorFlickMenu,
                                [](FlavorFlickMenu* menu) { return menu->init(); });
}

bool FlavorFlickMenu::init() {
    return RotateMenu::init();
}

void FlavorFlickMenu::addPages(std::vector<_ICE_RECIPE_MASTER_DATA_PARAM*>& pages) {
    pages.clear();
    const IceRecipeMasterData* recipes = IceRecipeMasterData::getInstance();
    for (int i = 0; i < recipes->size(); ++i) {
        _ICE_RECIPE_MASTER_DATA_PARAM* recipe = recipes->getData(i);
        const int status = ItemHelper::getRecipeStatus(recipe);
        if (status != RECIPE_OWNED && status != RECIPE_AVAILABLE && status != RECIPE_LOCKED) continue;
        FlavorRecipeItemNode* page = FlavorRecipeItemNode::create();
        if (!page) continue;
        // Appended only after the page exists, so a failed creation leaves no recipe in `pages`
        // without its page.
        pages.push_back(recipe);
        page->initItemDataFromRecipe(recipe, status);
        page->setTag(recipe->ICE_RECIPE_ID);
        page->setRecipeLayer(m_recipeLayer);
        addMenuItem(page);
        // Pages start disabled; moveToSelectedRecipe and actionEndCallBack enable the front one
        // when its recipe is owned and can be made.
        page->setEnabled(false);
    }
    if (m_items.empty()) return;
    auto* first = static_cast<FlavorRecipeItemNode*>(m_items.at(0));
    setSelectItem(first);
    first->selected();
    if (m_recipeLayer) m_recipeLayer->setRecipeItems(first->getRecipeId());
}

void FlavorFlickMenu::setSelectItem(FlavorRecipeItemNode* page) {
    m_currentItem = page;
}

FlavorRecipeItemNode* FlavorFlickMenu::getSelectItem() const {
    return dynamic_cast<FlavorRecipeItemNode*>(m_currentItem);
}

FlavorRecipeItemNode* FlavorFlickMenu::getItemFromRecipeId(int recipeId) const {
    for (engine::ui::Layout* item : m_items) {
        auto* page = dynamic_cast<FlavorRecipeItemNode*>(item);
        if (page && page->getRecipeId() == recipeId) return page;
    }
    return nullptr;
}

void FlavorFlickMenu::moveToSelectedRecipe() {
    moveToSelectedRecipe(GameManager::getInstance()->getSelectedRecipeId());
}

void FlavorFlickMenu::moveToSelectedRecipe(int recipeId) {
    // Ids below 1 mean that no recipe is remembered, and the current page stays in front.
    if (recipeId < 1) return;
    FlavorRecipeItemNode* page = getItemFromRecipeId(recipeId);
    // A recipe without a page (no longer shown) leaves the carousel where it is.
    if (!page) return;
    if (FlavorRecipeItemNode* current = getSelectItem()) current->unselected();
    const int index = int(m_items.getIndex(page));
    // Measured from the first page, not from the present angle: with a unit of 60, index 2 gives
    // -120, the same place two left swipes from the first page reach.
    m_angle = -(m_unitAngle * float(index));
    updatePosition();
    setSelectItem(page);
    page->selected();
    if (m_recipeLayer) m_recipeLayer->setRecipeItems(recipeId);
    // Asked only after setRecipeItems, because this call names no recipe itself. Without a screen
    // the page stays disabled.
    const bool makeable = m_recipeLayer && m_recipeLayer->checkMakeMax() >= 1;
    page->setEnabled(page->getStatus() == RECIPE_OWNED && makeable);
}

// Leaves m_currentItem as it is: the old page loses its selected look now, and the new one is read
// in actionEndCallBack when the turn has ended.
void FlavorFlickMenu::turnPage(float angle, const char* animation, int lastDirection) {
    if (FlavorRecipeItemNode* current = getSelectItem()) current->unselected();
    m_angle += angle;
    updatePositionWithAnimation();
    if (m_recipeLayer) m_recipeLayer->playSelectAnimation(animation);
    SoundManager::PlaySE(SE_BUTTON_CANCEL, false);
    m_lastSwipeDirection = lastDirection;
}

// A right swipe goes back one page and a left swipe forward: with a unit of 60, a right swipe at
// -120 leads to -60, from index 2 to index 1.
void FlavorFlickMenu::onSwipe(EventListenerGesture::SwipeDirection direction, float) {
    if (direction == EventListenerGesture::SWIPE_RIGHT) {
        turnPage(m_unitAngle, TURN_RIGHT_ANIMATION, LAST_SWIPE_RIGHT);
    } else if (direction == EventListenerGesture::SWIPE_LEFT) {
        turnPage(-m_unitAngle, TURN_LEFT_ANIMATION, LAST_SWIPE_LEFT);
    }
}

void FlavorFlickMenu::actionEndCallBack(float dt) {
    // The base class goes first, as the page read below must be the one that came to rest.
    RotateMenu::actionEndCallBack(dt);
    FlavorRecipeItemNode* page = getSelectItem();
    if (!page) return;
    page->selected();
    GameManager::getInstance()->setSelectedRecipeId(page->getRecipeId());
    // The tag is the recipe id given in addPages. A result above zero counts as makeable, but the
    // number input also needs the recipe to be owned.
    const bool makeable = m_recipeLayer && m_recipeLayer->setRecipeItems(page->getTag()) > 0;
    const bool enabled = makeable && page->getStatus() == RECIPE_OWNED;
    page->setEnabled(enabled);
    if (m_recipeLayer) m_recipeLayer->enableInputNumber(enabled);
}

void FlavorFlickMenu::onEnter() {
    RotateMenu::onEnter();
    m_gestureListener = EventListenerGesture::create();
    if (m_gestureListener) {
        m_gestureListener->onSwipe = [this](EventListenerGesture::SwipeDirection direction, float distance) {
            onSwipe(direction, distance);
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_gestureListener, this);
    }
    // Comes last and brings back the remembered recipe each time the carousel enters the scene.
    moveToSelectedRecipe();
}

void FlavorFlickMenu::onExit() {
    if (m_gestureListener) {
        // The scheduler is stopped before the listener is removed, since removal can release it.
        // Clearing the pointer keeps a later exit from using a dead listener.
        m_gestureListener->stopScheduler();
        getEventDispatcher()->removeEventListener(m_gestureListener);
        m_gestureListener = nullptr;
    }
    RotateMenu::onExit();
}

// Claiming the touch brings its later moves and end to the two empty handlers below, so no
// RotateMenu touch code runs beside the swipe.
bool FlavorFlickMenu::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void FlavorFlickMenu::onTouchMoved(engine::Touch*, engine::Event*) {}

void FlavorFlickMenu::onTouchEnded(engine::Touch*, engine::Event*) {}
