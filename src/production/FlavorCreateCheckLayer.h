// A recipe's detail over the flavour-slot popup: its picture, name, rarity, taste, value, caption,
// making time and batch size. Offers starting a batch of it in the chosen slot for its gold cost. Swallows
// every touch below it; owns its layout, the records belong to the tables.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

struct _ICE_RECIPE_MASTER_DATA_PARAM;
struct _USER_ITEM_DATA_PARAM;

class FlavorCreateCheckLayer : public engine::Layer {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    static constexpr const char* LAYOUT_FILE = "store_recipe_detail.csb";

    static FlavorCreateCheckLayer* create();
    bool init() override;

    // The index-th owned recipe, for that slot; nothing for an index outside the list.
    void initRecipeInfo(int slot, int index);
    // A catalogue recipe with its price.
    void initRecipeInfo(const _ICE_RECIPE_MASTER_DATA_PARAM* recipe);

    void buttonCloseEvent(engine::Ref* sender, TouchEventType type);
    // Starts the batch for gold and closes; without enough gold the home says so.
    void buttonCreateEvent(engine::Ref* sender, TouchEventType type);

    int getSlotNo() const { return m_slotNo; }
    _USER_ITEM_DATA_PARAM* getRecipeItem() const { return m_recipeItem; }

protected:
    FlavorCreateCheckLayer() = default;

private:
    void setText(const char* name, const std::string& text);
    void setNumber(const char* name, int number);
    void setTimer(const char* name, int seconds);
    void showStars(const char* name, int rare);

    engine::Node* m_root = nullptr;
    int m_slotNo = -1;
    _USER_ITEM_DATA_PARAM* m_recipeItem = nullptr;
};
