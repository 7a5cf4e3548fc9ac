/*
 * The percent is the one value behind both the ball's position and the visible width of the
 * progress bar. Loaders and setPercent() store their change and have onSizeChanged() place the
 * sprites again. Touches are turned into a percent by percentFromTouch(), which goes through
 * setPercent() and then tells the listener. draw() queues bar, progress bar and ball in that
 * order, so the ball lies on top.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/render/QuadCommand.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Picture.h"

namespace engine::ui {

namespace {
constexpr int kFullPercent = 100;
}

Slider* Slider::create() {
    return finishCreate(new (std::nothrow) Slider(), [](Slider* s) { return s->init(); });
}

Slider::Slider() {
    // Starts out adapting, so a loaded bar picture decides the content size until this is switched
    // off.
    _ignoreSize = true;
}

Slider::~Slider() {
    for (Sprite* sprite : {_bar, _progress, _ball}) {
        if (sprite) sprite->release();
    }
}

bool Slider::init() {
    if (!Widget::init()) return false;
    _bar = Sprite::create();
    _progress = Sprite::create();
    _ball = Sprite::create();
    if (!_bar || !_progress || !_ball) return false;
    // The sprites are not children, so this reference is what keeps them until the destructor.
    for (Sprite* sprite : {_bar, _progress, _ball})
        sprite->retain();
    setTouchEnabled(true);
    return true;
}

void Slider::loadBarTexture(const std::string& name, TextureResType type) {
    if (!loadPicture(_bar, name, type)) return;
    _barLoaded = true;
    // Passing the kept size back leaves it unchanged but makes the base choose again: the bar's
    // picture when adapting, the kept size otherwise. It also calls onSizeChanged().
    setContentSize(_customSize);
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
    if (loadPicture(_progress, name, type)) _progressLoaded = true;
    onSizeChanged();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string&, const std::string&,
                                  TextureResType type) {
    if (loadPicture(_ball, normal, type)) _ballLoaded = true;
    onSizeChanged();
}

void Slider::setPercent(int percent) {
    _percent = std::clamp(percent, 0, kFullPercent);
    onSizeChanged();
}

Size Slider::getVirtualRendererSize() const {
    return _barLoaded ? _bar->getContentSize() : _customSize;
}

void Slider::onSizeChanged() {
    // A size set before init() has created the sprites has nothing to place.
    if (!_bar) return;
    const Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    for (Sprite* sprite : {_bar, _progress}) {
        sprite->setPosition(centre);
        const Size picture = sprite->getContentSize();
        // Stretches the picture over the content: a picture 100 wide in a content 200 wide gets
        // scale 2. An empty picture keeps scale 1, which avoids dividing by zero.
        sprite->setScale(picture.width > 0 ? _contentSize.width / picture.width : 1,
                         picture.height > 0 ? _contentSize.height / picture.height : 1);
    }
    _ball->setPosition(Vec2(_contentSize.width * float(_percent) / kFullPercent, centre.y));
}

void Slider::percentFromTouch(Touch* touch) {
    // Guards the division by the width below.
    if (_contentSize.width <= 0) return;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    // With a width of 200, x = 50 gives 25, and x = 230 gives 115, held to 100; a drag may leave
    // the slider.
    const int percent =
        std::clamp(int(std::lround(p.x / _contentSize.width * kFullPercent)), 0, kFullPercent);
    // The listener hears of changes only, not of each move within the same percent.
    if (percent == _percent) return;
    setPercent(percent);
    if (_sliderCallback) {
        // The copy keeps the running function alive if it sets another listener.
        const ccSliderCallback callback = _sliderCallback;
        callback(this, EventType::ON_PERCENTAGE_CHANGED);
    }
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    // The ball jumps to the pressed point. The base has sent BEGAN by now, so that callback still
    // reads the old percent.
    percentFromTouch(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    // Comes before the base call, so a MOVED callback reads the new percent.
    percentFromTouch(touch);
    Widget::onTouchMoved(touch, event);
}

void Slider::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    if (!renderer) return;
    if (_barLoaded) drawRenderer(_bar, this, renderer, transform, flags);
    if (_progressLoaded) {
        // The progress sprite is stretched to the full width and cut, not squeezed: width 200 at
        // 25 percent shows the left 50.
        const float shown = _contentSize.width * float(_percent) / kFullPercent;
        renderer->addCommand(ScissorCommand::obtainPush(
            _globalZOrder, transform.applyToRect(Rect(0, 0, shown, _contentSize.height))));
        drawRenderer(_progress, this, renderer, transform, flags);
        // Must match the push above, or the ball and later drawing would be clipped too.
        renderer->addCommand(ScissorCommand::obtainPop(_globalZOrder));
    }
    if (_ballLoaded) drawRenderer(_ball, this, renderer, transform, flags);
}

}  // namespace engine::ui
