/*
 * Builds one showcase tile from the shared layout and fills it from an ice record. init() looks up
 * the widgets and centres the layout, initItemData() draws the ice and keeps its record and count,
 * and showStockNumber() then turns the tile into a stock cell. Widgets the layout lacks stay null,
 * and the later methods check for those they use.
 */
#include "production/IceStockAdapter.h"

#include <new>

#include "data/UserIceDataParam.h"
#include "data/UserIceStockData.h"
#include "engine/base/PrintfText.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "production/IceMakeHelper.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr float NUMBER_SHIFT_X = 12.0f;
constexpr float NUMBER_FONT_SIZE = 16.0f;
constexpr float STOCK_ICE_DROP = 20.0f;

}  // namespace

IceStockAdapter* IceStockAdapter::create() {
    return engine::finishCreate(new (std::nothrow) IceStockAdapter,
                                [](IceStockAdapter* adapter) { return adapter->init(); });
}

bool IceStockAdapter::init() {
    if (!Layout::init()) return false;
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // A layout that fails to load still gives a usable, empty tile: the widget pointers stay null,
    // and the drawing and number methods then do nothing.
    if (!m_root) return true;
    m_panelBase = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_base");
    m_panelIce = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_ice");
    m_spriteIceDisable = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_ice_disable");
    m_spriteAddIceCase = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_add_ice_case");
    m_spriteTextarea = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_textarea");
    m_spriteLocked = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_locked");
    m_spriteSoldout = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_soldout");
    m_spriteNumber = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_number");
    m_textStatus = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_status");
    m_nodeNumber = WidgetUtil::seekNodeByName(m_root, "ProjectNode_number");
    m_particleGood = WidgetUtil::seekNodeByName(m_root, "Particle_friend_ice_good");
    const engine::Size tile =
        m_panelBase ? m_panelBase->getContentSize() : engine::Size(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    // Half the tile size puts the layout's origin in the tile's middle: with the default 132 by
    // 160 this is (66, 80).
    m_root->setPosition(engine::Vec2(tile.width / 2, tile.height / 2));
    // A stock cell leaves its touches to the list; a tile turns its own on by kind.
    if (m_panelBase) m_panelBase->setTouchEnabled(false);
    if (m_panelIce) {
        m_panelIce->setTouchEnabled(false);
        m_panelIce->setScale(CELL_ICE_SCALE);
    }
    addChild(m_root);
    return true;
}

void IceStockAdapter::initItemData(_USER_ICE_DATA_PARAM* ice) {
    if (!ice || !m_panelIce) return;
    const UserIceStockData* stock = UserIceStockData::getInstance();
    const int flavors = stock->getFlavorSlotNum(), toppings = stock->getToppingSlotNum();
    IceMakeHelper::clearEmptyFlag(ice, flavors, toppings);
    // The count is copied here, so a later change of the record's NUM shows only after another
    // call. The name, in contrast, is read through m_ice when asked for.
    m_num = ice->NUM;
    IceMakeHelper::showIcePanel(m_panelIce, ice, flavors, toppings, ICE_OFFSET_Y);
    m_ice = ice;
}

// Call it once for each adapter and after initItemData(). Both moves are relative to the current
// position, so a second call would push the text another 12 to the right and the ice another 20
// down; without the record's count the text would read 0.
void IceStockAdapter::showStockNumber() {
    if (!m_textStatus || !m_spriteNumber) return;
    m_textStatus->setVisible(true);
    m_spriteNumber->setVisible(true);
    m_textStatus->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
    m_textStatus->setPositionX(m_textStatus->getPositionX() + NUMBER_SHIFT_X);
    m_textStatus->setFontSize(NUMBER_FONT_SIZE);
    m_textStatus->setString(engine::printfText("%d", m_num));
    if (m_panelIce) m_panelIce->setPositionY(m_panelIce->getPositionY() - STOCK_ICE_DROP);
}

std::string IceStockAdapter::getItemName() const {
    if (!m_ice) return std::string();
    return std::string(m_ice->NAME) + m_ice->SUB_NAME;
}
