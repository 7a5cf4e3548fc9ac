// The showcase's touch layer: a mostly vertical move that starts on a cell of the stock list lifts
// that ice out as a picture following the finger; dropped on an empty or sold-out tile it goes on sale.
// No ice can be lifted off a tile. Owns the drag picture while dragging.
#pragma once

#include <vector>

#include "production/ItemSelectTouchLayer.h"

struct _USER_ICE_DATA_PARAM;
class IceStockAdapter;
class IceStockTableView;
class ShowCaseIceSlot;
class ShowCaseLayer;

class ShowCaseControlLayer : public ItemSelectTouchLayer {
public:
    static ShowCaseControlLayer* create();
    bool init() override;

    void setIceSlots(std::vector<ShowCaseIceSlot*>* slots) { m_slots = slots; }
    void setIceStockTableView(IceStockTableView* view) { m_stockView = view; }
    // A new picture of the adapter's ice centred at `point`; null without a dragged ice or "Panel_ice".
    engine::Node* setDragAdapter(IceStockAdapter* adapter, engine::Vec2 point);

    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchBeganProcess(engine::Touch*, engine::Event*) override {}
    void onTouchDraggingProcess(engine::Touch* touch, engine::Event* event) override;
    void onTouchDragDownProcess(engine::Touch* touch, engine::Event* event) override;

    _USER_ICE_DATA_PARAM* getDragIce() const { return m_dragIce; }

protected:
    ShowCaseControlLayer() = default;

private:
    // The screen the layer lies on, or null.
    ShowCaseLayer* screen() const;

    std::vector<ShowCaseIceSlot*>* m_slots = nullptr;
    IceStockTableView* m_stockView = nullptr;
    _USER_ICE_DATA_PARAM* m_dragIce = nullptr;
    // The stock cell's adapter the drag came from, hidden while dragging.
    IceStockAdapter* m_dragSource = nullptr;
};
