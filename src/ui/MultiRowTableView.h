// A horizontal list whose every engine cell is a column of items stacked top to bottom, with a margin
// between items, and per-item highlight and tap. It is its own engine data source and asks the owner's
// data source for items; neither interface is owned.
#pragma once

#include "ui/GridTableView.h"

class MultiRowTableView;

class MultiRowTableViewDelegate : public engine::extension::TableViewDelegate {
public:
    using engine::extension::TableViewDelegate::tableCellHighlight;
    using engine::extension::TableViewDelegate::tableCellUnhighlight;

    virtual void tableCellTouched(MultiRowTableView* table, engine::Node* item, int row, int cell) = 0;
    virtual void tableCellHighlight(MultiRowTableView*, engine::Node*, int, int) {}
    virtual void tableCellUnhighlight(MultiRowTableView*, engine::Node*, int, int) {}

    // The grid reports items, never whole engine cells.
    void tableCellTouched(engine::extension::TableView*, engine::extension::TableViewCell*) override {}
};

class MultiRowTableViewDataSource {
public:
    // The size of one item.
    virtual engine::Size cellSizeForTable(MultiRowTableView* table) = 0;
    // Null leaves the place empty.
    virtual engine::Node* tableCellAt(MultiRowTableView* table, int row, int cell) = 0;
    // Items per cell.
    virtual int numberOfRowsInTableView(MultiRowTableView* table) = 0;
    // The number of engine cells.
    virtual int numberOfColsInTableView(MultiRowTableView* table) = 0;

protected:
    ~MultiRowTableViewDataSource() = default;
};

class MultiRowTableView : public GridTableView {
public:
    static constexpr int ITEM_TAG = 1190;

    static MultiRowTableView* create(MultiRowTableViewDataSource* source, const engine::Size& viewSize);
    static MultiRowTableView* create(MultiRowTableViewDataSource* source, const engine::Size& viewSize,
                                     engine::Node* container);
    static MultiRowTableView* create(MultiRowTableViewDataSource* source, const engine::Size& viewSize,
                                     const engine::Size& itemMargin);
    static MultiRowTableView* create(MultiRowTableViewDataSource* source, const engine::Size& viewSize,
                                     const engine::Size& itemMargin, engine::Node* container);

    // The engine's data source, answered from the owner's.
    engine::Size tableCellSizeForIndex(engine::extension::TableView* table, long idx) override;
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table,
                                                       long idx) override;
    long numberOfCellsInTableView(engine::extension::TableView* table) override;

    // Relays out the cells, then tells the owner's delegate.
    void scrollViewDidScroll(engine::extension::ScrollView* view) override;

    const engine::Size& getItemMargin() const { return m_itemMargin; }

    // Set by the owner right after creation; may stay null.
    MultiRowTableViewDelegate* m_delegate = nullptr;

protected:
    MultiRowTableView() = default;
    bool initWithSource(MultiRowTableViewDataSource* source, const engine::Size& viewSize,
                        const engine::Size& itemMargin, engine::Node* container);

    int slotAt(const engine::Vec2& containerPoint) const override;
    int itemTag(int slot) const override { return ITEM_TAG + slot; }
    void notify(ItemEvent event, engine::Node* item) override;

private:
    engine::Size itemSize() const;
    int rows() const;

    MultiRowTableViewDataSource* m_dataSource = nullptr;
    engine::Size m_itemMargin;
};
