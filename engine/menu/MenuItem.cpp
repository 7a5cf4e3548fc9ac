/*
 * Implements menu entries that run a callback and, in the sprite kinds, show one of up to three
 * child nodes according to their state. Every image change goes through replaceImage(), and every
 * change of image, selection or enabled state ends in updateImagesVisibility(), which picks the
 * one to show. The image kind only builds sprites from file names or frames and hands them to the
 * same path.
 */
#include "engine/menu/MenuItem.h"

#include <new>

#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"

namespace engine {

MenuItem* MenuItem::create(const ccMenuCallback& callback) {
    return finishCreate(new (std::nothrow) MenuItem(),
                        [&](MenuItem* m) { return m->initWithCallback(callback); });
}

MenuItem::MenuItem() {
    // The middle anchor lets a menu place items by their centres, as its horizontal alignment
    // does.
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

bool MenuItem::initWithCallback(const ccMenuCallback& callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _callback = callback;
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove the item from its menu, so it is kept alive until the call returns.
    retain();
    // A copy is run because the callback may call setCallback(), which would otherwise replace the
    // function while it is executing.
    const ccMenuCallback callback = _callback;
    callback(this);
    release();
}

// The position less the anchor offset: a 40 × 20 item at (100, 50) with its anchor in the middle
// gives (80, 40, 40, 20). Scale and rotation do not enter into it.
Rect MenuItem::rect() const {
    const Vec2 anchor = getAnchorPointInPoints();
    return Rect(_position.x - anchor.x, _position.y - anchor.y, _contentSize.width, _contentSize.height);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const ccMenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const ccMenuCallback& callback) {
    return finishCreate(new (std::nothrow) MenuItemSprite(), [&](MenuItemSprite* m) {
        return m->initWithNormalSprite(normal, selected, disabled, callback);
    });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const ccMenuCallback& callback) {
    if (!initWithCallback(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (_normalImage) setContentSize(_normalImage->getContentSize());
    // Lets a colour or opacity set on the item reach its image children.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Puts an image into one of the three slots; the slot is passed by reference so that the member
// itself changes. A null image empties it.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Without this check, setting the same image again would add it and then remove it as the old
    // one.
    if (image == slot) return;
    if (image) {
        // A node has one parent at a time, so the image leaves its old one first, without cleanup
        // since it is going to be used again.
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        addChild(image);
        // Lines the image's lower left corner up with the item's origin.
        image->setAnchorPoint(Vec2::ZERO);
    }
    if (slot) removeChild(slot, true);
    // Must precede the visibility update, which reads the slots and would otherwise reach the
    // image just removed.
    slot = image;
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normalImage, image);
    // The item takes the normal image's size, which is also the area the menu tests for touches.
    // Clearing the image keeps the last size.
    if (_normalImage) setContentSize(_normalImage->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(_selectedImage, image);
}
void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(_disabledImage, image);
}

// Falls back to the normal image when the state has no image of its own. A disabled item never
// shows the selected image, even if it is still marked as selected. With no normal image to fall
// back on, all are hidden.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = _normalImage;
    if (!_enabled && _disabledImage) {
        shown = _disabledImage;
    } else if (_enabled && _selected && _selectedImage) {
        shown = _selectedImage;
    }
    for (Node* image : {_normalImage, _selectedImage, _disabledImage}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const ccMenuCallback& callback) {
    return create(normalFile, selectedFile, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const ccMenuCallback& callback) {
    return finishCreate(new (std::nothrow) MenuItemImage(), [&](MenuItemImage* m) {
        // An empty file name leaves that slot without an image.
        Sprite* normal = normalFile.empty() ? nullptr : Sprite::create(normalFile);
        Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
        Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
        return m->initWithNormalSprite(normal, selected, disabled, callback);
    });
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // Goes through setNormalImage(), so the item's size follows the new frame; the selected frame
    // below leaves the size alone.
    setNormalImage(Sprite::createWithSpriteFrame(frame));
}
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(Sprite::createWithSpriteFrame(frame));
}
}  // namespace engine
