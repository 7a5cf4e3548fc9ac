// The away report over the home: the gold and experience the shop earned while the game was closed (from
// the login) or in the background. Its OK goes on with the news still due, else the tutorial's offers.
#pragma once

#include "engine/ui/Widget.h"
#include "home/HomePopup.h"

namespace engine::ui {
class Text;
}

class OfflineSalesReport : public HomePopup {
public:
    static constexpr const char* LAYOUT_FILE = "offline_sale_report.csb";

    // Null when the popup cannot be made.
    static OfflineSalesReport* create();
    bool init() override;

    // The login's figures; nothing without a login row.
    void setOfflineInfo();
    void setOfflineInfo(int sales, int exp);
    void buttonOkEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    OfflineSalesReport() = default;

private:
    engine::ui::Text* m_sales = nullptr;
    engine::ui::Text* m_exp = nullptr;
};
