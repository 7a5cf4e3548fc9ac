/*
 * Turns a touch on the stock list into a drag and a drop on a showcase tile. onTouchMoved picks
 * the selected cell's ice, builds its picture and hides the cell; onTouchEnded hands the drop to
 * onTouchDragDownProcess and then clears the drag state, whatever the outcome. The tile list,
 * stock view and dragged record are borrowed pointers, and a successful drop invalidates the
 * record and the source cell, so these are let go before the move.
 */
#include "production/ShowCaseControlLayer.h"

#include <cmath>
#include <new>

#include "data/UserIceDataParam.h"
#include "data/UserIceStockData.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/ui/Layout.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "production/IceMakeHelper.h"
#include "production/IceStockAdapter.h"
#include "production/IceStockTableView.h"
#include "production/ShowCaseIceSlot.h"
#include "production/ShowCaseLayer.h"

ShowCaseControlLayer* ShowCaseControlLayer::create() {
    return engine::finishCreate(new (std::nothrow) ShowCaseControlLayer,
                                [](ShowCaseControlLayer* layer) { return layer->init(); });
}

bool ShowCaseControlLayer::init() {
    if (!ItemSelectTouchLayer::init()) return false;
    m_slots = nullptr;
    m_stockView = nullptr;
    m_dragIce = nullptr;
    m_dragSource = nullptr;
    return true;
}

ShowCaseLayer* ShowCaseControlLayer::screen() const {
    // The layer must be a direct child of the screen; with another parent, or none, this gives
    // null and the callers skip their screen calls.
    return dynamic_cast<ShowCaseLayer*>(getParent());
}

engine::Node* ShowCaseControlLayer::setDragAdapter(IceStockAdapter* adapter, engine::Vec2 point) {
    engine::ui::Layout* panel = adapter ? adapter->getPanelIce() : nullptr;
    if (!m_dragIce || !panel) return nullptr;
    engine::ui::Layout* picture = engine::ui::Layout::create();
    if (!picture) return nullptr;
    picture->setContentSize(panel->getContentSize());
    picture->setScale(panel->getScale());
    const UserIceStockData* stock = UserIceStockData::getInstance();
    // The picture is drawn with the same slot counts that are passed for clearing the flags.
    IceMakeHelper::clearEmptyFlag(m_dragIce, stock->getFlavorSlotNum(), stock->getToppingSlotNum());
    IceMakeHelper::showIcePanel(picture, m_dragIce, stock->getFlavorSlotNum(), stock->getToppingSlotNum(), 0);
    picture->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    picture->setPosition(point);
    return picture;
}

void ShowCaseControlLayer::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    engine::Vec2 point;
    if (followDrag(touch, event, point)) return;
    const engine::Vec2 delta = touch->getDelta();
    // Judged on this one move, not on the whole path: (6, 4) lifts because 6 is below 8, (8, 4)
    // does not, and a move of (0, 0) is ignored too.
    if (!m_dragStart || std::abs(delta.x) >= 2 * std::abs(delta.y)) return;
    IceStockAdapter* adapter =
        m_stockView ? IceStockTableView::getAdapter(m_stockView->getSelectedCell()) : nullptr;
    if (adapter) {
        // Set before setDragAdapter, which returns null while there is no dragged ice.
        m_dragIce = adapter->getItemParam();
        m_dragSprite = setDragAdapter(adapter, point);
        adapter->setVisible(false);
        m_dragSource = adapter;
        if (ShowCaseLayer* layer = screen()) layer->setStockMessageStatus(false);
    }
    // Also reached without a selected cell; m_dragIce is then not set here, and a drop without an
    // ice moves nothing.
    startDrag();
}

void ShowCaseControlLayer::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (m_touchActive && touch->getID() != m_touchId) return;
    // The drop runs first because it needs m_dragIce, and because it clears m_dragSource when the
    // cell is gone, which keeps the next step off a dead adapter.
    if (m_dragging) onTouchDragDownProcess(touch, event);
    // A lifted ice that went nowhere shows in its cell again.
    if (m_dragSource) m_dragSource->setVisible(true);
    m_dragSource = nullptr;
    resetPressProcess();
    if (m_stockView) m_stockView->resetSelectedCell();
    removeDragSprite();
    m_dragIce = nullptr;
    m_longPress = false;
    if (ShowCaseLayer* layer = screen()) layer->waitForShowStockMessage();
}

void ShowCaseControlLayer::onTouchDraggingProcess(engine::Touch*, engine::Event*) {
    if (ShowCaseLayer* layer = screen()) layer->enableTabControl(false);
}

void ShowCaseControlLayer::onTouchDragDownProcess(engine::Touch* touch, engine::Event*) {
    ShowCaseLayer* layer = screen();
    // Before the checks below, so that a drag without an ice or tiles also gives the tabs back.
    if (layer) layer->enableTabControl(true);
    if (!m_slots || !layer || !m_dragIce) return;
    for (ShowCaseIceSlot* tile : *m_slots) {
        const engine::Vec2 point = tile->convertTouchToNodeSpace(touch);
        const engine::Rect area = tile->getSlotArea();
        // Only the area's size is used, as the point is already in the tile's own space. The edges
        // count as inside.
        if (point.x < 0 || point.y < 0 || point.x > area.size.width || point.y > area.size.height) continue;
        const int kind = tile->getType();
        // The tile must also hold a record. The first tile under the finger ends the search even
        // when it refuses the ice.
        if ((kind == SHOWCASE_EMPTY || kind == SHOWCASE_SOLD_OUT) && tile->getIceParam()) {
            // Copied out now, since the record is no longer readable after the move.
            const int iceId = m_dragIce->ID;
            // The move frees the dragged record and reloads the list, whose cells die with it.
            m_dragIce = nullptr;
            m_dragSource = nullptr;
            if (m_stockView) m_stockView->resetSelectedCell();
            layer->moveStockToShowCase(tile->getSlot(), iceId);
            GameManager* manager = GameManager::getInstance();
            if (manager->isTutorial() && manager->getTutorialStep() == ShowCaseLayer::TUTORIAL_STOCK_SHOWN)
                manager->recordTutorial(ShowCaseLayer::TUTORIAL_PUT_ON_SALE);
            manager->setTutorial(ShowCaseLayer::TUTORIAL_PUT_ON_SALE);
            // Asked after the move, so the sound depends on the table view the screen has by then.
            if (layer->getTableView()) SoundManager::PlaySE(SE_POPUP_OPEN, false);
        }
        return;
    }
}
