/*
 * Turns finger movement on the recipe screen into a lift-and-drop gesture. onTouchMoved decides
 * when a move becomes a drag, replaces the selected page with a copy of its picture and switches
 * the screen's tab control off; onTouchDragDownProcess switches it on again and, by where the
 * finger was lifted, starts the blend animation or restores the page. onLongPressProcess handles a
 * press that does not turn into a move. The drag and press flags, the sprite and the listener
 * these steps share are inherited through ItemSelectTouchLayer.
 */
#include "production/FlavorMakeControlLayer.h"

#include <cstdlib>
#include <new>

#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Layout.h"
#include "manager/GameManager.h"
#include "production/FlavorBlendResultDialog.h"
#include "production/FlavorFlickMenu.h"
#include "production/FlavorMakeItemNode.h"
#include "production/FlavorMakeRecipe.h"
#include "production/FlavorRecipeItemNode.h"
#include "production/StoreRecipeDialog.h"
#include "ui/WidgetUtil.h"

namespace {

// The point, in the node's own space, lies within its size.
bool isInside(const engine::Node* node, const engine::Vec2& worldPoint) {
    if (!node) return false;
    const engine::Vec2 local = node->convertToNodeSpace(worldPoint);
    const engine::Size& size = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

}  // namespace

FlavorMakeControlLayer* FlavorMakeControlLayer::create() {
    return engine::finishCreate(new (std::nothrow) FlavorMakeControlLayer,
                                [](FlavorMakeControlLayer* layer) { return layer->init(); });
}

// Found through the parent, so it is null unless this layer is a direct child of the recipe
// screen; the callers test for that.
FlavorMakeRecipe* FlavorMakeControlLayer::getRecipeScreen() const {
    return dynamic_cast<FlavorMakeRecipe*>(getParent());
}

void FlavorMakeControlLayer::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    // While one finger is tracked, moves of another finger are dropped.
    if (m_touchActive && touch->getID() != m_touchId) return;
    if (WidgetUtil::isTouchMoved(touch)) {
        m_longPress = false;
        unschedule(schedule_selector(ItemSelectTouchLayer::updatePress));
    }
    if (m_dragging) {
        // Only y follows the finger; x keeps the value it got when the picture was lifted.
        if (m_dragSprite) m_dragSprite->setPositionY(convertTouchToNodeSpace(touch).y);
        onTouchDraggingProcess(touch, event);
        return;
    }
    const engine::Vec2 delta = touch->getDelta();
    // The lift needs |x| below twice |y|: a delta of (5, 3) passes because 5 < 6, while (6, 3) and
    // (0, 0) do not.
    if (!m_dragStart || !(std::abs(delta.x) < 2 * std::abs(delta.y))) return;
    FlavorRecipeItemNode* page = m_recipeMenu ? m_recipeMenu->getSelectItem() : nullptr;
    if (!page || !page->isEnabled() || !isInside(page, touch->getLocation())) return;
    engine::Sprite* picture = WidgetUtil::seekFirstSprite(page);
    engine::SpriteFrame* frame = picture ? picture->getSpriteFrame() : nullptr;
    engine::Sprite* sprite = frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
    // The steps that can fail lie before this point, so the page is hidden only once a sprite can
    // stand in for it.
    if (!sprite) return;
    const engine::Size& size = picture->getContentSize();
    const engine::Vec2 centre = picture->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    sprite->setPosition(convertToNodeSpace(centre).x, convertTouchToNodeSpace(touch).y);
    page->setVisible(false);
    m_dragSprite = sprite;
    addChild(m_dragSprite);
    m_dragging = true;
    m_dragStart = false;
    m_listener->setSwallowTouches(true);
}

void FlavorMakeControlLayer::onTouchDraggingProcess(engine::Touch*, engine::Event*) {
    if (FlavorMakeRecipe* screen = getRecipeScreen()) screen->enableTabControl(false);
}

void FlavorMakeControlLayer::onTouchDragDownProcess(engine::Touch* touch, engine::Event*) {
    FlavorMakeRecipe* screen = getRecipeScreen();
    if (screen) screen->enableTabControl(true);
    // Over the bowl the page stays hidden and the drag sprite is kept; only a release elsewhere
    // undoes the lift.
    if (m_bowlPanel && isInside(m_bowlPanel, touch->getLocation())) {
        if (screen) screen->setBlendItemAnimations();
        return;
    }
    if (FlavorRecipeItemNode* page = m_recipeMenu ? m_recipeMenu->getSelectItem() : nullptr)
        page->setVisible(true);
    removeDragSprite();
}

void FlavorMakeControlLayer::onLongPressProcess(engine::Vec2 point) {
    GameManager* manager = GameManager::getInstance();
    if (manager->isTutorial() && manager->getTutorialStep() < FlavorMakeRecipe::TUTORIAL_PREVIEW_STEP) return;
    FlavorRecipeItemNode* page = m_recipeMenu ? m_recipeMenu->getSelectItem() : nullptr;
    if (page && isInside(page, point)) {
        StoreRecipeDialog::addPreview(this, page->getRecipeId());
        // The finger's release on the page's buy button is spent.
        page->setLongPress(true);
        return;
    }
    FlavorMakeRecipe* screen = getRecipeScreen();
    FlavorMakeItemNode* tile = screen ? screen->checkLongPressItems(point) : nullptr;
    if (!tile || tile->getItemId() <= 0) return;
    if (FlavorBlendResultDialog* dialog = FlavorBlendResultDialog::create()) {
        dialog->initItemInfo(tile->getItemKind(), tile->getItemId());
        addChild(dialog);
    }
    // The tile's next click or buy release merely clears this flag, so lifting the finger after
    // the preview does not also act on the tile.
    tile->setLongPress(true);
}
