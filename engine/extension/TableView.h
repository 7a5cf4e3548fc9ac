// A scroll view of cells from a data source, laid out along one axis; only the cells meeting the view
// exist, and cells leaving it are recycled for reuse. Retains the cells in use and the free ones; the
// data source and delegate are not owned.
#pragma once

#include <set>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/extension/ScrollView.h"

namespace engine::extension {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    long getIdx() const { return _idx; }
    void setIdx(long idx) { _idx = idx; }
    // Index -1.
    virtual void reset() { _idx = -1; }

protected:
    TableViewCell() = default;

    long _idx = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, long) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView*) { return Size::ZERO; }
    virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView*, TableViewCell*) {}
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
};

class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    static TableView* create(TableViewDataSource* dataSource, const Size& size, Node* container = nullptr);
    bool initWithViewSize(const Size& size, Node* container = nullptr) override;

    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    void setDelegate(TableViewDelegate* delegate) { _tableViewDelegate = delegate; }
    TableViewDelegate* getDelegate() const { return _tableViewDelegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _vordering; }

    // Recycles every cell in use and relays out; the offset is left as it is.
    void reloadData();
    // The oldest recycled cell, or null.
    TableViewCell* dequeueCell();
    // The cell in use with that index, or null.
    TableViewCell* cellAtIndex(long idx) const;
    void updateCellAtIndex(long idx);

    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView*) override {}

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    ~TableView() override;

protected:
    TableView();
    // p[0] = 0, p[i + 1] = p[i] + cell i's extent along the axis.
    virtual void updateCellPositions();
    virtual void updateContentSize();
    // A container point to the cell index there; -1 outside.
    virtual long indexFromOffset(const Vec2& offset) const;
    virtual Vec2 offsetFromIndex(long index) const;
    void moveCellOutOfSight(TableViewCell* cell);
    void setIndexForCell(long index, TableViewCell* cell);
    void addCellIfNecessary(TableViewCell* cell);
    long cellCount() const;

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableViewDelegate = nullptr;
    VerticalFillOrder _vordering = VerticalFillOrder::BOTTOM_UP;
    std::vector<float> _cellsPositions;
    Vector<TableViewCell*> _cellsUsed;
    Vector<TableViewCell*> _cellsFreed;
    std::set<long> _indices;
    TableViewCell* _touchedCell = nullptr;
    Direction _oldDirection = Direction::NONE;
};

}  // namespace engine::extension
