// A vertical (or horizontal) list whose every engine cell is a row of items side by side, with a leading
// space before the first cell and after the last, and per-item highlight, tap and long press. It is
// its own engine data source and asks the owner's data source for items; neither interface is owned.
#pragma once

#include <cstdint>

#include "ui/GridTableView.h"

class MulColTableView;

class MulColTableViewDelegate : public engine::extension::TableViewDelegate {
public:
    using engine::extension::TableViewDelegate::tableCellHighlight;
    using engine::extension::TableViewDelegate::tableCellUnhighlight;

    virtual void tableCellTouched(MulColTableView* table, engine::Node* item, int cell, int column) = 0;
    virtual void tableCellLongBegin(MulColTableView*, engine::Node*, int, int) {}
    virtual void tableCellLongEnd(MulColTableView*, engine::Node*, int, int) {}
    virtual void tableCellHighlight(MulColTableView*, engine::Node*, int, int) {}
    virtual void tableCellUnhighlight(MulColTableView*, engine::Node*, int, int) {}

    // The grid reports items, never whole engine cells.
    void tableCellTouched(engine::extension::TableView*, engine::extension::TableViewCell*) override {}
};

class MulColTableViewDataSource {
public:
    // The size of one item.
    virtual engine::Size cellSizeForTable(MulColTableView* table) = 0;
    // Null leaves the place empty.
    virtual engine::Node* tableCellAt(MulColTableView* table, int cell, int column) = 0;
    // The number of engine cells.
    virtual int numberOfRowsInTableView(MulColTableView* table) = 0;
    // Items per cell.
    virtual int numberOfColsInTableView(MulColTableView* table) = 0;

protected:
    ~MulColTableViewDataSource() = default;
};

class MulColTableView : public GridTableView {
public:
    static constexpr int ITEM_TAG = 1180;
    static constexpr float LONG_PRESS_SECONDS = 0.25f;

    static MulColTableView* create(MulColTableViewDataSource* source, const engine::Size& viewSize);
    static MulColTableView* create(MulColTableViewDataSource* source, const engine::Size& viewSize,
                                   engine::Node* container);
    static MulColTableView* create(MulColTableViewDataSource* source, const engine::Size& viewSize,
                                   float offset);
    static MulColTableView* create(MulColTableViewDataSource* source, const engine::Size& viewSize,
                                   float offset, engine::Node* container);

    // The engine's data source, answered from the owner's.
    engine::Size tableCellSizeForIndex(engine::extension::TableView* table, long idx) override;
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table,
                                                       long idx) override;
    long numberOfCellsInTableView(engine::extension::TableView* table) override;

    // Relays out the cells, then tells the owner's delegate.
    void scrollViewDidScroll(engine::extension::ScrollView* view) override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    float getLeadingOffset() const { return m_offset; }

    // Set by the owner right after creation; may stay null.
    MulColTableViewDelegate* m_delegate = nullptr;

protected:
    MulColTableView() = default;
    bool initWithSource(MulColTableViewDataSource* source, const engine::Size& viewSize, float offset,
                        engine::Node* container);

    // Cells start one leading offset in; the content ends one offset after the last.
    void updateCellPositions() override;
    void updateContentSize() override;

    int slotAt(const engine::Vec2& containerPoint) const override;
    int itemTag(int slot) const override { return ITEM_TAG + slot; }
    void notify(ItemEvent event, engine::Node* item) override;

private:
    void checkLongPress(float dt);
    void stopLongPressCheck();
    engine::Size itemSize();

    std::int64_t m_touchStartTime = 0;
    float m_longPressThreshold = LONG_PRESS_SECONDS;
    bool m_longPressFired = false;
    engine::Vec2 m_touchStartPoint;
    MulColTableViewDataSource* m_dataSource = nullptr;
    float m_offset = 0;
};
