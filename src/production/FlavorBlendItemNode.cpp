/*
 * Builds a tile from its layout and fills it from one of two records, an owned item or a recipe,
 * whose id picks the picture. An item brings its own count with it. A recipe tile shows whatever
 * count it already holds, so setBlendNumber has to run before initItemDataFromRecipe.
 */
#include "production/FlavorBlendItemNode.h"

#include <new>

#include "data/IceRecipeMasterData.h"
#include "data/UserItemDataParams.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "ui/ItemHelper.h"
#include "ui/WidgetUtil.h"

FlavorBlendItemNode* FlavorBlendItemNode::create() {
    return engine::finishCreate(new (std::nothrow) FlavorBlendItemNode(),
                                [](FlavorBlendItemNode* tile) { return tile->init(); });
}

bool FlavorBlendItemNode::init() {
    if (!Node::init()) return false;
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (!m_root) return true;
    m_panelImage = WidgetUtil::seekNodeByName(m_root, "Panel_image");
    m_textNumber = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_number");
    // The tile shows a picture and a count only; the material tile's purchase parts stay hidden.
    if (auto* panel = dynamic_cast<engine::ui::Widget*>(m_panelImage)) panel->setTouchEnabled(false);
    if (m_textNumber) m_textNumber->setString("");
    // The size is set before the root is placed, because the centring below reads it back: a
    // picture panel of 120 by 90 puts the root at (60, 45).
    setContentSize(m_panelImage ? m_panelImage->getContentSize() : m_root->getContentSize());
    m_root->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    m_root->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(m_root);
    return true;
}

void FlavorBlendItemNode::addPicture() {
    if (!m_panelImage) return;
    // Clearing first lets a tile be filled again without stacking a second picture on the old one.
    m_panelImage->removeAllChildren();
    if (engine::Sprite* picture = ItemHelper::addItemIconToPanel(m_panelImage, m_id))
        picture->setName(PICTURE_NAME);
}

void FlavorBlendItemNode::showCount() {
    WidgetUtil::setTextNumber(m_textNumber, m_count);
}

void FlavorBlendItemNode::initItemData(_USER_ITEM_DATA_PARAM* item) {
    if (!item) return;
    m_item = item;
    m_id = item->ITEM_ID;
    m_kind = item->CATEGORY_ID;
    m_count = item->NUM;
    addPicture();
    showCount();
}

void FlavorBlendItemNode::initItemDataFromRecipe(_ICE_RECIPE_MASTER_DATA_PARAM* recipe) {
    if (!recipe) return;
    m_recipe = recipe;
    m_id = recipe->ICE_RECIPE_ID;
    m_kind = recipe->CATEGORY_ID;
    addPicture();
    showCount();
}

void FlavorBlendItemNode::setBlendNumber(int count) {
    // The count is kept even when it is too low to show: 99 blanks the label, 100 is written.
    m_count = count;
    if (!m_textNumber) return;
    if (count >= SHOWN_BLEND_MIN) {
        showCount();
    } else {
        m_textNumber->setString("");
    }
}

void FlavorBlendItemNode::reInitItemNumber() {
    // A recipe tile keeps no item, so its blend amount stays. For an item the record is read
    // again, which picks up stock booked since the drop.
    if (!m_item) return;
    m_count = m_item->NUM;
    showCount();
}
