// The clear, full-size touch layer a production page lays over itself: a press held long enough
// becomes a long press, and a mostly vertical move that starts soon enough on a cell of the item strip
// lifts the cell's item out as a drag sprite that follows the finger, dropped at the end of the touch.
// It swallows touches only while dragging, so the lists and buttons below keep working. Subclasses
// decide what a long press and a drop mean and may offer pieces of their own work area. Owns its
// listener and the drag sprite while dragging; the item record belongs to UserItemData.
#pragma once

#include <cstdint>

#include "engine/base/Vec2.h"
#include "engine/scene/LayerColor.h"

struct _USER_ITEM_DATA_PARAM;
class IceItemAdapter;
class ItemSelectHeaderLayer;

namespace engine {
class EventListenerTouchOneByOne;
}

class ItemSelectTouchLayer : public engine::LayerColor {
public:
    static constexpr float PRESS_CHECK_INTERVAL = 0.01f;
    // The drag window closes at this age of the press, and the press becomes a long press at the next.
    static constexpr float DRAG_START_SECONDS = 0.25f;
    static constexpr float LONG_PRESS_SECONDS = 0.3f;

    static ItemSelectTouchLayer* create();
    bool init() override;

    void setSelectHeader(ItemSelectHeaderLayer* header) { m_selectHeader = header; }
    void setTopNode(engine::Node* node) { m_topNode = node; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The press's clock: the long press and the drag window.
    void updatePress(float dt);
    // Ends the press: no timer, no drag, no swallowing, no active touch.
    void resetPressProcess();

    // For subclasses and callers (the listener's cancel is not bound): the press ends and the drag
    // sprite and item are dropped without a drop.
    virtual void onTouchCanceled(engine::Touch* touch, engine::Event* event);
    virtual void onTouchBeganProcess(engine::Touch*, engine::Event*) {}
    virtual void onLongPressProcess(engine::Vec2) {}
    virtual void onTouchDraggingProcess(engine::Touch*, engine::Event*) {}
    virtual void onTouchDragDownProcess(engine::Touch*, engine::Event*) {}
    // A new sprite of the adapter's picture at `point`; null without an adapter, picture or frame.
    virtual engine::Node* setDragSprite(IceItemAdapter* adapter, engine::Vec2 point);
    // A piece of the subclass's work area to drag instead, or null.
    virtual engine::Node* checkOtherDragSprite(engine::Touch*) { return nullptr; }

    _USER_ITEM_DATA_PARAM* getDragItem() const { return m_dragItem; }
    engine::Node* getDragSprite() const { return m_dragSprite; }
    bool isDragging() const { return m_dragging; }
    bool isLongPress() const { return m_longPress; }

protected:
    ItemSelectTouchLayer() = default;

    // The move's common part: another finger's move and the move of a running drag (the sprite follows
    // the finger) are handled, true; otherwise false with the point in this layer's space.
    bool followDrag(engine::Touch* touch, engine::Event* event, engine::Vec2& point);
    // The drag sprite, when there is one, joins the layer and the drag begins.
    void startDrag();
    // Whether the first-run tutorial lets this cell's item be dragged now.
    static bool isTutorialDragAllowed(const IceItemAdapter* adapter);
    void removeDragSprite();

    ItemSelectHeaderLayer* m_selectHeader = nullptr;
    engine::Node* m_topNode = nullptr;
    std::int64_t m_pressStartTime = 0;
    _USER_ITEM_DATA_PARAM* m_dragItem = nullptr;
    engine::Node* m_dragSprite = nullptr;
    bool m_longPress = false;
    bool m_dragStart = false;
    bool m_dragging = false;
    bool m_touchActive = false;
    engine::Vec2 m_touchStartLocation;
    engine::EventListenerTouchOneByOne* m_listener = nullptr;
    // The touch that made the layer active; other fingers' moves and ends are not its.
    int m_touchId = 0;
};
