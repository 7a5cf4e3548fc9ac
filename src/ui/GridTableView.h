// What the two item grids share: an engine table view that is its own data source and tracks one item
// of the cell under the finger (found by its tag). A drag, a second finger or a cancel drops the item;
// a release inside the view reports it. The subclasses map slots to items and talk to their delegates.
#pragma once

#include "engine/extension/TableView.h"

class GridTableView : public engine::extension::TableView, public engine::extension::TableViewDataSource {
public:
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    enum class ItemEvent { HIGHLIGHT, UNHIGHLIGHT, TOUCHED, LONG_BEGIN, LONG_END };

    GridTableView() = default;

    // The column or row under a point of the container.
    virtual int slotAt(const engine::Vec2& containerPoint) const = 0;
    virtual int itemTag(int slot) const = 0;
    // Tells the delegate about the tracked item (cell and slot as tracked); nothing without a delegate.
    virtual void notify(ItemEvent event, engine::Node* item) = 0;

    // The tracked item, or null when none is tracked or its place is empty.
    engine::Node* touchedItem() const;
    // Unhighlights the tracked item and forgets it.
    void dropItem();
    void forgetItem();
    // The release: the tracked item is unhighlighted, then gets `tap` when the touch ends in the view.
    void endTouch(engine::Touch* touch, engine::Event* event, ItemEvent tap);
    bool isInView(const engine::Vec2& worldPoint) const;

    int m_touchedCellIndex = -1;
    int m_touchedSlot = -1;
};
