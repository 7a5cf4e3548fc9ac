/*
 * Blocks input and shows a busy indicator while the layer is up. init adds an invisible cover and
 * a listener that takes each touch; the indicator comes only when the enter transition has
 * finished, and is then started as a child of this layer.
 */
#include "ui/ConnectingBaseLayer.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "ui/ActivityIndicator.h"

bool ConnectingBaseLayer::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::LayerColor* cover = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    if (!cover) return false;
    cover->setContentSize(visible);
    cover->setAnchorPoint(engine::Vec2::ZERO);
    cover->setPosition(-visible.width / 2, -visible.height / 2);
    addChild(cover);

    auto* swallow = engine::EventListenerTouchOneByOne::create();
    if (!swallow) return false;
    swallow->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing then keeps it from listeners behind this
    // layer.
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(swallow, this);
    return true;
}

void ConnectingBaseLayer::onEnter() {
    engine::Layer::onEnter();
}

void ConnectingBaseLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    ActivityIndicator* indicator = ActivityIndicator::createIndicator();
    if (!indicator) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The indicator's node is not loaded until startAnimation, so this size is 0 x 0 and the
    // position is the exact middle.
    const engine::Size size = indicator->getLayerSize();
    indicator->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    indicator->setPosition((visible.width - size.width) / 2, (visible.height - size.height) / 2);
    indicator->startAnimation(this);
}

void ConnectingBaseLayer::onExit() {
    engine::Layer::onExit();
}
