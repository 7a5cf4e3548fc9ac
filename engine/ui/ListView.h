// A scrolling list: its items are laid out at once on every change (vertical lists from the top,
// horizontal from the left, with a margin between), and a touch on an item selects it.
// Items are children of the inner container.
#pragma once

#include <functional>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();
    bool init() override;

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, int index);
    void removeItem(int index);
    void removeLastItem();
    void removeAllItems();
    const Vector<Widget*>& getItems() const { return _items; }
    // Null outside the range.
    Widget* getItem(int index) const;
    // -1 when absent.
    int getIndex(Widget* item) const;
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setGravity(Gravity gravity);
    // Places the item's anchor point at that share of the view (clamped to the scroll range).
    void jumpToItem(int index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    int getCurSelectedIndex() const { return _curSelectedIndex; }
    void addEventListener(ccListViewCallback callback) { _listViewCallback = std::move(callback); }
    void refreshView();
    void requestDoLayout() { refreshView(); }
    void setDirection(Direction direction) override;

    void setContentSize(const Size& size) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    ~ListView() override;

protected:
    ListView();
    void handlePressLogic(Touch* touch) override;
    void handleReleaseLogic(Touch* touch) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    // The item holding the node (the node itself or an ancestor below the inner container).
    Widget* itemOf(Node* node) const;
    void selectItemUnder(Node* pressed, const Vec2& worldPoint);

    Vector<Widget*> _items;
    float _itemsMargin = 0;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    int _curSelectedIndex = -1;
    bool _selecting = false;
    ccListViewCallback _listViewCallback;
    bool _refreshing = false;
};

}  // namespace engine::ui
