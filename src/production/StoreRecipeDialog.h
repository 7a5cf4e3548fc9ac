// The recipe dialog: one recipe with its price, stock and making time; buying books one copy for the
// recipe screen or the recipe list that opened it and shows the recipe owned there. Without its buy
// button it is the recipe preview of a long press. Created, filled by setItemParam, then added over its
// opener. Owns its layout and its copy of the record.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"
#include "engine/ui/Widget.h"
#include "ui/CSNodeReaderBase.h"
#include "ui/ItemHelper.h"

class StoreRecipeDialog;

// The root of "store_recipe_detail.csb": the buttons' handlers by the names in the file, acting on the
// dialog that holds the layout.
class StoreRecipeDialogNode : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    engine::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& name) override;
    engine::ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override;
    engine::ui::Widget::ccWidgetEventCallback onLocateEventCallback(const std::string& name) override;

    void onTouchBuy(engine::Ref* sender, TouchEventType type);
    void onTouchTicketBuy(engine::Ref* sender, TouchEventType type);
    void onTouchClose(engine::Ref* sender, TouchEventType type);

private:
    // Null when the layout is not a recipe dialog's (the flavour-slot detail loads it too).
    StoreRecipeDialog* getDialog() const;
};

class StoreRecipeDialogNodeReader
    : public CSNodeReaderBase<StoreRecipeDialogNodeReader, StoreRecipeDialogNode> {};

class StoreRecipeDialog : public engine::Layer {
public:
    static constexpr const char* LAYOUT_FILE = "store_recipe_detail.csb";
    static constexpr const char* READER_NAME = "StoreRecipeDialogNodeReader";
    static constexpr int TUTORIAL_OPEN_STEP = 5;
    static constexpr int TUTORIAL_BUY_STEP = 6;
    static constexpr int TUTORIAL_BOUGHT_STEP = 7;
    // Where the making time sits beside its label.
    static constexpr float TIMER_SHIFT_X = -10.0f;
    static constexpr float TIMER_SHIFT_Y = 4.0f;

    // Null when the dialog cannot be made; a dialog whose layout did not load only keeps its record.
    static StoreRecipeDialog* create();
    static StoreRecipeDialog* createLayer() { return create(); }
    bool init() override;

    void setItemParam(const _STORE_ITEM_PARAM* record);
    // Books one copy for the opener when the player can still pay; nothing for another opener.
    void buyItem();
    void buyItemFromeFlavorRecipe();
    void buyItemFromeRecipeList();
    // The preview of a long press: the recipe without its buy button over the parent. The record is the
    // recipe's whatever its catalogue category, which is the kind of what it makes.
    static void addPreview(engine::Node* parent, int recipeId);
    void hideBuyButton();
    void hideTicketButton();

    const _STORE_ITEM_PARAM& getItemParam() const { return m_item; }
    engine::Node* getLayout() const { return m_layout; }

protected:
    StoreRecipeDialog() = default;

private:
    engine::Node* m_layout = nullptr;
    _STORE_ITEM_PARAM m_item = {};
};
