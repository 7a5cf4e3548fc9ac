/*
 * Turns an owner's grid of rows and columns into a one-column engine table and turns touches back
 * into item events. The engine asks this class for cells, and it builds each from the owner's
 * items, tagged by column. A touch starts a repeating check that may report a long press; movement
 * stops the check, and the release goes to endTouch as a long-press end or a tap. The notify
 * method passes the events to the delegate with the touched cell and column.
 */
#include "ui/MulColTableView.h"

#include <new>

#include "engine/base/Clock.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "ui/WidgetUtil.h"

using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::extension::TableViewCell;

namespace {

// With the threshold of 0.25 s, checks at about 0.1 and 0.2 s find the hold too short, and the one
// at about 0.3 s reports it.
constexpr float LONG_PRESS_CHECK_SECONDS = 0.1f;
constexpr double NANOS_PER_SECOND = 1e9;

}  // namespace

MulColTableView* MulColTableView::create(MulColTableViewDataSource* source, const Size& viewSize) {
    return create(source, viewSize, 0.0f, nullptr);
}

MulColTableView* MulColTableView::create(MulColTableViewDataSource* source, const Size& viewSize,
                                         Node* container) {
    return create(source, viewSize, 0.0f, container);
}

MulColTableView* MulColTableView::create(MulColTableViewDataSource* source, const Size& viewSize,
                                         float offset) {
    return create(source, viewSize, offset, nullptr);
}

MulColTableView* MulColTableView::create(MulColTableViewDataSource* source, const Size& viewSize,
                                         float offset, Node* container) {
    return engine::finishCreate(new (std::nothrow) MulColTableView(), [&](MulColTableView* view) {
        return view->initWithSource(source, viewSize, offset, container);
    });
}

bool MulColTableView::initWithSource(MulColTableViewDataSource* source, const Size& viewSize, float offset,
                                     Node* container) {
    if (!initWithViewSize(viewSize, container)) return false;
    // The owner's source must be in place before the layout below, which asks this class for cell
    // counts and sizes and would otherwise get zeros.
    m_dataSource = source;
    setDataSource(this);
    m_longPressThreshold = LONG_PRESS_SECONDS;
    m_offset = offset;
    // Run once the offset is known, and before updateContentSize, which reads the last position.
    updateCellPositions();
    updateContentSize();
    return true;
}

Size MulColTableView::itemSize() {
    return m_dataSource ? m_dataSource->cellSizeForTable(this) : Size::ZERO;
}

long MulColTableView::numberOfCellsInTableView(engine::extension::TableView*) {
    return m_dataSource ? m_dataSource->numberOfRowsInTableView(this) : 0;
}

Size MulColTableView::tableCellSizeForIndex(engine::extension::TableView*, long) {
    const Size item = itemSize();
    const int columns = m_dataSource ? m_dataSource->numberOfColsInTableView(this) : 0;
    // The fraction is dropped after multiplying: three items 106.7 wide give a cell 320 wide, not
    // 318. The index plays no part, so all cells have the same size.
    return Size(float(int(item.width * float(columns))), float(int(item.height)));
}

TableViewCell* MulColTableView::tableCellAtIndex(engine::extension::TableView*, long idx) {
    TableViewCell* cell = dequeueCell();
    if (!cell) cell = TableViewCell::create();
    if (!cell) return nullptr;
    // A reused cell still holds the items of the row it showed before.
    cell->removeAllChildren();
    const Size item = itemSize();
    const int columns = m_dataSource->numberOfColsInTableView(this);
    for (int column = 0; column < columns; ++column) {
        Node* node = m_dataSource->tableCellAt(this, int(idx), column);
        if (!node) continue;
        // The same number as itemTag gives for this slot, so an item can be found again from its
        // column.
        node->setTag(ITEM_TAG + column);
        node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        // Centres the item in its column: with items 100 wide, column 1 sits at x = 150.
        node->setPosition(Vec2((float(column) + 0.5f) * item.width, item.height / 2));
        cell->addChild(node);
    }
    return cell;
}

// The engine keeps one position more than there are cells, the last being the end of the content.
// Three cells of 100 with an offset of 20 change 0, 100, 200, 300 into 20, 120, 220, 320.
void MulColTableView::updateCellPositions() {
    TableView::updateCellPositions();
    for (float& position : _cellsPositions)
        position += m_offset;
}

void MulColTableView::updateContentSize() {
    const long cells = cellCount();
    Size size;
    if (cells > 0) {
        // The last position already includes the leading offset; adding it again makes the space
        // at the end. In the example above, 320 becomes 340.
        const float extent = _cellsPositions.back() + m_offset;
        size = _direction == Direction::HORIZONTAL ? Size(extent, _viewSize.height)
                                                   : Size(_viewSize.width, extent);
    }
    setContentSize(size);
    if (_oldDirection != _direction) {
        // Only a change of direction resets the scroll position, so a reload keeps it. The
        // vertical case depends on the content size set just before.
        setContentOffset(_direction == Direction::HORIZONTAL ? Vec2::ZERO : Vec2(0, minContainerOffset().y));
        _oldDirection = _direction;
    }
}

void MulColTableView::scrollViewDidScroll(engine::extension::ScrollView* view) {
    TableView::scrollViewDidScroll(view);
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

int MulColTableView::slotAt(const Vec2& containerPoint) const {
    const Size item = const_cast<MulColTableView*>(this)->itemSize();
    // With items 100 wide, x = 250 falls in slot 2. A zero width, as without a data source, gives
    // -1 instead of a division by zero.
    return item.width > 0 ? int(containerPoint.x / item.width) : -1;
}

void MulColTableView::notify(ItemEvent event, Node* item) {
    if (!m_delegate) return;
    const int cell = m_touchedCellIndex;
    const int column = m_touchedSlot;
    switch (event) {
        case ItemEvent::HIGHLIGHT:
            m_delegate->tableCellHighlight(this, item, cell, column);
            break;
        case ItemEvent::UNHIGHLIGHT:
            m_delegate->tableCellUnhighlight(this, item, cell, column);
            break;
        case ItemEvent::TOUCHED:
            m_delegate->tableCellTouched(this, item, cell, column);
            break;
        case ItemEvent::LONG_BEGIN:
            m_delegate->tableCellLongBegin(this, item, cell, column);
            break;
        case ItemEvent::LONG_END:
            m_delegate->tableCellLongEnd(this, item, cell, column);
            break;
    }
}

bool MulColTableView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // A touch the base refuses must not start the long-press check.
    if (!GridTableView::onTouchBegan(touch, event)) return false;
    m_touchStartTime = engine::Clock::nanos();
    m_touchStartPoint = touch->getLocation();
    schedule(static_cast<engine::SEL_SCHEDULE>(&MulColTableView::checkLongPress), LONG_PRESS_CHECK_SECONDS);
    return true;
}

void MulColTableView::checkLongPress(float) {
    if (m_longPressFired) {
        stopLongPressCheck();
        return;
    }
    const double held = double(engine::Clock::nanos() - m_touchStartTime) / NANOS_PER_SECOND;
    if (held <= double(m_longPressThreshold)) return;
    // Set before the two tests below, so a long hold outside the view or on an empty place also
    // counts as a long press, and its release is passed on as LONG_END. The next check sees the
    // flag and unschedules itself.
    m_longPressFired = true;
    if (!isInView(m_touchStartPoint)) return;
    if (Node* item = touchedItem()) notify(ItemEvent::LONG_BEGIN, item);
}

void MulColTableView::stopLongPressCheck() {
    unschedule(static_cast<engine::SEL_SCHEDULE>(&MulColTableView::checkLongPress));
}

void MulColTableView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    // Small movements keep the press alive. Once the finger has really moved, the check is not
    // started again for this touch.
    if (WidgetUtil::isTouchMoved(touch)) {
        m_longPressFired = false;
        stopLongPressCheck();
    }
    GridTableView::onTouchMoved(touch, event);
}

void MulColTableView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    stopLongPressCheck();
    // Copied before the reset, which leaves the flag clear for the next touch while this release
    // can still be told apart.
    const bool longPress = m_longPressFired;
    m_longPressFired = false;
    endTouch(touch, event, longPress ? ItemEvent::LONG_END : ItemEvent::TOUCHED);
}

void MulColTableView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    m_longPressFired = false;
    stopLongPressCheck();
    GridTableView::onTouchCancelled(touch, event);
}
