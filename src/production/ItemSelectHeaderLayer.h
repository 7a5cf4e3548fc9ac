// The item strip of the production screens: three horizontal lists of the player's items (cups,
// flavours, toppings), one shown at a time, paged with the up, down and category buttons, with the name
// of the touched item and a sort order per list. Owns its layout and lists; the records belong to
// UserItemData.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"
#include "ui/CSNodeReaderBase.h"

struct _USER_ITEM_DATA_PARAM;
class IceItemTableView;
class UserItemDataParams;

namespace engine {
class Size;
namespace ui {
class Button;
class Layout;
class Text;
}  // namespace ui
}  // namespace engine

// After a tap on the up, down or a category button of a strip, whether or not the page changed.
constexpr const char* EVENT_ITEMVIEW_CHANGE_PAGE = "EVENT_ITEMVIEW_CHANGE_PAGE";
// A cup cell was tapped; the user data is the address of an engine::Value holding the cup's id.
constexpr const char* EVENT_ITEMVIEW_ICECUP_SELECTED = "EVENT_ITEMVIEW_ICECUP_SELECTED";

// Sort orders of the lists (GameManager keeps one per list).
enum SORT_TYPE {
    SORT_ORDER_NUM_ASC = 1,
    SORT_ORDER_NUM_DESC = 2,
    SORT_TASTE_DESC = 3,
    SORT_TASTE_ASC = 4,
    SORT_VALUE_DESC = 5,
    SORT_VALUE_ASC = 6,
    SORT_STOCK_DESC = 7,
    SORT_STOCK_ASC = 8,
};

// The root of "item_select_header.csb": binds the strip's buttons by the callback names in the file.
class ItemSelectHeaderNode : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    engine::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& name) override;
    engine::ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override;
    engine::ui::Widget::ccWidgetEventCallback onLocateEventCallback(const std::string& name) override;

    void onTouchUp(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchDown(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchCup(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchFlavor(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchTopping(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchSort(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    struct TutorialMove {
        int from;
        int to;
    };
    class ItemSelectHeaderLayer* strip() const;
    // The page buttons share all but the page they turn to and the tutorial steps they move on.
    void turnPage(engine::Ref* sender, engine::ui::Widget::TouchEventType type,
                  void (*turn)(class ItemSelectHeaderLayer*), std::initializer_list<TutorialMove> tutorial);
};

class ItemSelectHeaderNodeReader : public CSNodeReaderBase<ItemSelectHeaderNodeReader, ItemSelectHeaderNode> {
};

class ItemSelectHeaderLayer : public engine::Layer {
public:
    static constexpr const char* LAYOUT_FILE = "item_select_header.csb";
    static constexpr const char* READER_NAME = "ItemSelectHeaderNodeReader";
    static constexpr int LIST_COUNT = 3;
    static constexpr int LIST_ICECUP = 0;
    static constexpr int LIST_FLAVOR = 1;
    static constexpr int LIST_TOPPING = 2;
    // Each list's height in the layout; the panel moves by it to bring a list to its visible origin.
    static constexpr float LIST_HEIGHT = 183.0f;
    static constexpr float CELL_WIDTH = 144.0f;
    static constexpr float CELL_HEIGHT = 160.0f;

    // Null on failure.
    static ItemSelectHeaderLayer* createLayer();
    bool init() override;

    // Builds the three lists from the player's items; `buyButton` lets their cells offer buying,
    // `noMaterial` leaves the store-only materials (toppings of the material category) out.
    void initItems(bool buyButton, bool noMaterial);
    // The same after removing the lists, with only the selected list shown; the caller then shows a page
    // (setPage or setStartCategory).
    void reInitItems(bool buyButton, bool noMaterial);
    // Reloads every list, each keeping its scroll offset.
    void refreshItems();

    // List 0, 1 or 2; null otherwise.
    IceItemTableView* getTableView(int list) const;
    IceItemTableView* getActiveTableView() const { return getTableView(m_selectedCategory); }
    int getSelectedCategory() const { return m_selectedCategory; }
    engine::ui::Layout* getPanelSelect() const { return m_panelSelect; }

    void setPage(int page);
    // The next enabled list upward (downward for prevPage); no wrap-around.
    void nextPage();
    void prevPage();
    // Only to an enabled list.
    void movePage(int list);
    // Shows that list alone.
    void setStartCategory(int list);
    void setPageVisible(int list, bool visible);
    void setTabState(int category);

    // A disabled list is hidden and its category button disabled.
    void enableListView(int list, bool enabled);
    bool isEnableListView(int list) const;
    int numberOfEnableView() const;

    // The sort type of the selected list.
    int getSortType() const;
    void changeSortType(int type);
    void sortTableView(int list, int type);
    void setSortButtonText(int type);

    // An empty name leaves the text as it is.
    void setItemName(const std::string& name);
    void disableSeletedItemBuyButton();

private:
    static void initItemTable(const UserItemDataParams* items, std::vector<_USER_ITEM_DATA_PARAM*>& vector,
                              bool noMaterial);
    void initItem(std::vector<_USER_ITEM_DATA_PARAM*>* vector, IceItemTableView* list,
                  const engine::Size& viewSize, bool buyButton);
    static bool isList(int list) { return list >= 0 && list < LIST_COUNT; }

    engine::ui::Layout* m_panelSelect = nullptr;
    engine::ui::Text* m_textItemName = nullptr;
    engine::ui::Button* m_buttonUp = nullptr;
    engine::ui::Button* m_buttonDown = nullptr;
    engine::ui::Button* m_categoryButtons[LIST_COUNT] = {};
    engine::ui::Button* m_buttonSort = nullptr;
    IceItemTableView* m_tableViews[LIST_COUNT] = {};
    std::vector<_USER_ITEM_DATA_PARAM*> m_items[LIST_COUNT];
    bool m_buyButton = false;
    bool m_enableList[LIST_COUNT] = {true, true, true};
    int m_selectedCategory = LIST_ICECUP;
};
