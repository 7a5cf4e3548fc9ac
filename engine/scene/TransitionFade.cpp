/*
 * Hides a scene change behind a colour layer that is driven by one action sequence. Entering
 * starts the sequence, a callback between the two fades swaps which scene is visible, and the last
 * callback calls finish(). The layer is outside the node tree, so enter, exit, cleanup and drawing
 * are passed on to it here.
 */
#include "engine/scene/TransitionFade.h"

#include <new>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = new (std::nothrow) TransitionFade();
    if (transition && transition->initWithDuration(duration, scene, color)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _color = color;
    return true;
}

TransitionFade::~TransitionFade() {
    if (_layer) _layer->release();
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    // The base class has just entered the in-scene, so it is hidden until the layer covers the
    // swap.
    _inScene->setVisible(false);
    _layer = LayerColor::create(Color4B(_color, 0));
    if (!_layer) {
        finish();
        return;
    }
    _layer->retain();
    // Not a child: entered by hand so that its actions run.
    _layer->onEnter();
    // A duration of 1 gives two fades of 0.5, with the swap between them.
    const float half = _duration / 2;
    _layer->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] {
                                           _outScene ? _outScene->setVisible(false) : void();
                                           _inScene->setVisible(true);
                                       }),
                                       FadeOut::create(half), CallFunc::create([this] { finish(); }),
                                       nullptr));
}

void TransitionFade::onExit() {
    if (_layer) {
        _layer->onExit();
        _layer->cleanup();
    }
    TransitionScene::onExit();
}

void TransitionFade::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    TransitionScene::draw(renderer, transform, flags);
    // Visited after the base class has drawn both scenes, so the colour lies over them.
    if (_layer) _layer->visit(renderer, AffineTransform::IDENTITY, flags);
}

}  // namespace engine
