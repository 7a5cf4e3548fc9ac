/*
 * Builds a window-size layer and gives every touch handler an empty default for subclasses to
 * override.
 */
#include "engine/scene/Layer.h"

#include <new>

#include "engine/scene/Director.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new (std::nothrow) Layer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Layer::init() {
    if (!Node::init()) return false;
    // Read once here, so a later change of design resolution does not resize the layer.
    setContentSize(Director::getInstance()->getWinSize());
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The position then places the layer's origin, not its centre anchor.
    setIgnoreAnchorPointForPosition(true);
    return true;
}

// False by default, so a subclass that wants the touch must override this.
bool Layer::onTouchBegan(Touch*, Event*) {
    return false;
}
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}

}  // namespace engine
