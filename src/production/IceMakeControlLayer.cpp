/*
 * Routes touches on the ice-making page into one of two actions: dragging an item or turning a
 * placed piece by its handle. The start of a touch decides, and m_rotation then sends moves and
 * lift either to the turning code here or to ItemSelectTouchLayer, for whose drags this class
 * supplies the sprites and the drop. Moves turn the piece on screen; the lift writes its angle to
 * the ice record. The page is reached as the parent, so the layer must be added straight to an
 * IceMakeLayer.
 */
#include "production/IceMakeControlLayer.h"

#include <cmath>
#include <new>

#include "data/UserIceDataParam.h"
#include "data/UserItemDataParams.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Layout.h"
#include "manager/GameManager.h"
#include "production/IceItemAdapter.h"
#include "production/IceMakeHelper.h"
#include "production/IceMakeLayer.h"
#include "ui/ItemHelper.h"
#include "ui/WidgetUtil.h"

namespace {

// 180 / pi: acos answers in radians, while node rotation is in degrees.
constexpr float DEGREES_PER_RADIAN = 57.29577951308232f;

}  // namespace

IceMakeControlLayer* IceMakeControlLayer::create() {
    return engine::finishCreate(new (std::nothrow) IceMakeControlLayer,
                                [](IceMakeControlLayer* layer) { return layer->init(); });
}

bool IceMakeControlLayer::init() {
    if (!ItemSelectTouchLayer::init()) return false;
    m_panelIceMake = nullptr;
    return true;
}

IceMakeLayer* IceMakeControlLayer::getIceMakeLayer() const {
    return dynamic_cast<IceMakeLayer*>(getParent());
}

// A hit is kept for later calls; a miss is searched again next time.
engine::ui::Layout* IceMakeControlLayer::findWorkPanel() {
    if (!m_panelIceMake && m_topNode)
        m_panelIceMake = WidgetUtil::seekWidget<engine::ui::Layout>(m_topNode, WORK_PANEL);
    return m_panelIceMake;
}

bool IceMakeControlLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Another finger while one is down belongs to that one's touch, turning or not.
    if (m_touchActive) return true;
    m_rotation = false;
    IceMakeLayer* page = getIceMakeLayer();
    engine::Sprite* handle = page ? page->getRotationIcon() : nullptr;
    // The handle is tested before anything else, so it wins over a piece lying beneath it. Its
    // bounding box is in its parent's space, hence the conversion through the parent.
    if (handle && handle->getParent() &&
        handle->getBoundingBox().containsPoint(handle->getParent()->convertTouchToNodeSpace(touch))) {
        m_rotation = true;
        m_touchActive = true;
        m_touchId = touch->getID();
        return true;
    }
    GameManager* manager = GameManager::getInstance();
    if (manager->isTutorial() && manager->getTutorialStep() == IceMakeLayer::TUTORIAL_FLAVOR_SET)
        manager->setTutorial(IceMakeLayer::TUTORIAL_TURNED);
    return ItemSelectTouchLayer::onTouchBegan(touch, event);
}

void IceMakeControlLayer::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (!m_rotation) {
        ItemSelectTouchLayer::onTouchMoved(touch, event);
        return;
    }
    if (touch->getID() == m_touchId) turnPiece(touch);
}

void IceMakeControlLayer::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!m_rotation) {
        ItemSelectTouchLayer::onTouchEnded(touch, event);
        return;
    }
    // Lifting another finger does not end the turn. The angle is stored before the flags are
    // cleared to let the next touch in.
    if (touch->getID() != m_touchId) return;
    storeAngle();
    m_rotation = false;
    m_touchActive = false;
}

// The handle follows the finger around the piece's centre: the piece turns by the angle between where
// the handle is and where the finger is, both seen from the centre in the panel's space.
void IceMakeControlLayer::turnPiece(engine::Touch* touch) {
    IceMakeLayer* page = getIceMakeLayer();
    engine::Sprite* handle = page ? page->getRotationIcon() : nullptr;
    engine::Sprite* centre = page ? page->getRotationCenterIcon() : nullptr;
    engine::Node* piece = centre ? centre->getParent() : nullptr;
    engine::Node* panel = piece ? piece->getParent() : nullptr;
    if (!handle || !panel) return;
    const engine::Vec2 u = handle->getPosition() - piece->getPosition();
    const engine::Vec2 t = panel->convertTouchToNodeSpace(touch) - piece->getPosition();
    // acos gives 0 to 180 degrees without a direction; the sign of the cross product supplies it.
    // With u = (0, 10) and t = (10, 0) the cross product is -100 and the angle stays 90; with t =
    // (-10, 0) it is 100 and the angle becomes -90.
    float angle = std::acos(u.dot(t) / u.length() / t.length()) * DEGREES_PER_RADIAN;
    if (u.x * t.y - u.y * t.x > 0) angle = -angle;
    angle += piece->getRotation();
    // A finger exactly on the centre makes t zero long and the quotient 0 / 0; the piece then goes
    // to angle 0.
    if (std::isnan(angle)) angle = 0;
    piece->setRotation(angle);
    // The next move measures from the handle, so it has to follow; left behind, the same turn
    // would be added again.
    handle->setPosition(IceMakeLayer::rotationHandleAt(piece->getPosition(), angle));
}

void IceMakeControlLayer::storeAngle() {
    IceMakeLayer* page = getIceMakeLayer();
    engine::Sprite* centre = page ? page->getRotationCenterIcon() : nullptr;
    engine::Node* piece = centre ? centre->getParent() : nullptr;
    if (!piece) return;
    _USER_ICE_DATA_PARAM* ice = page->getIceParam();
    // The cast drops the fraction toward zero: 44.9 becomes 44 and -44.9 becomes -44.
    const int angle = static_cast<int>(piece->getRotation());
    const int index = piece->getTag();
    // The name tells which array the piece belongs to and the tag is its slot there; a tag outside
    // the slots stores nothing.
    if (piece->getName() == IceMakeHelper::FLAVOR_NAME && ice->flavor && index >= 0 &&
        index < page->getFlavorSlotNum())
        ice->flavor[index].ANGLE = angle;
    else if (piece->getName() == IceMakeHelper::TOPPING_NAME && ice->topping && index >= 0 &&
             index < page->getToppingSlotNum())
        ice->topping[index].ANGLE = angle;
}

void IceMakeControlLayer::onTouchDraggingProcess(engine::Touch*, engine::Event*) {
    IceMakeLayer* page = getIceMakeLayer();
    if (page) page->enableTabControl(false);
    if (m_dragSprite && m_dragItem && m_dragItem->CATEGORY_ID != ITEM_KIND_ICECUP) findWorkPanel();
}

void IceMakeControlLayer::onTouchDragDownProcess(engine::Touch* touch, engine::Event*) {
    IceMakeLayer* page = getIceMakeLayer();
    if (!page) return;
    // Ahead of the checks below, so that the tab bar comes back even when the drop leads to
    // nothing.
    page->enableTabControl(true);
    engine::ui::Layout* panel =
        m_topNode ? WidgetUtil::seekWidget<engine::ui::Layout>(m_topNode, WORK_PANEL) : nullptr;
    if (!panel || !m_dragItem || !m_dragSprite) return;
    // The point and the size both in the panel's own space, so that a scaled panel takes drops all over.
    const engine::Vec2 point = panel->convertTouchToNodeSpace(touch);
    const engine::Size& size = panel->getContentSize();
    // The edges count as inside. An item with none left is treated like a drop outside the panel.
    if (point.x >= 0 && point.x <= size.width && point.y >= 0 && point.y <= size.height &&
        m_dragItem->NUM > 0) {
        page->setIceItem(m_dragItem, point, m_dragSprite->getRotation());
    } else {
        // A piece lifted off the ice and dropped elsewhere is gone.
        page->calcParam();
        page->showTypeNumber();
    }
    page->setIceNumWithCalc();
    page->checkCanMakeIce();
}

engine::Node* IceMakeControlLayer::setDragSprite(IceItemAdapter*, engine::Vec2 point) {
    if (!m_dragItem || !getIceMakeLayer()) return nullptr;
    engine::Sprite* sprite = nullptr;
    if (m_dragItem->CATEGORY_ID == ITEM_KIND_ICECUP) {
        sprite = ItemHelper::createItemSprite(ITEM_KIND_ICECUP, m_dragItem->ITEM_ID, false);
        // A cup is two pictures, the second centred on the first as its child, so both move
        // together; on a first picture 100 by 80 it sits at (50, 40).
        engine::Sprite* front = ItemHelper::createItemSprite(ITEM_KIND_ICECUP, m_dragItem->ITEM_ID, true);
        if (sprite && front) {
            front->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
            const engine::Size& size = sprite->getContentSize();
            front->setPosition(size.width / 2, size.height / 2);
            sprite->addChild(front);
        }
    } else {
        sprite = ItemHelper::createItemSprite(m_dragItem->CATEGORY_ID, m_dragItem->ITEM_ID,
                                              m_dragItem->SUBCATEGORY_ID != 0);
    }
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    sprite->setPosition(point);
    sprite->setRotation(0);
    return sprite;
}

engine::Node* IceMakeControlLayer::checkOtherDragSprite(engine::Touch* touch) {
    IceMakeLayer* page = getIceMakeLayer();
    engine::ui::Layout* panel = page ? findWorkPanel() : nullptr;
    if (!panel || m_dragSprite) return nullptr;
    float rotation = 0;
    // The page also hands back the piece's angle, so the sprite keeps its turn while dragged and
    // passes it to setIceItem when dropped on the panel.
    _USER_ITEM_DATA_PARAM* item = page->checkDragItem(touch, &rotation);
    if (!item) return nullptr;
    engine::Sprite* sprite =
        ItemHelper::createItemSprite(item->CATEGORY_ID, item->ITEM_ID, item->SUBCATEGORY_ID != 0);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    sprite->setPosition(panel->convertTouchToNodeSpace(touch));
    sprite->setRotation(rotation);
    // Set last, so that a failed lift leaves the former drag item in place.
    m_dragItem = item;
    return sprite;
}
