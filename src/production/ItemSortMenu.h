// The popup with the eight sort orders of the item strip: the order of the strip's current list shows
// bright, a tap sorts the list by another and closes the popup. Owns its layout.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

class ItemSelectHeaderLayer;

namespace engine::ui {
class Button;
}

class ItemSortMenu : public engine::Layer {
public:
    static constexpr const char* LAYOUT_FILE = "sort_menu.csb";
    static constexpr int SORT_TYPES = 8;

    // The text key of a sort type's name; null outside 1 to 8.
    static const char* getSortTypeTextKey(int type);

    static ItemSortMenu* create();
    bool init() override;

    void setHeaderNode(ItemSelectHeaderLayer* header);
    // Sorts the strip's list by 1 to 8; other types do nothing.
    void setSort(int type);

    void buttonOrderNumASCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonOrderNumDESCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonTasteDESCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonTasteASCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonValueDESCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonValueASCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonStockDESCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonStockASCEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonBackEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    ItemSortMenu() = default;

private:
    void sortButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type, int sortType);

    ItemSelectHeaderLayer* m_header = nullptr;
    // By sort type - 1.
    engine::ui::Button* m_sortButtons[SORT_TYPES] = {};
};
