/*
 * Shows the strip's item vector as a horizontal list and handles taps on it. The engine view asks
 * this class for count, size and cells; a cell filled here holds one adapter as its first child,
 * and the touch methods get back to the item through it. Sorting reorders the shared vector in
 * place and then reloads the view. Two cell pointers carry the touch state: one for the cell under
 * the finger, one for the cell tapped last, so that a new tap can take back the old offer.
 */
#include "production/IceItemTableView.h"

#include <algorithm>
#include <new>

#include "data/UserItemDataParams.h"
#include "engine/base/Value.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Factory.h"
#include "production/IceItemAdapter.h"
#include "production/ItemSelectHeaderLayer.h"
#include "ui/ItemHelper.h"
#include "ui/TableViewUtil.h"

namespace {

using Compare = bool (*)(const _USER_ITEM_DATA_PARAM*, const _USER_ITEM_DATA_PARAM*);

// By sort type - 1.
constexpr Compare COMPARATORS[] = {
    &IceItemTableView::compareItemOrderNumASC, &IceItemTableView::compareItemOrderNumDESC,
    &IceItemTableView::compareItemTasteDESC,   &IceItemTableView::compareItemTasteASC,
    &IceItemTableView::compareItemValueDESC,   &IceItemTableView::compareItemValueASC,
    &IceItemTableView::compareItemStockDESC,   &IceItemTableView::compareItemStockASC,
};
// Counted from the table, so that sortData's range check follows when a comparator is added.
constexpr int SORT_TYPES = sizeof(COMPARATORS) / sizeof(COMPARATORS[0]);

int orderNum(const _USER_ITEM_DATA_PARAM* item) {
    return ItemHelper::getItemOrderNum(item->CATEGORY_ID, item->ITEM_ID);
}

int taste(const _USER_ITEM_DATA_PARAM* item) {
    return ItemHelper::getItemTaste(item->CATEGORY_ID, item->ITEM_ID);
}

int value(const _USER_ITEM_DATA_PARAM* item) {
    return ItemHelper::getItemValue(item->CATEGORY_ID, item->ITEM_ID);
}

int stock(const _USER_ITEM_DATA_PARAM* item) {
    return item->NUM;
}

// The key in the given direction; equal keys fall back to ORDER_NUM ascending.
template <int (*Key)(const _USER_ITEM_DATA_PARAM*), bool Descending>
bool byKeyThenOrder(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b) {
    const int ka = Key(a), kb = Key(b);
    // Both directions are strict, so an item never comes before itself, as std::sort requires.
    // Descending with tastes 5 and 3 puts the 5 first.
    if (ka != kb) return Descending ? ka > kb : ka < kb;
    // Not reversed with the key: at equal taste, ORDER_NUM 10 comes before 20 in either direction.
    return orderNum(a) < orderNum(b);
}

}  // namespace

bool IceItemTableView::compareItemOrderNumASC(const _USER_ITEM_DATA_PARAM* a,
                                              const _USER_ITEM_DATA_PARAM* b) {
    return orderNum(a) < orderNum(b);
}

// Items with equal ORDER_NUM have no further key, so their order among themselves is open.
bool IceItemTableView::compareItemOrderNumDESC(const _USER_ITEM_DATA_PARAM* a,
                                               const _USER_ITEM_DATA_PARAM* b) {
    return orderNum(a) > orderNum(b);
}

bool IceItemTableView::compareItemTasteDESC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b) {
    return byKeyThenOrder<taste, true>(a, b);
}

bool IceItemTableView::compareItemTasteASC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b) {
    return byKeyThenOrder<taste, false>(a, b);
}

bool IceItemTableView::compareItemValueDESC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b) {
    return byKeyThenOrder<value, true>(a, b);
}

bool IceItemTableView::compareItemValueASC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b) {
    return byKeyThenOrder<value, false>(a, b);
}

bool IceItemTableView::compareItemStockDESC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b) {
    return byKeyThenOrder<stock, true>(a, b);
}

bool IceItemTableView::compareItemStockASC(const _USER_ITEM_DATA_PARAM* a, const _USER_ITEM_DATA_PARAM* b) {
    return byKeyThenOrder<stock, false>(a, b);
}

// Accepts null and empty cells, so that callers can pass the remembered cell unchecked.
IceItemAdapter* IceItemTableView::getAdapter(engine::extension::TableViewCell* cell) {
    if (!cell || cell->getChildren().empty()) return nullptr;
    return dynamic_cast<IceItemAdapter*>(cell->getChildren().at(0));
}

IceItemTableView* IceItemTableView::create() {
    return engine::finishCreate(new (std::nothrow) IceItemTableView,
                                [](IceItemTableView* view) { return view->init(); });
}

void IceItemTableView::createTableView(Items* items, const engine::Size& viewSize,
                                       const engine::Size& cellSize, bool buyButton) {
    if (!items) return;
    // Set before the view is made, as its data source calls answer from these fields.
    m_items = items;
    m_cellSize = cellSize;
    m_buyButton = buyButton;
    m_tableView = TableViewUtil::createHorizontal(this, this, this, viewSize);
}

void IceItemTableView::reloadData() {
    TableViewUtil::reloadKeepingOffset(m_tableView);
}

void IceItemTableView::sortData(int type) {
    // Type 3 picks entry 2, taste descending; 0 and 9 fall outside and leave the order alone.
    if (m_items && type >= 1 && type <= SORT_TYPES)
        std::sort(m_items->begin(), m_items->end(), COMPARATORS[type - 1]);
    reloadData();
}

// Forgets the cell too, so the next tap has no earlier offer to take back.
void IceItemTableView::disableSeletedItemBuyButton() {
    if (IceItemAdapter* adapter = getAdapter(m_lastTouchedCell)) adapter->activeBuyButton(false);
    m_lastTouchedCell = nullptr;
}

engine::Size IceItemTableView::tableCellSizeForIndex(engine::extension::TableView*, long) {
    return m_cellSize;
}

long IceItemTableView::numberOfCellsInTableView(engine::extension::TableView*) {
    return m_items ? long(m_items->size()) : 0;
}

engine::extension::TableViewCell* IceItemTableView::tableCellAtIndex(engine::extension::TableView* table,
                                                                     long idx) {
    engine::extension::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = engine::extension::TableViewCell::create();
    if (!cell || !m_items) return cell;
    if (idx >= 0 && idx < long(m_items->size())) {
        // A reused cell still holds the adapter of its former item. It has to go first, since
        // getAdapter reads child 0 and would find the old one.
        cell->removeAllChildrenWithCleanup(true);
        IceItemAdapter* adapter = IceItemAdapter::create();
        if (!adapter) return cell;
        adapter->initItemData((*m_items)[std::size_t(idx)]);
        adapter->setItemSelectHeaderLayer(m_selectHeader);
        adapter->setLayoutType(engine::ui::Layout::Type::RELATIVE);
        adapter->setIgnoreAnchorPointForPosition(false);
        adapter->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        cell->addChild(adapter);
    }
    return cell;
}

void IceItemTableView::tableCellHighlight(engine::extension::TableView*,
                                          engine::extension::TableViewCell* cell) {
    // Set ahead of the header check, so the cell under the finger is known without a header too.
    m_selectedCell = cell;
    if (!m_selectHeader) return;
    if (IceItemAdapter* adapter = getAdapter(cell)) m_selectHeader->setItemName(adapter->getItemName());
}

void IceItemTableView::tableCellUnhighlight(engine::extension::TableView*,
                                            engine::extension::TableViewCell*) {
    m_selectedCell = nullptr;
}

void IceItemTableView::tableCellTouched(engine::extension::TableView*,
                                        engine::extension::TableViewCell* cell) {
    IceItemAdapter* adapter = getAdapter(cell);
    if (!m_selectHeader || !adapter) {
        m_selectedCell = nullptr;
        return;
    }
    if (const _USER_ITEM_DATA_PARAM* item = adapter->getItemParam()) {
        if (item->CATEGORY_ID == ITEM_KIND_ICECUP) {
            // Lives on the stack, so listeners must take the id during the dispatch and not keep
            // the pointer.
            engine::Value cupId(item->ITEM_ID);
            getEventDispatcher()->dispatchCustomEvent(EVENT_ITEMVIEW_ICECUP_SELECTED, &cupId);
        }
        const bool buyable = item->CATEGORY_ID == ITEM_KIND_ICECUP || item->CATEGORY_ID == ITEM_KIND_TOPPING;
        // A shop flag of 0 offers nothing here. Other flags still pass through activeBuyButton,
        // which checks level and cap and needs at least 1.
        if (m_buyButton && buyable && ItemHelper::getItemShopFlag(item->CATEGORY_ID, item->ITEM_ID) != 0)
            adapter->activeBuyButton(true);
    }
    IceItemAdapter* previous = getAdapter(m_lastTouchedCell);
    // Tapping the same cell again keeps its offer up, as previous and adapter are then the same.
    if (previous && previous != adapter) previous->activeBuyButton(false);
    // Remembered even when nothing was offered; taking back an absent offer just repeats the
    // resting look.
    m_lastTouchedCell = cell;
    m_selectedCell = nullptr;
}
