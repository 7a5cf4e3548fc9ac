/*
 * Feeds the engine's table view from a vector of ice records and tracks the cell being pressed.
 * The vector is kept by pointer, so a change to it shows once reloadData() has run, and it must
 * outlive this view. For each index asked for, a cell gets a fresh adapter; a highlight then reads
 * the ice's name back from that adapter and passes it to the showcase.
 */
#include "production/IceStockTableView.h"

#include <new>

#include "engine/base/PrintfText.h"
#include "engine/render/Factory.h"
#include "production/IceStockAdapter.h"
#include "production/ShowCaseLayer.h"
#include "ui/TableViewUtil.h"

IceStockTableView* IceStockTableView::create() {
    return engine::finishCreate(new (std::nothrow) IceStockTableView,
                                [](IceStockTableView* view) { return view->init(); });
}

// Relies on the adapter being the cell's first child. A null cell, one without children or one
// whose first child is of another type gives null.
IceStockAdapter* IceStockTableView::getAdapter(engine::extension::TableViewCell* cell) {
    if (!cell || cell->getChildren().empty()) return nullptr;
    return dynamic_cast<IceStockAdapter*>(cell->getChildren().at(0));
}

void IceStockTableView::createTableView(Ices* ices, const engine::Size& viewSize,
                                        const engine::Size& cellSize) {
    if (!ices) return;
    m_ices = ices;
    m_cellSize = cellSize;
    m_tableView = TableViewUtil::createHorizontal(this, this, this, viewSize);
}

void IceStockTableView::reloadData() {
    TableViewUtil::reloadKeepingOffset(m_tableView);
}

engine::Size IceStockTableView::tableCellSizeForIndex(engine::extension::TableView*, long) {
    return m_cellSize;
}

long IceStockTableView::numberOfCellsInTableView(engine::extension::TableView*) {
    return m_ices ? long(m_ices->size()) : 0;
}

engine::extension::TableViewCell* IceStockTableView::tableCellAtIndex(engine::extension::TableView* table,
                                                                      long idx) {
    engine::extension::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = engine::extension::TableViewCell::create();
    if (!cell || !m_ices || idx < 0 || idx >= long(m_ices->size())) return cell;
    // A reused cell still holds the adapter of its former index. It has to go first, as
    // getAdapter() looks at child 0 and would otherwise return the old ice.
    cell->removeAllChildrenWithCleanup(true);
    IceStockAdapter* adapter = IceStockAdapter::create();
    if (!adapter) return cell;
    // The record comes before showStockNumber(), which prints the count taken from it. Since the
    // adapter is new, the shifts made there are applied to the layout's own positions.
    adapter->initItemData((*m_ices)[std::size_t(idx)]);
    adapter->setLayoutType(engine::ui::Layout::Type::RELATIVE);
    adapter->setIgnoreAnchorPointForPosition(false);
    adapter->showStockNumber();
    // A cell is found by its place in the list, as a host script drags it.
    adapter->setName(engine::printfText("Stock_%ld", idx));
    cell->addChild(adapter);
    return cell;
}

// The pressed cell is noted even when it holds no adapter; the name is passed on only with both an
// adapter and a showcase set.
void IceStockTableView::tableCellHighlight(engine::extension::TableView*,
                                           engine::extension::TableViewCell* cell) {
    m_selectedCell = cell;
    IceStockAdapter* adapter = getAdapter(cell);
    if (m_showCase && adapter) m_showCase->setItemName(adapter->getItemName());
}

void IceStockTableView::tableCellUnhighlight(engine::extension::TableView*,
                                             engine::extension::TableViewCell*) {
    m_selectedCell = nullptr;
}

// A completed touch ends the selection just as an unhighlight does, so getSelectedCell() gives a
// cell only while one is pressed.
void IceStockTableView::tableCellTouched(engine::extension::TableView*,
                                         engine::extension::TableViewCell* cell) {
    if (getAdapter(cell)) m_lastTouchedCell = cell;
    m_selectedCell = nullptr;
}
