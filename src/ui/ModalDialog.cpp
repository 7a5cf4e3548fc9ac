/*
 * Builds and takes down the common frame of a dialog. A dialog calls addDim before attachLayout so
 * that the dim lies behind the layout, and ends through close or replaceWith, both of which remove
 * it from its parent.
 */
#include "ui/ModalDialog.h"

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "manager/SoundManager.h"
#include "ui/ScreenLayer.h"
#include "ui/WidgetUtil.h"

namespace ModalDialog {

bool addDim(engine::Layer* dialog) {
    engine::LayerColor* dim = ScreenLayer::create(ScreenLayer::DIM_OPACITY, ScreenLayer::fromScreenCentre());
    // On failure nothing has been added to the dialog, so the caller can give up its own set-up.
    if (!dim) return false;
    dialog->addChild(dim);
    return true;
}

void setButtonEvent(engine::Node* layout, const std::string& name, TouchHandler handler) {
    if (auto* button = WidgetUtil::seekWidget<engine::ui::Button>(layout, name))
        button->addTouchEventListener(std::move(handler));
}

void attachLayout(engine::Layer* dialog, engine::Node* layout) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    layout->setContentSize(visible);
    // Needs the new content size, from which the widgets' places are worked out.
    engine::ui::Helper::doLayout(layout);
    WidgetUtil::setSpriteTextureAliasTexParameters(layout);
    dialog->addChild(layout);
    WidgetUtil::setSwallowTouches(dialog);
    dialog->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    dialog->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
}

void close(engine::Node* dialog, int sound) {
    SoundManager::PlaySE(sound, false);
    // Comes last because the removal may destroy the dialog.
    dialog->removeFromParentAndCleanup(true);
}

void replaceWith(engine::Node* dialog, engine::Node* followUp) {
    // Read before the removal, which clears it. A dialog without a parent has nowhere to put the
    // follow-up, so that is not added.
    engine::Node* parent = dialog->getParent();
    if (followUp && parent) parent->addChild(followUp);
    dialog->removeFromParentAndCleanup(true);
}

void loadTitleImage(engine::ui::ImageView* image, const std::string& frameName, const std::string& plist) {
    if (!image) return;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    image->loadTexture(frameName, engine::ui::Widget::TextureResType::PLIST);
    // Follows loadTexture, since the size is taken from the picture just loaded.
    image->setContentSize(image->getVirtualRendererSize());
}

}  // namespace ModalDialog
