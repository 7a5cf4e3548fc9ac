// The production screen's showcase page: the player's eight slot tiles and, slid in on request, the
// list of the ices in stock, from which an ice is dragged onto an empty or sold-out tile to put it on
// sale. A tap on an ice on sale opens its check dialog; the next slot can be bought. Owns its layout,
// tiles, stock list and touch layer; the records belong to the showcase and stock tables.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec2.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "ui/PaidActionTargets.h"

struct _USER_ICE_DATA_PARAM;
class IceFlowLayer;
class IceStockTableView;
class ShowCaseControlLayer;
class ShowCaseIceSlot;

namespace engine {
class Sprite;
namespace ui {
class Layout;
class Text;
class Button;
}  // namespace ui
}  // namespace engine

class ShowCaseLayer : public engine::Layer, public ShowCaseTarget {
public:
    static constexpr const char* LAYOUT_FILE = "show_case.csb";
    static constexpr const char* SHEET = "show_case.plist";
    static constexpr const char* STOCK_MESSAGE = "show_case/MIX_text1.png";
    static constexpr const char* EMPTY_STOCK_MESSAGE = "show_case/MIX_text2.png";
    static constexpr int SLOT_COUNT = 8;
    static constexpr float SLIDE_SECONDS = 0.5f;
    static constexpr float MESSAGE_FADE_SECONDS = 0.5f;
    static constexpr float MESSAGE_WAIT_SECONDS = 3.0f;
    static constexpr float CELL_WIDTH = 144.0f;
    static constexpr float CELL_HEIGHT = 160.0f;
    static constexpr int TUTORIAL_ENTER = 33;
    static constexpr int TUTORIAL_STOCK_SHOWN = 34;
    static constexpr int TUTORIAL_PUT_ON_SALE = 35;
    static constexpr int TUTORIAL_BACK_HOME = 36;

    using Ices = std::vector<_USER_ICE_DATA_PARAM*>;
    using Slots = std::vector<ShowCaseIceSlot*>;

    static ShowCaseLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void setFlowLayer(IceFlowLayer* flow) { m_flowLayer = flow; }
    engine::Node* getFlowLayer() override;
    IceFlowLayer* getFlow() const { return m_flowLayer; }
    IceStockTableView* getTableView() const { return m_tableView; }
    engine::ui::Layout* getPanelSelect() const { return m_panelSelect; }
    void enableTabControl(bool enable);

    // Rebuilds the eight tiles from the showcase.
    void initSlots();
    void changeSlotType(int index, int kind, _USER_ICE_DATA_PARAM* ice) override;

    void initItems();
    void reInitItems();
    void initItemTable(Ices& ices);
    void initItem(Ices& ices, engine::ui::Layout* panel, const engine::Size& size);
    void refreshItems();
    void setItemName(const std::string& name);

    // Puts the stocked ice of that id on sale in the slot; nothing for an id the stock lacks.
    void moveStockToShowCase(int slot, int iceId);

    void selectdEmptySlot(int slot, int kind, _USER_ICE_DATA_PARAM* ice);
    void selectdSellSlot(int slot, int kind, _USER_ICE_DATA_PARAM* ice);
    void selectdSoldoutSlot(int slot, int kind, _USER_ICE_DATA_PARAM* ice);
    void selectdCanUnlockSlot(int slot, int kind, _USER_ICE_DATA_PARAM* ice);
    void selectdLockedSlot(int, int, _USER_ICE_DATA_PARAM*) {}
    void showCaseOnSale(int) {}
    void showCaseCanUnlock(int, int) {}

    void showStockSelect();
    void showStockMessage();
    void setStockMessageStatus(bool visible);
    void waitForShowStockMessage();
    void updateStockMessage(float dt);
    bool getStockMessageStatus() const;

    void checkButtonStatus() { checkIceMakeButton(); }
    void checkIceMakeButton();

    void buttonFlavorMakeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonIceMakeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonHomeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    const Slots& getSlots() const { return m_slots; }
    const Ices& getStockIces() const { return m_stockIces; }
    bool isStockShown() const { return m_stockShown; }
    engine::Sprite* getStockMessage() const { return m_stockMessage; }
    ShowCaseControlLayer* getControlLayer() const { return m_control; }
    engine::Node* getRoot() const { return m_root; }

protected:
    ShowCaseLayer() = default;

private:
    // "Panel_item" above the top of the screen, shown.
    void hideStockPanel();
    void removeStockMessage();

    IceFlowLayer* m_flowLayer = nullptr;
    engine::Size m_visible;
    engine::Node* m_root = nullptr;
    engine::ui::Layout* m_panelSelect = nullptr;
    engine::ui::Layout* m_panelShowcase = nullptr;
    engine::ui::Layout* m_panelItem = nullptr;
    engine::ui::Text* m_textItemName = nullptr;
    engine::ui::Button* m_buttonLeft = nullptr;
    engine::Node* m_arrow = nullptr;
    engine::Vec2 m_arrowPosition;
    IceStockTableView* m_tableView = nullptr;
    Ices m_stockIces;
    Slots m_slots;
    bool m_stockShown = false;
    engine::Sprite* m_stockMessage = nullptr;
    ShowCaseControlLayer* m_control = nullptr;
};
