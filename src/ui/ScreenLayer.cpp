/*
 * Makes colour layers and loads layouts sized or placed by the director's visible size, read anew
 * on each call. The layout functions finish the root before adding it to the parent, so a failed
 * load leaves the parent unchanged.
 */
#include "ui/ScreenLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Layout.h"
#include "ui/WidgetUtil.h"

namespace ScreenLayer {

engine::LayerColor* create(std::uint8_t opacity, const engine::Vec2& origin) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::LayerColor* layer =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, opacity), visible.width, visible.height);
    if (!layer) return nullptr;
    // With the anchor respected and set to the bottom left, `origin` names the layer's lower-left
    // corner.
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    layer->setPosition(origin);
    return layer;
}

engine::Vec2 fromScreenCentre() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // For a visible size of 960 x 640 this is (-480, -320), the screen's corner seen from its
    // middle.
    return engine::Vec2(-visible.width / 2, -visible.height / 2);
}

engine::Node* addLayoutAtCentre(engine::Node* parent, const std::string& file) {
    if (!parent) return nullptr;
    engine::Node* root = engine::studio::LayoutLoader::createNode(file);
    if (!root) return nullptr;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    root->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    parent->addChild(root);
    return root;
}

engine::Node* addFullScreenLayout(engine::Node* parent, const std::string& file) {
    if (!parent) return nullptr;
    engine::Node* root = engine::studio::LayoutLoader::createNode(file);
    if (!root) return nullptr;
    // The size has to be set before doLayout, which arranges the children within it.
    root->setContentSize(engine::Director::getInstance()->getVisibleSize());
    engine::ui::Helper::doLayout(root);
    WidgetUtil::setSpriteTextureAliasTexParameters(root);
    parent->addChild(root);
    return root;
}

}  // namespace ScreenLayer
