// What the recipe pages, the material tiles and the recipe list ask of the recipe screen they belong
// to. Only the recipe screen (FlavorMakeRecipe) implements it; the widgets hold it by this interface,
// so they need no more of the screen. An interface; owns nothing.
#pragma once

#include <string>

struct _SYNTH_RECIPE_MASTER_DATA_PARAM;
class FlavorMakeItemNode;

class FlavorRecipeScreen {
public:
    virtual ~FlavorRecipeScreen() = default;

    // Makes the recipe the current one and returns how many can be made.
    virtual int setRecipeItems(int recipeId) = 0;
    // How many of the current blend recipe, or of the given one, can be made.
    virtual int checkMakeMax() = 0;
    virtual int checkMakeMax(const _SYNTH_RECIPE_MASTER_DATA_PARAM* recipe) = 0;
    virtual void enableInputNumber(bool enabled) = 0;
    virtual void selectRecipeFromList(int recipeId) = 0;
    virtual void setBuyRecipe(int recipeId) = 0;
    virtual void setListButtonEnabled(bool enabled) = 0;
    // Plays one of the screen's own animations ("page_transition_l", "page_transition_r").
    virtual void playSelectAnimation(const std::string& name) = 0;
    // Takes the buy offer of the material tile other than `tile` down.
    virtual void disableOtherItemBuyButton(FlavorMakeItemNode* tile) = 0;
};
