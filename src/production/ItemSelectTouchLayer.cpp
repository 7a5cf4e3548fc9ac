/*
 * Sorts one finger's touch into a long press, a drag or neither. The press starts a timer whose
 * ticks first close the drag window and then report the long press; the first move stops that
 * timer and may lift a sprite from the strip or from the subclass's own area. While a sprite is
 * lifted, moves only carry it, and the end of the touch passes it to the drop hook before the
 * state is cleared. m_touchActive and m_touchId shut other fingers out in the meantime.
 */
#include "production/ItemSelectTouchLayer.h"

#include <cstdlib>
#include <new>

#include "data/UserItemDataParams.h"
#include "engine/base/Clock.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/ui/ImageView.h"
#include "manager/GameManager.h"
#include "production/IceItemAdapter.h"
#include "production/IceItemTableView.h"
#include "production/ItemSelectHeaderLayer.h"
#include "ui/ItemHelper.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr float NANOS_PER_SECOND = 1e9f;

// The first-run tutorial's drag steps: any item, then flavours, then toppings; none between them.
constexpr int TUTORIAL_LAST_DRAG_RULE = 28;
constexpr int TUTORIAL_DRAG_ANY = 23;
constexpr int TUTORIAL_DRAG_FLAVOR = 25;
constexpr int TUTORIAL_DRAG_TOPPING = 28;

}  // namespace

ItemSelectTouchLayer* ItemSelectTouchLayer::create() {
    return engine::finishCreate(new (std::nothrow) ItemSelectTouchLayer,
                                [](ItemSelectTouchLayer* layer) { return layer->init(); });
}

bool ItemSelectTouchLayer::init() {
    if (!LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    m_listener = engine::EventListenerTouchOneByOne::create();
    if (!m_listener) return false;
    m_listener->setSwallowTouches(false);
    m_listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    m_listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
        onTouchMoved(touch, event);
    };
    m_listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        onTouchEnded(touch, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
    m_selectHeader = nullptr;
    m_topNode = nullptr;
    m_dragItem = nullptr;
    m_dragSprite = nullptr;
    m_longPress = m_dragStart = m_dragging = m_touchActive = false;
    m_pressStartTime = engine::Clock::nanos();
    return true;
}

void ItemSelectTouchLayer::onEnter() {
    LayerColor::onEnter();
    scheduleUpdate();
    // If the layer left the scene during a touch and missed its end, a flag still set here would
    // make onTouchBegan ignore every new press.
    m_touchActive = false;
}

void ItemSelectTouchLayer::onExit() {
    LayerColor::onExit();
}

void ItemSelectTouchLayer::update(float) {
    unscheduleUpdate();
}

bool ItemSelectTouchLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // A second finger is accepted but changes nothing; its moves and ends are later sorted out by
    // touch id.
    if (m_touchActive) return true;
    m_touchActive = true;
    m_touchId = touch->getID();
    schedule(schedule_selector(ItemSelectTouchLayer::updatePress), PRESS_CHECK_INTERVAL);
    m_longPress = false;
    m_touchStartLocation = touch->getLocation();
    m_dragging = false;
    m_dragItem = nullptr;
    m_pressStartTime = engine::Clock::nanos();
    m_dragStart = true;
    onTouchBeganProcess(touch, event);
    return true;
}

void ItemSelectTouchLayer::updatePress(float) {
    // The difference is taken in 64-bit integers before the conversion, because a float holds only
    // about seven digits, too few for a full nanosecond clock value.
    const float elapsed = float(engine::Clock::nanos() - m_pressStartTime) / NANOS_PER_SECOND;
    // At 0.27 s a press has only lost its drag window; at 0.31 s it is a long press. The hook runs
    // before the reset, so it still sees an active touch, and m_longPress stays set after it until
    // the next move, end or press.
    if (elapsed >= LONG_PRESS_SECONDS) {
        m_longPress = true;
        onLongPressProcess(m_touchStartLocation);
        resetPressProcess();
    } else if (elapsed >= DRAG_START_SECONDS) {
        m_dragStart = false;
    } else if (elapsed >= 0) {
        m_dragStart = true;
    }
}

void ItemSelectTouchLayer::resetPressProcess() {
    unschedule(schedule_selector(ItemSelectTouchLayer::updatePress));
    m_pressStartTime = engine::Clock::nanos();
    m_dragging = false;
    m_dragStart = false;
    if (m_listener) m_listener->setSwallowTouches(false);
    m_touchActive = false;
}

// The finger's first move stops the timer, so a long press needs a finger that has not moved. It
// also freezes m_dragStart: a finger that first moves at 0.1 s keeps the drag window open for the
// rest of its touch. When another finger's move is turned away, `point` is left unset.
bool ItemSelectTouchLayer::followDrag(engine::Touch* touch, engine::Event* event, engine::Vec2& point) {
    if (m_touchActive && touch->getID() != m_touchId) return true;
    point = convertTouchToNodeSpace(touch);
    m_longPress = false;
    unschedule(schedule_selector(ItemSelectTouchLayer::updatePress));
    if (!m_dragging) return false;
    if (m_dragSprite) m_dragSprite->setPosition(point);
    onTouchDraggingProcess(touch, event);
    return true;
}

// Without a sprite nothing changes, so the next move can try again.
void ItemSelectTouchLayer::startDrag() {
    if (!m_dragSprite) return;
    addChild(m_dragSprite);
    m_dragging = true;
    m_dragStart = false;
    m_listener->setSwallowTouches(true);
}

void ItemSelectTouchLayer::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    engine::Vec2 point;
    if (followDrag(touch, event, point)) return;

    const engine::Vec2 delta = touch->getDelta();
    // The vertical part must be more than twice the horizontal one, which leaves sideways moves to
    // the scrolling list: a move of (3, 8) lifts the item since 6 < 8, one of (4, 8) does not.
    if (m_dragStart && 2 * std::abs(delta.x) < std::abs(delta.y) && m_selectHeader) {
        IceItemTableView* list = m_selectHeader->getActiveTableView();
        IceItemAdapter* adapter = list ? IceItemTableView::getAdapter(list->getSelectedCell()) : nullptr;
        if (adapter && isTutorialDragAllowed(adapter)) {
            m_dragItem = adapter->getItemParam();
            m_dragSprite = setDragSprite(adapter, point);
        }
    }
    // This is asked on every move that has lifted nothing so far, even after the drag window has
    // closed, so the time and direction limits apply to the strip only.
    if (!m_dragSprite) m_dragSprite = checkOtherDragSprite(touch);
    startDrag();
}

void ItemSelectTouchLayer::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (m_touchActive && touch->getID() != m_touchId) return;
    // The drop comes first because the reset clears m_dragging, and the sprite goes last so that
    // the drop hook can still read it.
    if (m_dragging) onTouchDragDownProcess(touch, event);
    resetPressProcess();
    if (m_selectHeader) {
        if (IceItemTableView* list = m_selectHeader->getActiveTableView()) list->resetSelectedCell();
    }
    removeDragSprite();
    m_longPress = false;
}

void ItemSelectTouchLayer::onTouchCanceled(engine::Touch*, engine::Event*) {
    resetPressProcess();
    removeDragSprite();
    m_dragItem = nullptr;
}

void ItemSelectTouchLayer::removeDragSprite() {
    // A sprite that has been given another parent is left there; only the pointer is dropped.
    if (m_dragSprite && m_dragSprite->getParent() == this) removeChild(m_dragSprite, true);
    m_dragSprite = nullptr;
}

engine::Node* ItemSelectTouchLayer::setDragSprite(IceItemAdapter* adapter, engine::Vec2 point) {
    if (!adapter) return nullptr;
    auto* picture = WidgetUtil::seekWidget<engine::ui::ImageView>(adapter, "Image_item");
    auto* renderer = picture ? dynamic_cast<engine::Sprite*>(picture->getVirtualRenderer()) : nullptr;
    engine::SpriteFrame* frame = renderer ? renderer->getSpriteFrame() : nullptr;
    if (!frame) return nullptr;
    // The sprite shares the frame the cell shows at this moment. `point` must be in this layer's
    // space, as the sprite becomes its child.
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
    if (sprite) sprite->setPosition(point);
    return sprite;
}

bool ItemSelectTouchLayer::isTutorialDragAllowed(const IceItemAdapter* adapter) {
    GameManager* manager = GameManager::getInstance();
    if (!manager->isTutorial()) return true;
    const int step = manager->getTutorialStep();
    if (step > TUTORIAL_LAST_DRAG_RULE) return true;
    const _USER_ITEM_DATA_PARAM* item = adapter->getItemParam();
    // Steps up to 28 refuse a cell without a record, even step 23. With a record, step 25 accepts
    // flavours only, step 26 nothing, and step 29 never gets this far.
    if (!item) return false;
    return step == TUTORIAL_DRAG_ANY ||
           (step == TUTORIAL_DRAG_FLAVOR && item->CATEGORY_ID == ITEM_KIND_FLAVOR) ||
           (step == TUTORIAL_DRAG_TOPPING && item->CATEGORY_ID == ITEM_KIND_TOPPING);
}
