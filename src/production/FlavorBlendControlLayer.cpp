/*
 * Handles dragging items onto the two panels of a blend. A drop on a panel puts a tile for
 * m_dragItem there in place of the old one, and a drag that begins on a filled panel lifts its
 * tile off and makes its item the dragged one. m_leftItem and m_rightItem hold the current pair,
 * which goes to the parent screen after each drop to be judged.
 */
#include "production/FlavorBlendControlLayer.h"

#include <new>

#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "production/FlavorBlendItemNode.h"
#include "production/FlavorBlendLayer.h"
#include "ui/WidgetUtil.h"

FlavorBlendControlLayer* FlavorBlendControlLayer::create() {
    return engine::finishCreate(new (std::nothrow) FlavorBlendControlLayer(),
                                [](FlavorBlendControlLayer* layer) { return layer->init(); });
}

// Null while the layer has no parent or sits under one of another type.
FlavorBlendLayer* FlavorBlendControlLayer::getBlendLayer() const {
    return dynamic_cast<FlavorBlendLayer*>(getParent());
}

engine::Node* FlavorBlendControlLayer::panel(const char* name) const {
    return m_topNode ? WidgetUtil::seekNodeByName(m_topNode, name) : nullptr;
}

bool FlavorBlendControlLayer::checkDragInPanel(const engine::Node* panel, engine::Touch* touch) {
    if (!panel || !touch) return false;
    const engine::Vec2 local = panel->convertToNodeSpace(touch->getLocation());
    const engine::Size size = panel->getBoundingBox().size;
    // The edges count as inside.
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

// The tile is passed by reference, so one routine serves both sides and updates the member itself.
// A drop outside the target leaves its tile alone.
void FlavorBlendControlLayer::checkDragDownItem(engine::Node* target, FlavorBlendItemNode*& tile,
                                                engine::Touch* touch) {
    if (!target || !m_dragItem || !checkDragInPanel(target, touch)) return;
    if (tile) tile->removeFromParent();
    tile = FlavorBlendItemNode::create();
    if (!tile) return;
    tile->initItemData(m_dragItem);
    tile->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    const engine::Size& size = target->getContentSize();
    tile->setPosition(size.width / 2, size.height / 2);
    target->addChild(tile);
}

void FlavorBlendControlLayer::onTouchDragDownProcess(engine::Touch* touch, engine::Event*) {
    checkDragDownItem(panel(LEFT_PANEL), m_leftItem, touch);
    checkDragDownItem(panel(RIGHT_PANEL), m_rightItem, touch);
    checkCanBlend();
}

// Returns a sprite with the tile's picture at the finger, not yet added to any node. Without a
// picture it returns null and the tile stays in place.
engine::Node* FlavorBlendControlLayer::pickUp(FlavorBlendItemNode*& tile, engine::Touch* touch) {
    auto* picture =
        tile ? WidgetUtil::seekWidget<engine::Sprite>(tile, FlavorBlendItemNode::PICTURE_NAME) : nullptr;
    engine::SpriteFrame* frame = picture ? picture->getSpriteFrame() : nullptr;
    engine::Sprite* sprite = frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
    if (!sprite) return nullptr;
    sprite->setPosition(convertTouchToNodeSpace(touch));
    // The item goes with the finger, so that dropping it on a panel puts it there.
    m_dragItem = tile->getItemParam();
    // Done after the item has been read, since removal can destroy the tile.
    tile->removeFromParent();
    tile = nullptr;
    return sprite;
}

engine::Node* FlavorBlendControlLayer::checkOtherDragSprite(engine::Touch* touch) {
    if (m_leftItem && checkDragInPanel(panel(LEFT_PANEL), touch)) return pickUp(m_leftItem, touch);
    if (m_rightItem && checkDragInPanel(panel(RIGHT_PANEL), touch)) return pickUp(m_rightItem, touch);
    return nullptr;
}

// The result is 0 when there is no blend screen above; either tile may be null.
int FlavorBlendControlLayer::checkCanBlend() {
    FlavorBlendLayer* screen = getBlendLayer();
    return screen ? screen->checkCanBlend(m_leftItem, m_rightItem) : 0;
}

void FlavorBlendControlLayer::reInitItemInfo() {
    if (m_leftItem) m_leftItem->reInitItemNumber();
    if (m_rightItem) m_rightItem->reInitItemNumber();
}
