// One ice of the player's stock as a cell of the showcase's stock list: the ice drawn small with its
// portion count beside the number mark. The showcase's slot tiles derive from it and share its layout.
// Owns its layout; the ice record belongs to the stock (or the showcase).
#pragma once

#include <string>

#include "engine/ui/Layout.h"

struct _USER_ICE_DATA_PARAM;

namespace engine {
class Sprite;
namespace ui {
class Text;
}  // namespace ui
}  // namespace engine

class IceStockAdapter : public engine::ui::Layout {
public:
    static constexpr const char* LAYOUT_FILE = "show_case_item.csb";
    static constexpr float CELL_ICE_SCALE = 0.18f;
    static constexpr float ICE_OFFSET_Y = 160.0f;
    // The tile size of a layout without "Panel_base".
    static constexpr float DEFAULT_WIDTH = 132.0f;
    static constexpr float DEFAULT_HEIGHT = 160.0f;

    static IceStockAdapter* create();
    bool init() override;

    // Nothing without a record or "Panel_ice". Draws the ice as made, nothing of it blinking.
    void initItemData(_USER_ICE_DATA_PARAM* ice);
    // The kept count right of the number mark, the ice lowered to make room.
    void showStockNumber();
    _USER_ICE_DATA_PARAM* getItemParam() const { return m_ice; }
    // NAME then SUB_NAME; empty without a record.
    std::string getItemName() const;
    void touchEvent(engine::Ref*, engine::ui::Widget::TouchEventType) {}

    engine::ui::Layout* getPanelIce() const { return m_panelIce; }
    engine::ui::Layout* getPanelBase() const { return m_panelBase; }

protected:
    IceStockAdapter() = default;

    engine::Node* m_root = nullptr;
    engine::ui::Layout* m_panelBase = nullptr;
    engine::ui::Layout* m_panelIce = nullptr;
    engine::Sprite* m_spriteIceDisable = nullptr;
    engine::Sprite* m_spriteAddIceCase = nullptr;
    engine::Sprite* m_spriteTextarea = nullptr;
    engine::Sprite* m_spriteLocked = nullptr;
    engine::Sprite* m_spriteSoldout = nullptr;
    engine::Sprite* m_spriteNumber = nullptr;
    engine::ui::Text* m_textStatus = nullptr;
    engine::Node* m_nodeNumber = nullptr;
    engine::Node* m_particleGood = nullptr;
    _USER_ICE_DATA_PARAM* m_ice = nullptr;
    int m_num = 0;
};
