// The plain colour layer that dialogs and overlays lay over the whole visible screen: a dimming
// backdrop, or a clear one that catches taps.
#pragma once

#include <cstdint>

#include "engine/base/Vec2.h"

namespace engine {
class LayerColor;
}

namespace ScreenLayer {

// Black at `opacity`, the visible size, its bottom-left corner at `origin` in the parent (the parent's
// origin is the screen's corner, or its centre for a dialog centred on the screen).
engine::LayerColor* create(std::uint8_t opacity, const engine::Vec2& origin);
// The origin that covers the screen from a parent centred on it.
engine::Vec2 fromScreenCentre();

}  // namespace ScreenLayer
