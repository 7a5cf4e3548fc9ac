// The status bar at the top of the main screens: shop name, gold (with unsaved sales), tickets, rank
// and the experience bar, and the ticket button. Refreshed by the screens that change those figures;
// owns its loaded layout.
#pragma once

#include <string>

#include "engine/base/Vec2.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"
#include "ui/CSNodeReaderBase.h"

namespace engine::ui {
class LoadingBar;
class Text;
}  // namespace engine::ui

// The root of "header.csb": hands the layout's widgets their handlers by name.
class HeaderNode : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    engine::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& name) override;
    engine::ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override;
    engine::ui::Widget::ccWidgetEventCallback onLocateEventCallback(const std::string& name) override;

    void onTouchAddTicket(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
};

class HeaderNodeReader : public CSNodeReaderBase<HeaderNodeReader, HeaderNode> {};

class HeaderLayer : public engine::Layer {
public:
    static constexpr const char* LAYOUT_FILE = "header.csb";
    static constexpr const char* READER_NAME = "HeaderNodeReader";

    // Null when allocation or set-up fails.
    static HeaderLayer* createLayer();
    bool init() override;

    // Every figure from the player's status.
    void initUserData();
    void setShowName(const char* name);
    // GOLD plus the sales not yet saved: the gold the player will have after the next save.
    void setShowGold();
    void setShowTicket();
    // The same two figures in another text, for the dialogs that show the balance as the header does.
    static void showGold(engine::ui::Text* text);
    static void showTickets(engine::ui::Text* text);
    void setShowRank();
    // The share of the way from this level's experience to the next one's; unchanged at the top level.
    void setShowExp();

    // World-space centres where the home screen flies coins and stars; (0, 0) when missing.
    engine::Vec2 getExpCenter() const;
    engine::Vec2 getGoldCenter() const;

    // The ticket shop over the home screen's floor.
    void showAddTicketPopup();

private:
    engine::Vec2 worldCenterOf(const engine::Node* widget) const;

    engine::Node* m_layout = nullptr;
    engine::ui::LoadingBar* m_expBar = nullptr;
    engine::ui::Text* m_goldText = nullptr;
    engine::ui::Text* m_ticketText = nullptr;
    engine::ui::Text* m_shopNameText = nullptr;
    engine::ui::Text* m_rankText = nullptr;
};
