// One list of the item strip: an engine table view of the strip's items in the order of a sort type,
// one IceItemAdapter a cell. It is the view's data source and delegate and remembers the cell under
// the finger (which the drag layer lifts items from) and the last tapped cell (whose buy button may be
// up). Owns the engine view; the item vector belongs to the strip.
#pragma once

#include <vector>

#include "engine/base/Size.h"
#include "engine/extension/TableView.h"
#include "engine/scene/Layer.h"

struct _USER_ITEM_DATA_PARAM;
class IceItemAdapter;
class ItemSelectHeaderLayer;

class IceItemTableView : public engine::Layer,
                         public engine::extension::TableViewDataSource,
                         public engine::extension::TableViewDelegate {
public:
    using Items = std::vector<_USER_ITEM_DATA_PARAM*>;

    static IceItemTableView* create();

    // Nothing without a vector. A horizontal view, filled top-down, at (0, 0).
    void createTableView(Items* items, const engine::Size& viewSize, const engine::Size& cellSize,
                         bool buyButton);
    void setTParams(Items* items) { m_items = items; }
    void setSelectHeader(ItemSelectHeaderLayer* header) { m_selectHeader = header; }
    engine::extension::TableViewCell* getSelectedCell() const { return m_selectedCell; }
    void resetSelectedCell() { m_selectedCell = nullptr; }
    engine::extension::TableView* getTableView() const { return m_tableView; }

    // The cell's item (its first child), or null.
    static IceItemAdapter* getAdapter(engine::extension::TableViewCell* cell);

    // Keeps the scroll offset.
    void reloadData();
    // Types 1 to 8 sort (unstably); any other type only reloads.
    void sortData(int type);
    void disableSeletedItemBuyButton();

    // True when a must come before b.
    static bool compareItemOrderNumASC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b);
    static bool compareItemOrderNumDESC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b);
    static bool compareItemTasteDESC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b);
    static bool compareItemTasteASC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b);
    static bool compareItemValueDESC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b);
    static bool compareItemValueASC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b);
    static bool compareItemStockDESC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b);
    static bool compareItemStockASC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b);

    // Data source.
    engine::Size tableCellSizeForIndex(engine::extension::TableView* table, long idx) override;
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table,
                                                       long idx) override;
    long numberOfCellsInTableView(engine::extension::TableView* table) override;

    // Delegate.
    void tableCellTouched(engine::extension::TableView* table,
                          engine::extension::TableViewCell* cell) override;
    void tableCellHighlight(engine::extension::TableView* table,
                            engine::extension::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::extension::TableView* table,
                              engine::extension::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::extension::ScrollView*) override {}
    void scrollViewDidZoom(engine::extension::ScrollView*) override {}

protected:
    IceItemTableView() = default;

private:
    engine::extension::TableView* m_tableView = nullptr;
    Items* m_items = nullptr;
    engine::Size m_cellSize;
    bool m_buyButton = false;
    ItemSelectHeaderLayer* m_selectHeader = nullptr;
    engine::extension::TableViewCell* m_selectedCell = nullptr;
    engine::extension::TableViewCell* m_lastTouchedCell = nullptr;
};
