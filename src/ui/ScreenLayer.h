// The plain colour layer that dialogs and overlays lay over the whole visible screen: a dimming
// backdrop, or a clear one that catches taps.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Vec2.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/LayerColor.h"

namespace ScreenLayer {

// The dim that dialogs and modal menus lay over the screen.
constexpr std::uint8_t DIM_OPACITY = 40;

// Black at `opacity`, the visible size, its bottom-left corner at `origin` in the parent (the parent's
// origin is the screen's corner, or its centre for a dialog centred on the screen).
engine::LayerColor* create(std::uint8_t opacity, const engine::Vec2& origin);
// The origin that covers the screen from a parent centred on it.
engine::Vec2 fromScreenCentre();

// Loads the layout and adds its root to `parent` at the centre of the visible size; null (and nothing
// added) when the file does not load.
engine::Node* addLayoutAtCentre(engine::Node* parent, const std::string& file);
// Loads the layout, gives it the visible size, lays it out with aliased sprites and adds it to `parent`
// at its origin, as a full-screen page; null (and nothing added) when the file does not load.
engine::Node* addFullScreenLayout(engine::Node* parent, const std::string& file);

// A clear layer of the visible size at its parent's origin whose one-by-one listener (not swallowing)
// runs `owner`'s four touch handlers, so that the owner hears of every touch reaching the layer. The
// listener is retained for the caller, who removes and releases it.
template <class Owner>
engine::LayerColor* createTouchLayer(Owner* owner, engine::EventListenerTouchOneByOne*& listener) {
    engine::LayerColor* layer = create(0, engine::Vec2::ZERO);
    if (!layer) return nullptr;
    listener = engine::EventListenerTouchOneByOne::create();
    listener->retain();
    listener->onTouchBegan = [owner](engine::Touch* t, engine::Event* e) {
        return owner->onTouchBegan(t, e);
    };
    listener->onTouchMoved = [owner](engine::Touch* t, engine::Event* e) { owner->onTouchMoved(t, e); };
    listener->onTouchEnded = [owner](engine::Touch* t, engine::Event* e) { owner->onTouchEnded(t, e); };
    listener->onTouchCancelled = [owner](engine::Touch* t, engine::Event* e) {
        owner->onTouchCancelled(t, e);
    };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    return layer;
}

}  // namespace ScreenLayer
