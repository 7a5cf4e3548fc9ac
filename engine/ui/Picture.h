// Loads a widget picture into a sprite from a file or from the frame cache, as widgets name them.
// Internal to the UI kit; owns nothing.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

// False (sprite unchanged) when the name is empty or the picture is missing.
bool loadPicture(Sprite* sprite, const std::string& name, Widget::TextureResType type);

// Draws a renderer that is not a child (a widget's own picture or title) with the widget's transform,
// colour and opacity.
void drawRenderer(Node* rendererNode, Node* owner, Renderer* renderer, const AffineTransform& transform,
                  std::uint32_t flags);

// Centres a picture in a box of that size and stretches it to fill it; an empty picture keeps scale 1
// on that axis rather than dividing by zero.
void stretchToFill(Node* picture, const Size& size);

}  // namespace engine::ui
