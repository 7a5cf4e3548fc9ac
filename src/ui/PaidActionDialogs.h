// The dialogs that confirm a boost or a cleaning and carry it out on OK, and the date-change notice.
// Each re-checks the balance on OK and opens the shortage dialog when it falls short; otherwise it sends
// the purchase behind a wait overlay and books it only once a reply without an error has come: the
// create-up boost on its opener (ice making or the recipe screen), the popularity-up boost and the
// cleaning on the home screen, the friend cleaning on a friend's shop (PaidActionTargets.h). On any
// other parent OK sends nothing and closes. Each owns its layout; its parent owns it.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

class ReceiveData;

class CreateUpCheckDialog : public engine::Layer {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    static constexpr const char* LAYOUT_FILE = "create_up_popup.csb";

    // Null when the set-up fails; handed back unparented.
    static CreateUpCheckDialog* create();
    bool init() override;

    void setTicket(int price) { m_ticket = price; }

    void buttonOkEvent(engine::Ref* sender, TouchEventType type);
    void buttonCancelEvent(engine::Ref* sender, TouchEventType type);

protected:
    CreateUpCheckDialog() = default;

private:
    // The dialog stays under the wait overlay until the reply closes it.
    void onReply(ReceiveData* reply, engine::Node* opener);

    int m_ticket = 0;
};

class PopularityUpCheckDialog : public engine::Layer {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    static constexpr const char* LAYOUT_FILE = "popularity_popup.csb";

    static PopularityUpCheckDialog* create();
    bool init() override;

    void setTicket(int price) { m_ticket = price; }

    void buttonOkEvent(engine::Ref* sender, TouchEventType type);
    void buttonCancelEvent(engine::Ref* sender, TouchEventType type);

protected:
    PopularityUpCheckDialog() = default;

private:
    int m_ticket = 0;
};

// Cleaning the own shop for gold; a price that changed while the dialog was open is not paid.
class CleaningCheckDialog : public engine::Layer {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    static constexpr const char* LAYOUT_FILE = "cleaning_popup.csb";

    static CleaningCheckDialog* create();
    bool init() override;

    void buttonOkEvent(engine::Ref* sender, TouchEventType type);
    void buttonCancelEvent(engine::Ref* sender, TouchEventType type);

protected:
    CleaningCheckDialog() = default;

private:
    int m_gold = 0;
};

// Cleaning the shop of the friend being visited, which the player's own id asks for.
class FriendCleaningCheckDialog : public engine::Layer {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    static constexpr const char* LAYOUT_FILE = "friend_cleaning_popup.csb";

    static FriendCleaningCheckDialog* create();
    bool init() override;

    // The friend whose shop is cleaned; set before OK can be pressed.
    void setRid(int rid) { m_rid = rid; }

    void buttonOkEvent(engine::Ref* sender, TouchEventType type);
    void buttonCancelEvent(engine::Ref* sender, TouchEventType type);

protected:
    FriendCleaningCheckDialog() = default;

private:
    int m_rid = 0;
    int m_gold = 0;
};

// The notice that a new day has begun; OK closes it.
class DateChangeCheckDialog : public engine::Layer {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    static constexpr const char* LAYOUT_FILE = "datechange_popup.csb";

    static DateChangeCheckDialog* create();
    bool init() override;

    void buttonOkEvent(engine::Ref* sender, TouchEventType type);

protected:
    DateChangeCheckDialog() = default;
};
