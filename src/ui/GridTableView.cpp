#include "ui/GridTableView.h"

#include "engine/event/Touch.h"
#include "ui/WidgetUtil.h"

using engine::Node;
using engine::Vec2;

bool GridTableView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // A touch the view does not claim gets no end, so it must leave nothing tracked behind.
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    if (_touches.size() != 1) {
        dropItem();
        return true;
    }
    const Vec2 point = _container->convertTouchToNodeSpace(touch);
    const long index = indexFromOffset(point);
    _touchedCell = index < 0 ? nullptr : cellAtIndex(index);
    m_touchedCellIndex = int(index);
    m_touchedSlot = slotAt(point);
    if (Node* item = touchedItem()) notify(ItemEvent::HIGHLIGHT, item);
    return true;
}

void GridTableView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    ScrollView::onTouchMoved(touch, event);
    if (_touchedCell && isTouchMoved()) dropItem();
}

void GridTableView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    endTouch(touch, event, ItemEvent::TOUCHED);
}

void GridTableView::endTouch(engine::Touch* touch, engine::Event* event, ItemEvent tap) {
    // A view hidden mid-touch reports nothing, but the scroll view still lets go of the touch: a touch
    // it kept would turn every later one into a second finger.
    Node* item = isAncestorsVisible() ? touchedItem() : nullptr;
    if (item) {
        notify(ItemEvent::UNHIGHLIGHT, item);
        if (isInView(touch->getLocation())) notify(tap, item);
    }
    forgetItem();
    ScrollView::onTouchEnded(touch, event);
}

void GridTableView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    ScrollView::onTouchCancelled(touch, event);
    dropItem();
}

Node* GridTableView::touchedItem() const {
    return _touchedCell ? _touchedCell->getChildByTag(itemTag(m_touchedSlot)) : nullptr;
}

void GridTableView::dropItem() {
    if (Node* item = touchedItem()) notify(ItemEvent::UNHIGHLIGHT, item);
    forgetItem();
}

void GridTableView::forgetItem() {
    _touchedCell = nullptr;
    m_touchedCellIndex = -1;
    m_touchedSlot = -1;
}

bool GridTableView::isInView(const Vec2& worldPoint) const {
    return WidgetUtil::isInWorldBoundingBox(this, worldPoint);
}
