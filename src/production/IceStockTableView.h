// The showcase's horizontal list of the ices in stock, one IceStockAdapter a cell. It is the engine
// view's data source and delegate and remembers the cell under the finger, which the showcase's touch
// layer lifts an ice from. Owns the engine view; the record vector belongs to the showcase screen.
#pragma once

#include <vector>

#include "engine/base/Size.h"
#include "engine/extension/TableView.h"
#include "engine/scene/Layer.h"

struct _USER_ICE_DATA_PARAM;
class IceStockAdapter;
class ShowCaseLayer;

class IceStockTableView : public engine::Layer,
                          public engine::extension::TableViewDataSource,
                          public engine::extension::TableViewDelegate {
public:
    using Ices = std::vector<_USER_ICE_DATA_PARAM*>;

    static IceStockTableView* create();

    // Nothing without a vector. A horizontal view, filled top-down, at (0, 0).
    void createTableView(Ices* ices, const engine::Size& viewSize, const engine::Size& cellSize);
    void setTParams(Ices* ices) { m_ices = ices; }
    void setShowCaseLayer(ShowCaseLayer* layer) { m_showCase = layer; }
    engine::extension::TableViewCell* getSelectedCell() const { return m_selectedCell; }
    void resetSelectedCell() { m_selectedCell = nullptr; }
    engine::extension::TableView* getTableView() const { return m_tableView; }
    // Keeps the scroll offset.
    void reloadData();

    // The cell's stocked ice (its first child), or null.
    static IceStockAdapter* getAdapter(engine::extension::TableViewCell* cell);

    engine::Size tableCellSizeForIndex(engine::extension::TableView* table, long idx) override;
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table,
                                                       long idx) override;
    long numberOfCellsInTableView(engine::extension::TableView* table) override;

    void tableCellTouched(engine::extension::TableView* table,
                          engine::extension::TableViewCell* cell) override;
    void tableCellHighlight(engine::extension::TableView* table,
                            engine::extension::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::extension::TableView* table,
                              engine::extension::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::extension::ScrollView*) override {}
    void scrollViewDidZoom(engine::extension::ScrollView*) override {}

protected:
    IceStockTableView() = default;

private:
    engine::extension::TableView* m_tableView = nullptr;
    Ices* m_ices = nullptr;
    engine::Size m_cellSize;
    ShowCaseLayer* m_showCase = nullptr;
    engine::extension::TableViewCell* m_selectedCell = nullptr;
    engine::extension::TableViewCell* m_lastTouchedCell = nullptr;
};
