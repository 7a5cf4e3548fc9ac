// The login bonus over the home: the player picks one of three flavoured choices, and the item the
// server granted for the login is shown in its own dialog. Both go on with the home's arrival chain; the
// item is not added here, as the server grants it.
#pragma once

#include <optional>

#include "data/UserLoginBonusData.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "home/HomePopup.h"

class LoginBonus : public HomePopup {
public:
    static constexpr const char* LAYOUT_FILE = "login_bonus.csb";

    // Null when the popup cannot be made.
    static LoginBonus* create();
    bool init() override;

    // A copy of the row, or none for null.
    void setLoginBonusInfo(const _USER_LOGIN_BONUS_DATA_PARAM* row);
    // The item dialog over the home; without a row the chain goes on at once.
    void getLoginBonus();

    // All three choices give the same.
    void buttonBitterEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonFruitTeaEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonSweetEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    LoginBonus() = default;

private:
    void choose(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    std::optional<_USER_LOGIN_BONUS_DATA_PARAM> m_row;
};

// The item of the login bonus with its name and count; its OK goes on with the arrival chain.
class LoginBonusGetItemDialog : public engine::Layer {
public:
    static constexpr const char* LAYOUT_FILE = "login_bonus_item.csb";

    static LoginBonusGetItemDialog* create();
    bool init() override;

    void setLoginBonusInfo(const _USER_LOGIN_BONUS_DATA_PARAM* row);
    void buttonOkEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    LoginBonusGetItemDialog() = default;

private:
    engine::Node* m_layout = nullptr;
};
