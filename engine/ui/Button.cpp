/*
 * Draws a button from three sprites and a label that init creates once and later loads only
 * refill. Each successful load sets a flag, and those flags together with the bright and
 * highlighted states decide which sprite is drawn. The normal picture alone gives the natural
 * size. A size change, or a new pressed or disabled picture, goes through onSizeChanged, which
 * fits the sprites to the button and centres the title.
 */
#include "engine/ui/Button.h"

#include <new>

#include "engine/label/Label.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Picture.h"

namespace engine::ui {

namespace {
constexpr float kDefaultTitleFontSize = 14;
}

Button* Button::create() {
    return finishCreate(new (std::nothrow) Button(), [](Button* b) { return b->init(); });
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    return finishCreate(new (std::nothrow) Button(), [&](Button* b) {
        // Only a failed init fails the creation; the results of the loads are not looked at, so a
        // button with a missing picture is still returned.
        if (!b->init()) return false;
        b->loadTextures(normal, pressed, disabled, type);
        return true;
    });
}

Button::Button() {
    _ignoreSize = true;
}

Button::~Button() {
    for (Node* node : {static_cast<Node*>(_normal), static_cast<Node*>(_pressed),
                       static_cast<Node*>(_disabled), static_cast<Node*>(_title)}) {
        // The pointers are still null when Widget::init failed, because init then returns before
        // creating them.
        if (node) node->release();
    }
}

bool Button::init() {
    if (!Widget::init()) return false;
    _normal = Sprite::create();
    _pressed = Sprite::create();
    _disabled = Sprite::create();
    _title = Label::createWithSystemFont("", "", kDefaultTitleFontSize);
    if (!_normal || !_pressed || !_disabled || !_title) return false;
    // The button holds its own references because no parent's child list keeps these nodes alive.
    for (Node* node : {static_cast<Node*>(_normal), static_cast<Node*>(_pressed),
                       static_cast<Node*>(_disabled), static_cast<Node*>(_title)}) {
        node->retain();
    }
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    if (loadPicture(_normal, name, type)) {
        // Must be set before the size is applied again, since getVirtualRendererSize reports the
        // picture's size only once this flag is true.
        _hasNormal = true;
        setContentSize(_customSize);
    }
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    if (loadPicture(_pressed, name, type)) _hasPressed = true;
    // The button's size has not changed, but the new picture may have other dimensions, so its
    // scale has to be worked out again.
    onSizeChanged();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    if (loadPicture(_disabled, name, type)) _hasDisabled = true;
    onSizeChanged();
}

void Button::setTitleText(const std::string& text) {
    _title->setString(text);
}
const std::string& Button::getTitleText() const {
    return _title->getString();
}
void Button::setTitleFontSize(float size) {
    _title->setSystemFontSize(size);
}
float Button::getTitleFontSize() const {
    return _title->getSystemFontSize();
}
void Button::setTitleFontName(const std::string& font) {
    _title->setSystemFontName(font);
}
const std::string& Button::getTitleFontName() const {
    return _title->getSystemFontName();
}
void Button::setTitleColor(const Color3B& color) {
    _title->setColor(color);
}
const Color3B& Button::getTitleColor() const {
    return _title->getColor();
}

Sprite* Button::getShownRenderer() const {
    // Being disabled wins over being highlighted, so a button that is not bright never shows its
    // pressed picture.
    if (!_bright) return _hasDisabled ? _disabled : _normal;
    if (_highlighted) return _hasPressed ? _pressed : _normal;
    return _normal;
}

Node* Button::getVirtualRenderer() {
    return getShownRenderer();
}

Size Button::getVirtualRendererSize() const {
    return _hasNormal ? _normal->getContentSize() : _customSize;
}

void Button::onSizeChanged() {
    // A size change can arrive before init has created the sprites.
    if (!_normal) return;
    const Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    for (Sprite* sprite : {_normal, _pressed, _disabled}) {
        sprite->setPosition(centre);
        const Size picture = sprite->getContentSize();
        // Each axis is scaled on its own, so proportions are not kept: a 50 by 20 picture in a 100
        // by 60 button gets scales 2 and 3. An empty sprite has size 0 and takes scale 1, which
        // avoids a division by zero.
        sprite->setScale(picture.width > 0 ? _contentSize.width / picture.width : 1,
                         picture.height > 0 ? _contentSize.height / picture.height : 1);
    }
    _title->setPosition(centre);
}

void Button::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    drawRenderer(getShownRenderer(), this, renderer, transform, flags);
    drawRenderer(_title, this, renderer, transform, flags);
}

}  // namespace engine::ui
