#include "production/IceStockTableView.h"

#include <new>

#include "engine/render/Factory.h"
#include "production/IceStockAdapter.h"
#include "production/ShowCaseLayer.h"

IceStockTableView* IceStockTableView::create() {
    return engine::finishCreate(new (std::nothrow) IceStockTableView,
                                [](IceStockTableView* view) { return view->init(); });
}

IceStockAdapter* IceStockTableView::getAdapter(engine::extension::TableViewCell* cell) {
    if (!cell || cell->getChildren().empty()) return nullptr;
    return dynamic_cast<IceStockAdapter*>(cell->getChildren().at(0));
}

void IceStockTableView::createTableView(Ices* ices, const engine::Size& viewSize,
                                        const engine::Size& cellSize) {
    if (!ices) return;
    m_ices = ices;
    m_cellSize = cellSize;
    engine::extension::TableView* view = engine::extension::TableView::create(this, viewSize);
    if (!view) return;
    view->setDirection(engine::extension::ScrollView::Direction::HORIZONTAL);
    view->setVerticalFillOrder(engine::extension::TableView::VerticalFillOrder::TOP_DOWN);
    view->setAnchorPoint(engine::Vec2::ZERO);
    view->setPosition(engine::Vec2::ZERO);
    view->setDelegate(this);
    view->reloadData();
    addChild(view);
    m_tableView = view;
}

void IceStockTableView::reloadData() {
    if (!m_tableView) return;
    const engine::Vec2 offset = m_tableView->getContentOffset();
    m_tableView->reloadData();
    m_tableView->setContentOffset(offset);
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
    cell->removeAllChildrenWithCleanup(true);
    IceStockAdapter* adapter = IceStockAdapter::create();
    if (!adapter) return cell;
    adapter->initItemData((*m_ices)[std::size_t(idx)]);
    adapter->setLayoutType(engine::ui::Layout::Type::RELATIVE);
    adapter->setIgnoreAnchorPointForPosition(false);
    adapter->showStockNumber();
    cell->addChild(adapter);
    return cell;
}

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

void IceStockTableView::tableCellTouched(engine::extension::TableView*,
                                         engine::extension::TableViewCell* cell) {
    if (getAdapter(cell)) m_lastTouchedCell = cell;
    m_selectedCell = nullptr;
}
