/*
 * Gives widgets one way to load, draw and fit a picture held outside the child list. Both sources,
 * a cached frame or an image file, end as a sprite frame set on the caller's sprite. The drawing
 * and fitting helpers work on any node and keep no state.
 */
#include "engine/ui/Picture.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace engine::ui {

bool loadPicture(Sprite* sprite, const std::string& name, Widget::TextureResType type) {
    if (!sprite || name.empty()) return false;
    if (type == Widget::TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) return false;
        sprite->setSpriteFrame(frame);
        return true;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(name);
    if (!texture) return false;
    // A file has no frame of its own, so one covering the whole texture is made.
    SpriteFrame* whole = SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
    if (!whole) return false;
    sprite->setSpriteFrame(whole);
    return true;
}

void drawRenderer(Node* rendererNode, Node* owner, Renderer* renderer, const AffineTransform& transform,
                  std::uint32_t flags) {
    if (!rendererNode || !rendererNode->isVisible()) return;
    // Colour and opacity do not reach a node that is not a child, so they are copied from the
    // owner before each visit.
    rendererNode->updateDisplayedColor(owner->getDisplayedColor());
    rendererNode->updateDisplayedOpacity(owner->getDisplayedOpacity());
    rendererNode->visit(renderer, transform, flags);
}

void stretchToFill(Node* picture, const Size& size) {
    // The centre of the box centres the picture only if its anchor is in its middle.
    picture->setPosition(Vec2(size.width / 2, size.height / 2));
    const Size natural = picture->getContentSize();
    // Computed from the content size, not the current scale, so repeated calls do not add up.
    picture->setScale(natural.width > 0 ? size.width / natural.width : 1,
                      natural.height > 0 ? size.height / natural.height : 1);
}

}  // namespace engine::ui
