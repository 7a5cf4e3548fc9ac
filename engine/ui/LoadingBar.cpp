/*
 * Shows a growing share of one picture by drawing it whole and clipping it to a strip. Loading
 * stores the picture in a retained sprite, and each size change stretches that sprite over the
 * content box. The percentage and direction are only stored; draw reads them to place the clip.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <new>

#include "engine/render/Factory.h"
#include "engine/render/QuadCommand.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Picture.h"

namespace engine::ui {

namespace {
constexpr float kFullPercent = 100;
}

LoadingBar* LoadingBar::create() {
    return finishCreate(new (std::nothrow) LoadingBar(), [](LoadingBar* b) { return b->init(); });
}

LoadingBar* LoadingBar::create(const std::string& name, TextureResType type, float percent) {
    return finishCreate(new (std::nothrow) LoadingBar(), [&](LoadingBar* b) {
        if (!b->init()) return false;
        b->loadTexture(name, type);
        b->setPercent(percent);
        return true;
    });
}

LoadingBar::LoadingBar() {
    _ignoreSize = true;
}

LoadingBar::~LoadingBar() {
    if (_bar) _bar->release();
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    _bar = Sprite::create();
    if (!_bar) return false;
    _bar->retain();
    return true;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    // A failed load leaves the previous picture and _loaded as they were.
    if (!loadPicture(_bar, name, type)) return;
    // Set before the size is applied, so that getVirtualRendererSize already answers with the
    // picture's size.
    _loaded = true;
    setContentSize(_customSize);
}

void LoadingBar::setPercent(float percent) {
    _percent = std::clamp(percent, 0.0f, kFullPercent);
}

Node* LoadingBar::getVirtualRenderer() {
    return _bar;
}

Size LoadingBar::getVirtualRendererSize() const {
    return _loaded ? _bar->getContentSize() : _customSize;
}

void LoadingBar::onSizeChanged() {
    // Until init has made the sprite there is nothing to place.
    if (!_bar) return;
    _bar->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    const Size picture = _bar->getContentSize();
    _bar->setScale(picture.width > 0 ? _contentSize.width / picture.width : 1,
                   picture.height > 0 ? _contentSize.height / picture.height : 1);
}

void LoadingBar::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    if (!_loaded || !renderer) return;
    // With width 200 and 25 percent, shown is 50: LEFT clips from x = 0, RIGHT from x = 150.
    const float shown = _contentSize.width * _percent / kFullPercent;
    const float x = _direction == Direction::LEFT ? 0 : _contentSize.width - shown;
    renderer->addCommand(ScissorCommand::obtainPush(
        _globalZOrder, transform.applyToRect(Rect(x, 0, shown, _contentSize.height))));
    drawRenderer(_bar, this, renderer, transform, flags);
    // Each push needs this pop, or later commands would stay clipped; the early return above comes
    // before both.
    renderer->addCommand(ScissorCommand::obtainPop(_globalZOrder));
}

}  // namespace engine::ui
