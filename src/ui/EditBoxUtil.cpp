/*
 * Builds an edit box from a text field's look and puts it in the field's place, copying what it
 * needs while the field is still in its parent.
 */
#include "ui/EditBoxUtil.h"

#include "engine/base/Color.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/TextField.h"

engine::ui::EditBox* EditBoxUtil::replaceTextField(engine::ui::TextField* field, const Options& options,
                                                   engine::ui::EditBoxDelegate* delegate) {
    if (!field || !field->getParent()) return nullptr;
    auto* box = engine::ui::EditBox::create(options.size, options.background);
    if (!box) return nullptr;
    box->setName(field->getName());
    box->setInputMode(options.inputMode);
    box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    engine::Vec2 position = field->getPosition();
    if (options.atFieldCentre) {
        const engine::Size size = field->getContentSize();
        const engine::Vec2 anchor = field->getAnchorPoint();
        // The anchor's distance from the middle, times the size, leads from the position to the
        // centre: a field 200 wide with anchor x 0 shifts the box 100 to the right, and an anchor
        // of 0.5 shifts nothing.
        position.x += size.width * (0.5f - anchor.x);
        position.y += size.height * (0.5f - anchor.y);
    }
    box->setPosition(position);
    if (!field->getFontName().empty()) box->setFontName(field->getFontName());
    box->setFontSize(int(field->getFontSize()));
    const engine::Color4B color = field->getTextColor();
    box->setFontColor(engine::Color3B(color.r, color.g, color.b));
    if (options.copyPlaceholder) box->setPlaceHolder(field->getPlaceHolder());
    box->setText("");
    box->setMaxLength(options.maxLength);
    box->setDelegate(delegate);
    engine::Node* parent = field->getParent();
    parent->addChild(box, field->getLocalZOrder());
    // Comes last because the parent may hold the only reference to the field; a caller must not
    // count on its own pointer to the field after this.
    field->removeFromParent();
    return box;
}
