/*
 * Keeps live cells only for the indices whose span along the scroll axis meets the view, and
 * recycles the others. A layout sums the source's cell extents into _cellsPositions and takes the
 * content size from the last sum. The scroll callback then recycles the cells that left the span
 * and asks the source for those that entered. The order matters: positions come before the content
 * size, and the content size before any cell is placed, because top-down placement is measured
 * from the content height. A touch that stays put on a cell becomes a tap for the delegate.
 */
#include "engine/extension/TableView.h"

#include <algorithm>
#include <new>

#include "engine/event/Touch.h"
#include "engine/render/Factory.h"

namespace engine::extension {

TableViewCell* TableViewCell::create() {
    return finishCreate(new (std::nothrow) TableViewCell(), [](TableViewCell* c) { return c->init(); });
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container) {
    return finishCreate(new (std::nothrow) TableView(), [&](TableView* t) {
        if (!t->initWithViewSize(size, container)) return false;
        t->setDataSource(dataSource);
        // Positions first, since the content size is their last sum. The first updateContentSize
        // finds _oldDirection at NONE and so sets the start offset; the scroll callback from that
        // brings in the first cells.
        t->updateCellPositions();
        t->updateContentSize();
        return true;
    });
}

TableView::TableView() = default;
TableView::~TableView() = default;

bool TableView::initWithViewSize(const Size& size, Node* container) {
    if (!ScrollView::initWithViewSize(size, container)) return false;
    // The table listens to its own scrolling through the base delegate slot; the user's delegate
    // sits in _tableViewDelegate and is told from scrollViewDidScroll.
    ScrollView::setDelegate(this);
    _direction = Direction::VERTICAL;
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (_vordering == order) return;
    _vordering = order;
    if (!_cellsUsed.empty()) reloadData();
}

long TableView::cellCount() const {
    return _dataSource ? std::max(0L, _dataSource->numberOfCellsInTableView(const_cast<TableView*>(this)))
                       : 0;
}

void TableView::reloadData() {
    // Works on a copy, so a delegate callback that changes _cellsUsed does not disturb the loop. A
    // cell joins the free list before it leaves the container, so it stays retained when the
    // container lets go.
    for (TableViewCell* cell : Vector<TableViewCell*>(_cellsUsed)) {
        if (_tableViewDelegate) _tableViewDelegate->tableCellWillRecycle(this, cell);
        _cellsFreed.pushBack(cell);
        cell->reset();
        if (cell->getParent() == _container) _container->removeChild(cell, true);
    }
    _indices.clear();
    _cellsUsed.clear();
    updateCellPositions();
    updateContentSize();
    if (cellCount() > 0) scrollViewDidScroll(this);
}

TableViewCell* TableView::dequeueCell() {
    if (_cellsFreed.empty()) return nullptr;
    TableViewCell* cell = _cellsFreed.at(0);
    // Held across the erase, which drops the list's own reference; autorelease then hands over a
    // cell the caller need not release.
    cell->retain();
    _cellsFreed.erase(0);
    cell->autorelease();
    return cell;
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    if (_indices.count(idx) == 0) return nullptr;
    for (TableViewCell* cell : _cellsUsed) {
        if (cell->getIdx() == idx) return cell;
    }
    return nullptr;
}

void TableView::updateCellAtIndex(long idx) {
    if (idx < 0 || !_dataSource || idx >= cellCount()) return;
    // The old cell goes to the free list first, so the source can dequeue it for this same index.
    // If the source returns null, the index stays out of _indices and a later scroll asks again.
    if (TableViewCell* old = cellAtIndex(idx)) moveCellOutOfSight(old);
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (!cell) return;
    setIndexForCell(idx, cell);
    addCellIfNecessary(cell);
}

void TableView::updateCellPositions() {
    const long n = cellCount();
    _cellsPositions.assign(std::size_t(n) + 1, 0.0f);
    for (long i = 0; i < n; ++i) {
        const Size size = _dataSource->tableCellSizeForIndex(this, i);
        const float extent = _direction == Direction::HORIZONTAL ? size.width : size.height;
        _cellsPositions[std::size_t(i) + 1] = _cellsPositions[std::size_t(i)] + extent;
    }
}

void TableView::updateContentSize() {
    const float extent = _cellsPositions.empty() ? 0 : _cellsPositions.back();
    const Size size =
        _direction == Direction::HORIZONTAL ? Size(extent, _viewSize.height) : Size(_viewSize.width, extent);
    setContentSize(size);
    if (_oldDirection != _direction) {
        if (_direction == Direction::HORIZONTAL) {
            setContentOffset(Vec2::ZERO);
        } else {
            setContentOffset(Vec2(0, minContainerOffset().y));
        }
        _oldDirection = _direction;
    }
}

long TableView::indexFromOffset(const Vec2& offset) const {
    const long n = long(_cellsPositions.size()) - 1;
    if (n <= 0) return -1;
    float v = _direction == Direction::HORIZONTAL ? offset.x : offset.y;
    if (_direction != Direction::HORIZONTAL && _vordering == VerticalFillOrder::TOP_DOWN) {
        // Top-down positions grow downwards from the content's top edge, while y grows upwards.
        // With a height of 60 and positions 0, 10, 30, 60, y = 55 gives v = 5, which is cell 0.
        v = _container->getContentSize().height - v;
    }
    if (v < 0 || v >= _cellsPositions.back()) return -1;
    // The last i with p[i] <= v.
    auto it = std::upper_bound(_cellsPositions.begin(), _cellsPositions.end(), v);
    return std::min(long(it - _cellsPositions.begin()) - 1, n - 1);
}

Vec2 TableView::offsetFromIndex(long index) const {
    if (index < 0 || std::size_t(index) + 1 >= _cellsPositions.size()) return Vec2::ZERO;
    const float p = _cellsPositions[std::size_t(index)];
    if (_direction == Direction::HORIZONTAL) return Vec2(p, 0);
    if (_vordering == VerticalFillOrder::TOP_DOWN) {
        const float height = _cellsPositions[std::size_t(index) + 1] - p;
        return Vec2(0, _container->getContentSize().height - p - height);
    }
    return Vec2(0, p);
}

void TableView::moveCellOutOfSight(TableViewCell* cell) {
    if (_tableViewDelegate) _tableViewDelegate->tableCellWillRecycle(this, cell);
    // The container and _cellsUsed may hold the last references, so one is kept until the free
    // list has its own. The index must leave _indices before reset, which sets it to -1.
    cell->retain();
    if (cell->getParent() == _container) _container->removeChild(cell, true);
    _indices.erase(cell->getIdx());
    _cellsUsed.eraseObject(cell);
    cell->reset();
    _cellsFreed.pushBack(cell);
    cell->release();
}

void TableView::setIndexForCell(long index, TableViewCell* cell) {
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(offsetFromIndex(index));
    cell->setIdx(index);
}

void TableView::addCellIfNecessary(TableViewCell* cell) {
    if (cell->getParent() != _container) {
        // A cell taken from the free list or made fresh: it joins the container.
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        _container->addChild(cell);
    }
    _cellsFreed.eraseObject(cell);
    if (!_cellsUsed.contains(cell)) {
        std::ptrdiff_t at = 0;
        // Keeps _cellsUsed sorted by index, which is why setIndexForCell must run first.
        while (at < std::ptrdiff_t(_cellsUsed.size()) && _cellsUsed.at(at)->getIdx() < cell->getIdx())
            ++at;
        _cellsUsed.insert(at, cell);
    }
    _indices.insert(cell->getIdx());
}

void TableView::scrollViewDidScroll(ScrollView*) {
    // The count is read afresh but the positions are those of the last layout, so a source whose
    // count changes needs reloadData before the next scroll.
    const long n = cellCount();
    if (n > 0 && _container) {
        const Vec2 offset = getContentOffset();
        const float scale = getZoomScale();
        // The visible span along the axis, in the positions' coordinates.
        float a, b;
        if (_direction == Direction::HORIZONTAL) {
            a = -offset.x / scale;
            b = a + _viewSize.width / scale;
        } else {
            const float bottom = -offset.y / scale;
            const float top = bottom + _viewSize.height / scale;
            if (_vordering == VerticalFillOrder::TOP_DOWN) {
                const float height = _container->getContentSize().height;
                // With height 60, offset y = -25, scale 1 and a view height of 20, bottom is 25
                // and top 45, so a = 15 and b = 35; positions 0, 10, 30, 60 then select cells 1
                // and 2.
                a = height - top;
                b = height - bottom;
            } else {
                a = bottom;
                b = top;
            }
        }
        long first = 0;
        while (first < n - 1 && _cellsPositions[std::size_t(first) + 1] <= a)
            ++first;
        long last = n - 1;
        while (last > 0 && _cellsPositions[std::size_t(last)] >= b)
            --last;
        // An empty span on a cell edge can cross the two: a = b = 10 gives first 1 and last 0.
        if (last < first) last = first;
        // Recycling first lets the source reuse these cells for the indices filled below. The copy
        // is needed because moveCellOutOfSight erases from _cellsUsed.
        for (TableViewCell* cell : Vector<TableViewCell*>(_cellsUsed)) {
            if (cell->getIdx() < first || cell->getIdx() > last) moveCellOutOfSight(cell);
        }
        for (long i = first; i <= last; ++i) {
            if (_indices.count(i) == 0) updateCellAtIndex(i);
        }
    }
    if (_tableViewDelegate) _tableViewDelegate->scrollViewDidScroll(this);
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    const bool claimed = ScrollView::onTouchBegan(touch, event);
    if (claimed && _touches.size() == 1) {
        const long index = indexFromOffset(_container->convertTouchToNodeSpace(touch));
        _touchedCell = index < 0 ? nullptr : cellAtIndex(index);
        if (_touchedCell && _tableViewDelegate) _tableViewDelegate->tableCellHighlight(this, _touchedCell);
    } else if (_touchedCell) {
        if (_tableViewDelegate) _tableViewDelegate->tableCellUnhighlight(this, _touchedCell);
        _touchedCell = nullptr;
    }
    return claimed;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    ScrollView::onTouchMoved(touch, event);
    // Passing the touch slop turns the press into a scroll, so the release will not report a tap.
    if (_touchedCell && isTouchMoved()) {
        if (_tableViewDelegate) _tableViewDelegate->tableCellUnhighlight(this, _touchedCell);
        _touchedCell = nullptr;
    }
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    if (_touchedCell) {
        TableViewCell* cell = _touchedCell;
        // Cleared before the callbacks, so a delegate that reloads the table leaves no recycled
        // cell in the member.
        _touchedCell = nullptr;
        Rect box = getBoundingBox();
        if (_parent) box.origin = _parent->convertToWorldSpace(box.origin);
        if (_tableViewDelegate) {
            _tableViewDelegate->tableCellUnhighlight(this, cell);
            if (box.containsPoint(touch->getLocation())) _tableViewDelegate->tableCellTouched(this, cell);
        }
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    ScrollView::onTouchCancelled(touch, event);
    if (_touchedCell) {
        if (_tableViewDelegate) _tableViewDelegate->tableCellUnhighlight(this, _touchedCell);
        _touchedCell = nullptr;
    }
}

}  // namespace engine::extension
