/*
 * Stacks widgets along one axis inside a scroll view's inner container and reports which one is
 * pressed. _items holds the order and the container holds the same widgets as children, so adding
 * and removing must change both and then call refreshView, which resizes the container and places
 * every item again. A press on an item records its index and sends the start event; the release
 * sends the end event only if the list has not begun to scroll.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <new>

#include "engine/event/Touch.h"
#include "engine/render/Factory.h"

namespace engine::ui {

ListView* ListView::create() {
    return finishCreate(new (std::nothrow) ListView(), [](ListView* l) { return l->init(); });
}

ListView::ListView() = default;
ListView::~ListView() = default;

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

void ListView::setDirection(Direction direction) {
    ScrollView::setDirection(direction);
    // Gravity works across the scrolling axis, so a value that belongs to the other direction is
    // replaced by the matching centre.
    if (direction == Direction::HORIZONTAL &&
        (_gravity == Gravity::LEFT || _gravity == Gravity::RIGHT || _gravity == Gravity::CENTER_HORIZONTAL)) {
        _gravity = Gravity::CENTER_VERTICAL;
    } else if (direction == Direction::VERTICAL && (_gravity == Gravity::TOP || _gravity == Gravity::BOTTOM ||
                                                    _gravity == Gravity::CENTER_VERTICAL)) {
        _gravity = Gravity::CENTER_HORIZONTAL;
    }
    refreshView();
}

void ListView::pushBackCustomItem(Widget* item) {
    insertCustomItem(item, int(_items.size()));
}

void ListView::insertCustomItem(Widget* item, int index) {
    // An item that already has a parent is ignored, which also stops the same widget from being
    // inserted twice.
    if (!item || item->getParent()) return;
    index = std::clamp(index, 0, int(_items.size()));
    _items.insert(std::size_t(index), item);
    // The base version is called by name, because this class's own addChild would append the still
    // parentless item to _items again.
    ScrollView::addChild(item);
    refreshView();
}

void ListView::removeItem(int index) {
    Widget* item = getItem(index);
    if (!item) return;
    // Holds the item while both the array and the container let go of it.
    item->retain();
    _items.erase(std::size_t(index));
    ScrollView::removeChild(item, true);
    item->release();
    if (_curSelectedIndex >= int(_items.size())) _curSelectedIndex = -1;
    refreshView();
}

void ListView::removeLastItem() {
    // On an empty list this passes -1, for which getItem returns null, and nothing happens.
    removeItem(int(_items.size()) - 1);
}

void ListView::removeAllItems() {
    _items.clear();
    // Must be the base version: this class's override calls removeAllItems and would recurse
    // without end.
    ScrollView::removeAllChildrenWithCleanup(true);
    _curSelectedIndex = -1;
    refreshView();
}

void ListView::removeAllChildren() {
    removeAllItems();
}
void ListView::removeAllChildrenWithCleanup(bool) {
    removeAllItems();
}

void ListView::removeChild(Node* child, bool cleanup) {
    // A child that is not a widget casts to null and gets -1, so it goes straight to the base
    // class.
    const int index = getIndex(dynamic_cast<Widget*>(child));
    if (index >= 0) {
        child->retain();
        _items.erase(std::size_t(index));
        ScrollView::removeChild(child, cleanup);
        child->release();
        refreshView();
        return;
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::addChild(Node* child) {
    addChild(child, child ? child->getLocalZOrder() : 0);
}

void ListView::addChild(Node* child, int localZOrder) {
    auto* widget = dynamic_cast<Widget*>(child);
    // Only a parentless widget becomes an item. Other nodes are handed to the base class and take
    // no part in the stacking.
    if (widget && !widget->getParent()) {
        _items.pushBack(widget);
        ScrollView::addChild(child, localZOrder);
        refreshView();
        return;
    }
    ScrollView::addChild(child, localZOrder);
}

void ListView::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

Widget* ListView::getItem(int index) const {
    if (index < 0 || index >= int(_items.size())) return nullptr;
    return _items.at(std::size_t(index));
}

int ListView::getIndex(Widget* item) const {
    if (!item) return -1;
    return int(_items.getIndex(item));
}

void ListView::setItemsMargin(float margin) {
    _itemsMargin = margin;
    refreshView();
}

void ListView::setGravity(Gravity gravity) {
    _gravity = gravity;
    refreshView();
}

void ListView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    refreshView();
}

void ListView::refreshView() {
    // Nothing can be laid out before the container exists. The flag stops a nested pass if
    // resizing or moving things below leads back here.
    if (!_inner || _refreshing) return;
    _refreshing = true;
    const Size view = getContentSize();
    const bool horizontal = _direction == Direction::HORIZONTAL;
    float extent = 0;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const Size s = _items.at(i)->getContentSize();
        extent += (horizontal ? s.width * std::abs(_items.at(i)->getScaleX())
                              : s.height * std::abs(_items.at(i)->getScaleY()));
        // The margin goes between items and not after the last: three items of 50 with margin 10
        // need 170.
        if (i + 1 < _items.size()) extent += _itemsMargin;
    }
    const Vec2 oldPosition = _inner->getPosition();
    const Size oldInner = _inner->getContentSize();
    // The container is never smaller than the view, so a short list still fills it.
    const Size inner = horizontal ? Size(std::max(extent, view.width), view.height)
                                  : Size(view.width, std::max(extent, view.height));
    _inner->setContentSize(inner);
    // A vertical list starts at the top and works down, since y grows upwards. In a container 300
    // high with items of 50, anchor 0.5 and margin 10, the first lands at 275, the cursor moves to
    // 240, and the second lands at 215.
    float cursor = horizontal ? 0 : inner.height;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        Widget* item = _items.at(i);
        const Vec2 anchor = item->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : item->getAnchorPoint();
        const float w = item->getContentSize().width * std::abs(item->getScaleX());
        const float h = item->getContentSize().height * std::abs(item->getScaleY());
        Vec2 p;
        if (horizontal) {
            p.x = cursor + anchor.x * w;
            cursor += w + _itemsMargin;
            switch (_gravity) {
                case Gravity::TOP:
                    p.y = inner.height - (1 - anchor.y) * h;
                    break;
                case Gravity::BOTTOM:
                    p.y = anchor.y * h;
                    break;
                default:
                    p.y = inner.height / 2 + (anchor.y - 0.5f) * h;
                    break;
            }
        } else {
            p.y = cursor - (1 - anchor.y) * h;
            cursor -= h + _itemsMargin;
            switch (_gravity) {
                case Gravity::LEFT:
                    p.x = anchor.x * w;
                    break;
                case Gravity::RIGHT:
                    p.x = inner.width - (1 - anchor.x) * w;
                    break;
                default:
                    p.x = inner.width / 2 + (anchor.x - 0.5f) * w;
                    break;
            }
        }
        item->setPosition(p);
    }
    // Keep the top of a vertical list (and the left of a horizontal one) where it was.
    Vec2 position = oldPosition;
    // The position is measured from the bottom edge, so growth must be taken off y. Going from 300
    // to 400 high, y moves from -50 to -150 and the top stays at 250.
    if (!horizontal) position.y -= inner.height - oldInner.height;
    _inner->setPosition(clampInnerPosition(position));
    _refreshing = false;
}

void ListView::jumpToItem(int index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) {
    Widget* item = getItem(index);
    if (!item) return;
    const Size view = getContentSize();
    // Taking off the anchor offset gives the item's lower left corner, from which the wanted point
    // is measured. With that corner at 400, a height of 50 and an anchor of 0.5, the point is 425;
    // to bring it to 150 in the view, the container goes to -275.
    const Vec2 itemPoint = item->getPosition() - item->getAnchorPointInPoints() +
                           Vec2(item->getContentSize().width * itemAnchorPoint.x,
                                item->getContentSize().height * itemAnchorPoint.y);
    const Vec2 target(view.width * positionRatioInView.x, view.height * positionRatioInView.y);
    Vec2 position = _inner->getPosition();
    // Only an axis the list scrolls along is moved; a direction that is neither purely vertical
    // nor purely horizontal moves both.
    if (_direction != Direction::VERTICAL) position.x = target.x - itemPoint.x;
    if (_direction != Direction::HORIZONTAL) position.y = target.y - itemPoint.y;
    setInnerContainerPosition(position);
}

Widget* ListView::itemOf(Node* node) const {
    // Climbs from the pressed node to the direct child of the container, so a press on something
    // nested in a row counts as that row. Reaching the container or the list itself means no item
    // was pressed.
    for (; node && node != _inner && node != this; node = node->getParent()) {
        if (node->getParent() == _inner) return dynamic_cast<Widget*>(node);
    }
    return nullptr;
}

void ListView::selectItemUnder(Node* pressed, const Vec2& worldPoint) {
    Widget* item = itemOf(pressed);
    if (!item) {
        // Without a pressed node that leads to an item, the touch point decides, and the first hit
        // in list order wins.
        for (Widget* candidate : _items) {
            if (candidate->hitTest(worldPoint)) {
                item = candidate;
                break;
            }
        }
    }
    const int index = getIndex(item);
    // Also rejects a widget that is in the container but not in _items.
    if (index < 0) return;
    _curSelectedIndex = index;
    _selecting = true;
    if (_listViewCallback) {
        // A copy is called, so the callback may replace or clear _listViewCallback while it runs.
        const ccListViewCallback callback = _listViewCallback;
        callback(this, EventType::ON_SELECTED_ITEM_START);
    }
}

bool ListView::onTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    // Selects after the base call, so that a reset in handlePressLogic during that call cannot
    // wipe out the new selection.
    selectItemUnder(nullptr, touch->getLocation());
    return true;
}

void ListView::handlePressLogic(Touch* touch) {
    ScrollView::handlePressLogic(touch);
    _selecting = false;
}

void ListView::handleReleaseLogic(Touch* touch) {
    // Read before the base handler, which may clear _scrolling. A press that turned into a scroll
    // therefore gets a start event but no end event.
    const bool ends = _selecting && !_scrolling;
    _selecting = false;
    ScrollView::handleReleaseLogic(touch);
    if (ends && _listViewCallback) {
        const ccListViewCallback callback = _listViewCallback;
        callback(this, EventType::ON_SELECTED_ITEM_END);
    }
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    ScrollView::interceptTouchEvent(type, sender, touch);
    // A press on a child widget reaches the list here, with the sender as the starting point for
    // finding its item.
    if (type == TouchEventType::BEGAN) selectItemUnder(sender, touch->getLocation());
}

}  // namespace engine::ui
