// The item info dialog: one item's picture, name, rarity, taste, value, caption and price over the screen,
// which it blocks until OK. Opened by the long presses of the recipe and blend screens, the gacha's
// results and the request board, and by the blend screen for the recipe a blend made. Created, filled by
// one of the initialisers, then added over the caller, which owns it.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

struct _ICE_RECIPE_MASTER_DATA_PARAM;
struct _SYNTH_RECIPE_MASTER_DATA_PARAM;
struct _USER_SYNTH_RESULT_DATA_PARAM;

class FlavorBlendResultDialog : public engine::Layer {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;
    using OkCallback = std::function<void()>;

    static constexpr const char* LAYOUT_FILE = "item_info.csb";

    // Null when the layout does not load: without it the dialog could not be closed.
    static FlavorBlendResultDialog* create();
    bool init() override;

    // Hides the price row; set it before initItemInfo.
    void setHidePrice(bool hide) { m_hidePrice = hide; }
    // With a callback, OK runs only it, and closing the dialog is the callback's part.
    void setOkCallback(OkCallback callback) { m_okCallback = std::move(callback); }

    // Any item kind. A flavour shows no price; the others show theirs in gold or tickets.
    void initItemInfo(int kind, int id);
    // The recipe a blend made (its item id). The price row stays as laid out. Nothing for a null result
    // or a recipe the catalogue lacks.
    void initRecipeInfo(const _USER_SYNTH_RESULT_DATA_PARAM* result);
    // The recipe a blend recipe yields, with its taste-type icon; the count is not shown.
    void initRecipeInfo(const _SYNTH_RECIPE_MASTER_DATA_PARAM* recipe, int count);

    void buttonOkEvent(engine::Ref* sender, TouchEventType type);

protected:
    FlavorBlendResultDialog() = default;

private:
    // Name, taste, value, caption, rarity and the thumbnail of the kind, each where its node exists.
    void showDetails(const std::string& name, int taste, int value, const std::string& caption, int rare,
                     int kind, int id);
    void showRecipe(const _ICE_RECIPE_MASTER_DATA_PARAM& recipe);
    void showPrice(int kind, int id);
    void setText(const char* name, const std::string& text);
    void setNumber(const char* name, int number);
    void showNode(const char* name, bool visible);

    engine::Node* m_layout = nullptr;
    OkCallback m_okCallback;
    bool m_hidePrice = false;
};
