/*
 * Turns an owner's rows-by-columns data source into engine table cells, one cell per column. Init
 * stores the source and margin, then lays out the table; the count, size and content callbacks ask
 * the source afresh. One pitch, item height plus vertical margin, both places the items and maps a
 * point back to a row, so those two calculations must change together. Item events then go to the
 * owner's delegate with the touched row and cell index.
 */
#include "ui/MultiRowTableView.h"

#include <new>

#include "engine/render/Factory.h"

using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::extension::TableViewCell;

MultiRowTableView* MultiRowTableView::create(MultiRowTableViewDataSource* source, const Size& viewSize) {
    return create(source, viewSize, Size::ZERO, nullptr);
}

MultiRowTableView* MultiRowTableView::create(MultiRowTableViewDataSource* source, const Size& viewSize,
                                             Node* container) {
    return create(source, viewSize, Size::ZERO, container);
}

MultiRowTableView* MultiRowTableView::create(MultiRowTableViewDataSource* source, const Size& viewSize,
                                             const Size& itemMargin) {
    return create(source, viewSize, itemMargin, nullptr);
}

MultiRowTableView* MultiRowTableView::create(MultiRowTableViewDataSource* source, const Size& viewSize,
                                             const Size& itemMargin, Node* container) {
    return engine::finishCreate(new (std::nothrow) MultiRowTableView(), [&](MultiRowTableView* view) {
        return view->initWithSource(source, viewSize, itemMargin, container);
    });
}

bool MultiRowTableView::initWithSource(MultiRowTableViewDataSource* source, const Size& viewSize,
                                       const Size& itemMargin, Node* container) {
    if (!initWithViewSize(viewSize, container)) return false;
    // The sizing callbacks read both fields, so they are stored before the layout calls below;
    // without a source the table would count no cells.
    m_dataSource = source;
    m_itemMargin = itemMargin;
    setDataSource(this);
    updateCellPositions();
    updateContentSize();
    return true;
}

Size MultiRowTableView::itemSize() const {
    return m_dataSource ? m_dataSource->cellSizeForTable(const_cast<MultiRowTableView*>(this)) : Size::ZERO;
}

int MultiRowTableView::rows() const {
    return m_dataSource ? m_dataSource->numberOfRowsInTableView(const_cast<MultiRowTableView*>(this)) : 0;
}

long MultiRowTableView::numberOfCellsInTableView(engine::extension::TableView*) {
    return m_dataSource ? m_dataSource->numberOfColsInTableView(this) : 0;
}

Size MultiRowTableView::tableCellSizeForIndex(engine::extension::TableView*, long) {
    const Size item = itemSize();
    // Items of 100 by 50 with margins of 10 by 4 and 3 rows give a pitch of 54 and a cell of 110
    // by 158, as no margin follows the last row. Fractions are dropped.
    const float pitch = item.height + m_itemMargin.height;
    return Size(float(int(item.width + m_itemMargin.width)),
                float(int(pitch * float(rows()) - m_itemMargin.height)));
}

TableViewCell* MultiRowTableView::tableCellAtIndex(engine::extension::TableView*, long idx) {
    TableViewCell* cell = dequeueCell();
    if (!cell) cell = TableViewCell::create();
    if (!cell) return nullptr;
    // A reused cell may still hold another column's items.
    cell->removeAllChildren();
    const Size item = itemSize();
    const float pitch = item.height + m_itemMargin.height;
    const int count = rows();
    // Row 0 at the top.
    const float top = float(count) * pitch - m_itemMargin.height;
    for (int row = 0; row < count; ++row) {
        // With no source, rows() is 0 and this line is not reached. A null item leaves a gap,
        // because positions come from the row number.
        Node* node = m_dataSource->tableCellAt(this, row, int(idx));
        if (!node) continue;
        node->setTag(ITEM_TAG + row);
        node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        // For 3 rows, pitch 54 and margin 4, top is 158, so rows 0 and 1 are centred at 131 and
        // 77.
        node->setPosition(Vec2((item.width + m_itemMargin.width) / 2, top - pitch * (float(row) + 0.5f)));
        cell->addChild(node);
    }
    return cell;
}

void MultiRowTableView::scrollViewDidScroll(engine::extension::ScrollView* view) {
    TableView::scrollViewDidScroll(view);
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

int MultiRowTableView::slotAt(const Vec2& containerPoint) const {
    // With content 158 high and pitch 54, y 131 gives 27 / 54, slot 0, and y 77 gives 81 / 54,
    // slot 1. A pitch of zero gives -1 instead of a division by zero.
    const float pitch = itemSize().height + m_itemMargin.height;
    return pitch > 0 ? int((getContentSize().height - containerPoint.y) / pitch) : -1;
}

void MultiRowTableView::notify(ItemEvent event, Node* item) {
    if (!m_delegate) return;
    const int row = m_touchedSlot;
    const int cell = m_touchedCellIndex;
    switch (event) {
        case ItemEvent::HIGHLIGHT:
            m_delegate->tableCellHighlight(this, item, row, cell);
            break;
        case ItemEvent::UNHIGHLIGHT:
            m_delegate->tableCellUnhighlight(this, item, row, cell);
            break;
        case ItemEvent::TOUCHED:
            m_delegate->tableCellTouched(this, item, row, cell);
            break;
        // Long presses are not passed on to the delegate.
        case ItemEvent::LONG_BEGIN:
        case ItemEvent::LONG_END:
            break;
    }
}
