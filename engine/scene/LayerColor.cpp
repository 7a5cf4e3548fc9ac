/*
 * Makes layers that fill their content rect with one colour. Every create overload goes through
 * make, and every init form ends in the initWithColor that takes a size, which splits the colour
 * into the node's colour and opacity. On each visit draw turns that state into one quad for the
 * renderer.
 */
#include "engine/scene/LayerColor.h"

#include <new>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
template <class Init>
LayerColor* make(Init&& init) {
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && init(*layer)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}
}  // namespace

LayerColor* LayerColor::create() {
    return make([](LayerColor& l) { return l.init(); });
}

LayerColor* LayerColor::create(const Color4B& color) {
    return make([&](LayerColor& l) { return l.initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return make([&](LayerColor& l) { return l.initWithColor(color, width, height); });
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a virtual init() would come back here through LayerColor::init
    // without end.
    if (!Layer::init()) return false;
    // Color4B(255, 0, 0, 128) becomes colour (255, 0, 0) and opacity 128.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Replaces the window size that Layer::init has just set, so it must come after it.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t) {
    if (!renderer) return;
    renderer->addColorQuad(transform, _contentSize, Color4B(_displayedColor, _displayedOpacity), _blendFunc,
                           _globalZOrder);
}

}  // namespace engine
