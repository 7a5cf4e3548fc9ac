// The recipe carousel of the recipe screen: a RotateMenu of recipe pages turned one page at a time by
// swipes (the gesture listener does the touch work), which tells the screen the page that comes to
// rest in front. Retains its pages; the screen is not owned.
#pragma once

#include <vector>

#include "ui/EventListenerGesture.h"
#include "ui/RotateMenu.h"

struct _ICE_RECIPE_MASTER_DATA_PARAM;
class FlavorRecipeItemNode;
class FlavorRecipeScreen;

class FlavorFlickMenu : public RotateMenu {
public:
    // The direction of the last swipe.
    static constexpr int LAST_SWIPE_LEFT = 1;
    static constexpr int LAST_SWIPE_RIGHT = 2;

    static FlavorFlickMenu* create();
    bool init() override;

    void setRecipeLayer(FlavorRecipeScreen* screen) { m_recipeLayer = screen; }
    // One page for every recipe of the catalogue the player can see, in catalogue order, each appended
    // to `pages` (emptied first); the first page is selected. The recipe screen fills its carousel
    // with it.
    void addPages(std::vector<_ICE_RECIPE_MASTER_DATA_PARAM*>& pages);
    void setSelectItem(FlavorRecipeItemNode* page);
    FlavorRecipeItemNode* getSelectItem() const;
    // Null when no page shows that recipe.
    FlavorRecipeItemNode* getItemFromRecipeId(int recipeId) const;
    // Turns at once to the remembered recipe (GameManager::getSelectedRecipeId), or to the given one.
    void moveToSelectedRecipe();
    void moveToSelectedRecipe(int recipeId);
    // A sideways swipe turns one page; other directions do nothing.
    void onSwipe(EventListenerGesture::SwipeDirection direction, float distance);
    void actionEndCallBack(float dt) override;
    int getLastSwipeDirection() const { return m_lastSwipeDirection; }

    void onEnter() override;
    void onExit() override;
    // Every touch is taken and left to the gesture listener.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    FlavorFlickMenu() = default;

private:
    void turnPage(float angle, const char* animation, int lastDirection);

    FlavorRecipeScreen* m_recipeLayer = nullptr;
    EventListenerGesture* m_gestureListener = nullptr;
    int m_lastSwipeDirection = 0;
};
