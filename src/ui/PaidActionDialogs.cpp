/*
 * Asks the player to confirm a boost or a cleaning, sends the purchase and books it when the reply
 * comes. Each priced dialog takes its price in init and builds itself through setUpPricedDialog.
 * OK checks the player's money, puts a wait overlay on the screen and only then sends the request.
 * The reply handlers check the session and the reply before they lower the local money, refresh
 * the screen and move the tutorial on. The date-change dialog has no price and only closes.
 */
#include "ui/PaidActionDialogs.h"

#include <memory>
#include <new>

#include "data/FriendDetailData.h"
#include "data/SettingParamData.h"
#include "data/SlotNumLevelMasterData.h"
#include "data/UserCleaningData.h"
#include "data/UserData.h"
#include "data/UserItemData.h"
#include "engine/render/Factory.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "manager/Utility.h"
#include "network/ReceiveData.h"
#include "ui/ConnectingLayer.h"
#include "ui/DefaultCheckDialog.h"
#include "ui/DefaultMessageBox.h"
#include "ui/ModalDialog.h"
#include "ui/PaidActionTargets.h"
#include "ui/WidgetUtil.h"

using engine::ui::Text;

namespace {

// Tutorial steps: the step a dialog is offered at (free), the one it moves to when shown, the one at
// which the reply moves on, and where to.
constexpr int TUTORIAL_CREATE_UP_OFFER = 7;
constexpr int TUTORIAL_CREATE_UP_SHOWN = 8;
constexpr int TUTORIAL_CREATE_UP_DONE = 9;
constexpr int TUTORIAL_POPULARITY_UP_OFFER = 41;
constexpr int TUTORIAL_POPULARITY_UP_SHOWN = 42;
constexpr int TUTORIAL_POPULARITY_UP_BOUGHT = 43;
constexpr int TUTORIAL_POPULARITY_UP_DONE = 44;
// The cleanings have no offer step, because their price is taken as it stands whatever the
// tutorial step.
constexpr int TUTORIAL_CLEANING_SHOWN = 65;
constexpr int TUTORIAL_CLEANING_DONE = 66;
constexpr int TUTORIAL_FRIEND_CLEANING_SHOWN = 79;
constexpr int TUTORIAL_FRIEND_CLEANING_DONE = 80;

constexpr const char* COST_CHANGED_TITLE = "05_icemake/05_icemake_0029.png";
constexpr const char* COST_CHANGED_SHEET = "05_icemake.plist";

// The set-up the priced dialogs share: the layer and its dim, then, when the layout loads, its OK and
// cancel buttons bound, its texts filled, the layout added (the dialog then blocks the touches below and
// sits centred) and the tutorial step that showing the dialog asks for. Without the layout the dialog is
// only the dim. False when the layer cannot be made.
template <class Dialog, class FillTexts>
bool setUpPricedDialog(Dialog* dialog, FillTexts fillTexts, int tutorialStep) {
    if (!ModalDialog::addDim(dialog)) return false;
    engine::Node* layout = engine::studio::LayoutLoader::createNode(Dialog::LAYOUT_FILE);
    if (!layout) return true;
    ModalDialog::setButtonEvent(layout, "Button_ok", ModalDialog::handlerOf(dialog, &Dialog::buttonOkEvent));
    ModalDialog::setButtonEvent(layout, "Button_cancel",
                                ModalDialog::handlerOf(dialog, &Dialog::buttonCancelEvent));
    fillTexts(layout);
    ModalDialog::attachLayout(dialog, layout);
    // This moves the tutorial on, so a dialog that is free at its offer step must have settled its
    // price before calling this function.
    GameManager::getInstance()->setTutorial(tutorialStep);
    return true;
}

Text* textOf(engine::Node* layout, const char* name) {
    return WidgetUtil::seekWidget<Text>(layout, name);
}

void setDuration(engine::Node* layout, int seconds) {
    // A layout without this text is accepted and simply shows no duration.
    if (Text* text = textOf(layout, "Text_duration")) {
        char buffer[Utility::TIMER_STRING_SIZE];
        text->setString(Utility::converTimerToString(seconds, buffer));
    }
}

// The shop's attraction before any cleanliness scaling.
int popularityPoints() {
    const UserItemData* items = UserItemData::getInstance();
    return items->getAvatarPoint() + items->getDecoPoint();
}

// The popularity now and at full cleanliness.
void setCleaningTexts(engine::Node* layout, int price) {
    const UserCleaningData* cleaning = UserCleaningData::getInstance();
    // Both figures start from the same points, so before and after differ only by the cleanliness
    // passed in. Both cleaning dialogs use this function and differ only in the price.
    const int points = popularityPoints();
    ModalDialog::formatOwnText(textOf(layout, "Text_message"), price);
    ModalDialog::formatOwnText(textOf(layout, "Text_per_before"),
                               cleaning->getPopularity(points, CLEANING_PERCENT_CURRENT));
    ModalDialog::formatOwnText(textOf(layout, "Text_per_after"),
                               cleaning->getPopularity(points, CLEANING_PERCENT_MAX));
}

void moveTutorial(int at, int to) {
    GameManager* manager = GameManager::getInstance();
    // The step moves only from exactly the expected one. A player at step 70 whose reply asks for
    // 65 to 66 stays at 70, so a purchase outside the tutorial, or a late reply, does not disturb
    // it.
    if (manager->getTutorialStep() != at) return;
    manager->recordTutorial(to);
    manager->setTutorial(to);
}

// After a user-status error the session is over: the title comes and nothing is booked.
bool leaveOnUserStatusError() {
    GameManager* manager = GameManager::getInstance();
    // Reply handlers call this first and return on true: the change to the title has then been
    // asked for, and the old screen is not to be updated.
    if (!manager->isUserStatusError()) return false;
    manager->ChangeScene(nullptr, SCENE_TITLE, 0);
    return true;
}

// A reply a purchase may be booked on: one that decoded and reports no error.
bool isBookable(const ReceiveData* reply) {
    // The null test comes first because the other two read the reply.
    return reply && reply->getPhpId() != 0 && reply->getErrorId() == 0;
}

// A wait overlay on `screen` whose reply goes to `onReply`; false (nothing added) when none can be made.
bool addOverlay(engine::Node* screen, ConnectingLayer::Callback onReply) {
    ConnectingLayer* overlay = ConnectingLayer::create();
    // Callers send their request only when this function returns true, so no request goes out
    // without an overlay waiting for its reply.
    if (!overlay) return false;
    overlay->setCallback(std::move(onReply));
    screen->addChild(overlay);
    return true;
}

void addNotEnoughGold(engine::Node* screen) {
    DefaultMessageBox* box = DefaultMessageBox::createNotEnoughGoldDialog();
    // Without a screen to hold it, the box is not shown.
    if (box && screen) screen->addChild(box);
}

// The cleaning price now differs from the one shown: the box goes to the screen under the dialog's
// opener, when there is one.
void showCostChanged(engine::Node* dialog) {
    // The dialog must still be attached here, since the way to the lower screen runs through its
    // parent. That is why confirmCleaning removes it only afterwards.
    engine::Node* opener = dialog->getParent();
    engine::Node* below = opener ? opener->getParent() : nullptr;
    if (!below) return;
    DefaultMessageBox* box = DefaultMessageBox::create();
    if (!box) return;
    box->setTitleImage(COST_CHANGED_TITLE, COST_CHANGED_SHEET);
    box->setMessageFromKey("CleaningCostChanged");
    below->addChild(box);
}

// The cleanings' OK: the price now, checked against the gold and against the price the dialog showed;
// when both hold, `send` puts up the wait overlay on the screen and sends, or finds a screen of another
// kind and does nothing. The dialog closes in every case.
template <class Send>
void confirmCleaning(engine::Node* dialog, int price, int shownPrice, Send send) {
    engine::Node* screen = dialog->getParent();
    // Gold is checked first, so only one box can appear. With 500 shown and a price now of 600, a
    // player holding 550 is told the gold is short, while one holding 700 is told the price has
    // changed.
    if (!UserData::getInstance()->checkEnoughMoney(COST_TYPE_GOLD, price)) {
        addNotEnoughGold(screen);
    } else if (price != shownPrice) {
        showCostChanged(dialog);
    } else if (screen) {
        send(screen);
    }
    // Removal comes last because the branches above use the dialog and its parent.
    dialog->removeFromParentAndCleanup(true);
}

void onPopularityUpReply(ReceiveData* reply, engine::Node* home, int price) {
    // A failed reply leaves money, boost time and cleanliness as they were; the dialog itself was
    // already closed at OK.
    if (leaveOnUserStatusError() || !isBookable(reply)) return;
    // Ticket prices are taken from COIN and gold prices from GOLD. During the free tutorial offer
    // the price is 0 and COIN stays the same.
    UserData::getInstance()->getUserData()->COIN -= price;
    GameManager::getInstance()->saveDoublePopularityTime();
    UserCleaningData* cleaning = UserCleaningData::getInstance();
    // The boost also makes the shop fully clean. The boost time and cleanliness are stored before
    // the screen is told to show its popularity, so that call comes after the new state is in
    // place.
    cleaning->setUserCleaningPercent(CLEANING_PERCENT_MAX);
    cleaning->setReset(true);
    auto* screen = dynamic_cast<HomeTarget*>(home);
    HomeBaseTarget* floor = PaidActionTargets::asHomeScreen(home);
    screen->checkCleaningData(false);
    floor->showCleanEffect();
    screen->showPlusButton(false);
    screen->showPopularity();
    floor->setShowHeader();
    moveTutorial(TUTORIAL_POPULARITY_UP_BOUGHT, TUTORIAL_POPULARITY_UP_DONE);
}

void onCleaningReply(ReceiveData* reply, engine::Node* home, int price) {
    if (leaveOnUserStatusError() || !isBookable(reply)) return;
    // The tutorial moves only after the reply has passed both checks, so a refused cleaning leaves
    // the player at the same step.
    moveTutorial(TUTORIAL_CLEANING_SHOWN, TUTORIAL_CLEANING_DONE);
    // This is the price read when OK was pressed, handed over by value, because the dialog is gone
    // by now.
    UserData::getInstance()->getUserData()->GOLD -= price;
    UserCleaningData* cleaning = UserCleaningData::getInstance();
    cleaning->setUserCleaningPercent(CLEANING_PERCENT_MAX);
    cleaning->setReset(true);
    HomeBaseTarget* floor = PaidActionTargets::asHomeScreen(home);
    dynamic_cast<HomeTarget*>(home)->checkCleaningData(false);
    floor->showCleanEffect();
    floor->setShowHeader();
}

void onFriendCleaningReply(ReceiveData* reply, engine::Node* shop, int price) {
    if (leaveOnUserStatusError() || !isBookable(reply)) return;
    moveTutorial(TUTORIAL_FRIEND_CLEANING_SHOWN, TUTORIAL_FRIEND_CLEANING_DONE);
    // The player pays, but the player's own cleanliness is not changed, since the shop that was
    // cleaned is the friend's.
    UserData::getInstance()->getUserData()->GOLD -= price;
    if (auto* floor = dynamic_cast<HomeBaseTarget*>(shop)) {
        floor->showCleanEffect();
        floor->setShowHeader();
    }
    // The friend's screen is rebuilt only when a detail record is at hand; without one the
    // purchase is still booked.
    if (_FRIEND_DETAIL_DATA_PARAM* detail = FriendDetailData::getInstance()->getData(0))
        dynamic_cast<FriendHomeTarget*>(shop)->reset(detail);
}

}  // namespace

// --- Create-up.

CreateUpCheckDialog* CreateUpCheckDialog::create() {
    return engine::finishCreate(new (std::nothrow) CreateUpCheckDialog(),
                                [](CreateUpCheckDialog* dialog) { return dialog->init(); });
}

bool CreateUpCheckDialog::init() {
    if (!engine::Layer::init()) return false;
    const SlotNumLevelMasterData* levels = SlotNumLevelMasterData::getInstance();
    // The price is settled before setUpPricedDialog moves the tutorial past the offer step; read
    // afterwards, the free offer would be missed. The same m_ticket is later shown, checked and
    // deducted.
    m_ticket = GameManager::getInstance()->getTutorialStep() == TUTORIAL_CREATE_UP_OFFER
                   ? 0
                   : levels->getCreateIncreaseTicket();
    return setUpPricedDialog(
        this,
        [this, levels](engine::Node* layout) {
            const int batch = SettingParamData::getIntValue(SETTING_FLAVOR_MAKE_BATCH_MAX,
                                                            SETTING_FLAVOR_MAKE_BATCH_MAX_DIALOG_DEFAULT);
            ModalDialog::formatOwnText(textOf(layout, "Text_message"), m_ticket);
            ModalDialog::formatOwnText(textOf(layout, "Text_per_before"), batch);
            // The increase is used as a plain factor, and the cast drops the fraction: a batch of
            // 15 with a factor of 1.5 gives 22.5 and shows 22.
            ModalDialog::formatOwnText(textOf(layout, "Text_per_after"),
                                       static_cast<int>(batch * levels->getCreateIncreasePercent()));
            setDuration(layout, SettingParamData::getValue(SETTING_DOUBLE_CREATE_SECONDS));
        },
        TUTORIAL_CREATE_UP_SHOWN);
}

void CreateUpCheckDialog::buttonOkEvent(engine::Ref* sender, TouchEventType type) {
    // Touch phases other than a finished tap are ignored, so one press acts once.
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(ModalDialog::SE_OK, false);
    UserData* user = UserData::getInstance();
    if (!user->checkEnoughMoney(COST_TYPE_TICKET, m_ticket)) {
        ModalDialog::replaceWith(this, DefaultCheckDialog::createNotEnoughTicketDialog());
        return;
    }
    engine::Node* opener = getParent();
    // The dialog waits under the overlay for its reply, which must find it even if it was taken away.
    retain();
    // The callback can be copied, so its copies share this single reference, and the last one to
    // go releases it. The deleter calls release() because the dialog is reference-counted by the
    // engine and must not be deleted directly.
    std::shared_ptr<CreateUpCheckDialog> keep(this, [](CreateUpCheckDialog* dialog) { dialog->release(); });
    if (!opener ||
        !addOverlay(opener, [keep, opener](ReceiveData* reply) { keep->onReply(reply, opener); })) {
        // The local keep still holds its reference here, so removal cannot destroy the dialog
        // while this method is running.
        removeFromParentAndCleanup(true);
        return;
    }
    // Sent only once the overlay is in place to receive the reply. Unlike the other dialogs, this
    // one stays open until then.
    user->updateUserBoost(USER_BOOST_CREATE_UP);
}

void CreateUpCheckDialog::onReply(ReceiveData* reply, engine::Node* opener) {
    if (leaveOnUserStatusError()) return;
    // A reply that cannot be booked closes the dialog without a charge, and the tutorial stays
    // where it is.
    if (!isBookable(reply)) {
        removeFromParentAndCleanup(true);
        return;
    }
    // The member can still be read because the callback keeps the dialog alive, even if it has
    // left the screen.
    UserData::getInstance()->getUserData()->COIN -= m_ticket;
    GameManager::getInstance()->saveDoubleCreateTime();
    // The dialog can be opened from either of two screens. An opener of another kind gets no
    // refresh, but the purchase is still booked.
    if (auto* page = dynamic_cast<IceMakeTarget*>(opener)) {
        page->resetNumberInputStatus();
        PaidActionTargets::refreshHomeHeader(page);
    } else if (auto* recipe = dynamic_cast<FlavorRecipeTarget*>(opener)) {
        recipe->resetNumberInputStatus();
        PaidActionTargets::refreshHomeHeader(recipe);
    }
    removeFromParentAndCleanup(true);
    // Nothing here needs the dialog's parent or its members, so it can follow the removal.
    moveTutorial(TUTORIAL_CREATE_UP_SHOWN, TUTORIAL_CREATE_UP_DONE);
}

void CreateUpCheckDialog::buttonCancelEvent(engine::Ref* sender, TouchEventType type) {
    if (WidgetUtil::isTouchEnded(sender, type)) ModalDialog::close(this, ModalDialog::SE_CANCEL);
}

// --- Popularity-up.

PopularityUpCheckDialog* PopularityUpCheckDialog::create() {
    return engine::finishCreate(new (std::nothrow) PopularityUpCheckDialog(),
                                [](PopularityUpCheckDialog* dialog) { return dialog->init(); });
}

bool PopularityUpCheckDialog::init() {
    if (!engine::Layer::init()) return false;
    const SlotNumLevelMasterData* levels = SlotNumLevelMasterData::getInstance();
    // As in the create-up dialog, the free price has to be read before the set-up moves the
    // tutorial on.
    m_ticket = GameManager::getInstance()->getTutorialStep() == TUTORIAL_POPULARITY_UP_OFFER
                   ? 0
                   : levels->getPopularityIncreaseTicket();
    return setUpPricedDialog(
        this,
        [this, levels](engine::Node* layout) {
            const UserCleaningData* cleaning = UserCleaningData::getInstance();
            const int points = popularityPoints();
            ModalDialog::formatOwnText(textOf(layout, "Text_message"), m_ticket);
            ModalDialog::formatOwnText(textOf(layout, "Text_per_before"),
                                       cleaning->getPopularity(points, CLEANING_PERCENT_CURRENT));
            // The boost is shown on top of full cleanliness, while the figure before it uses the
            // current cleanliness. A full popularity of 333 with a factor of 1.5 gives 499.5 and
            // shows 499.
            ModalDialog::formatOwnText(
                textOf(layout, "Text_per_after"),
                static_cast<int>(cleaning->getPopularity(points, CLEANING_PERCENT_MAX) *
                                 levels->getPopularityIncreasePercent()));
            setDuration(layout, SettingParamData::getValue(SETTING_DOUBLE_POPULARITY_SECONDS));
        },
        TUTORIAL_POPULARITY_UP_SHOWN);
}

void PopularityUpCheckDialog::buttonOkEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(ModalDialog::SE_OK, false);
    UserData* user = UserData::getInstance();
    if (!user->checkEnoughMoney(COST_TYPE_TICKET, m_ticket)) {
        ModalDialog::replaceWith(this, DefaultCheckDialog::createNotEnoughTicketDialog());
        return;
    }
    engine::Node* home = getParent();
    // Copied because the dialog is removed at the end of this method, while the reply handler
    // still needs the price.
    const int price = m_ticket;
    // The kind of screen is tested before the overlay is added. If either part fails, nothing is
    // sent or charged, and the dialog closes all the same.
    if (PaidActionTargets::asHomeScreen(home) &&
        addOverlay(home, [home, price](ReceiveData* reply) { onPopularityUpReply(reply, home, price); })) {
        user->updateUserBoost(USER_BOOST_POPULARITY_UP);
        // The boost cleans the shop as well, for no gold.
        UserCleaningData::getInstance()->updateUserCleaningData(0);
    }
    removeFromParentAndCleanup(true);
}

void PopularityUpCheckDialog::buttonCancelEvent(engine::Ref* sender, TouchEventType type) {
    if (WidgetUtil::isTouchEnded(sender, type)) ModalDialog::close(this, ModalDialog::SE_CANCEL);
}

// --- Cleaning.

CleaningCheckDialog* CleaningCheckDialog::create() {
    return engine::finishCreate(new (std::nothrow) CleaningCheckDialog(),
                                [](CleaningCheckDialog* dialog) { return dialog->init(); });
}

bool CleaningCheckDialog::init() {
    if (!engine::Layer::init()) return false;
    // Kept as the price the player saw, so that OK can notice a change.
    m_gold = UserCleaningData::getInstance()->getCleaningGold();
    return setUpPricedDialog(
        this, [this](engine::Node* layout) { setCleaningTexts(layout, m_gold); }, TUTORIAL_CLEANING_SHOWN);
}

void CleaningCheckDialog::buttonOkEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(ModalDialog::SE_OK, false);
    // The price is asked for again, since it may have changed while the dialog was open. If 300
    // was shown and it is now 320, nothing is sent and the player is told.
    const int price = UserCleaningData::getInstance()->getCleaningGold();
    confirmCleaning(this, price, m_gold, [price](engine::Node* home) {
        // On another kind of screen this returns without sending, and confirmCleaning still closes
        // the dialog.
        if (!PaidActionTargets::asHomeScreen(home)) return;
        // The lambda holds the screen and the price, not the dialog, which is removed as soon as
        // this call returns.
        auto onReply = [home, price](ReceiveData* reply) { onCleaningReply(reply, home, price); };
        if (addOverlay(home, onReply)) UserCleaningData::getInstance()->updateUserCleaningData(price);
    });
}

void CleaningCheckDialog::buttonCancelEvent(engine::Ref* sender, TouchEventType type) {
    if (WidgetUtil::isTouchEnded(sender, type)) ModalDialog::close(this, ModalDialog::SE_CANCEL);
}

// --- Friend cleaning.

FriendCleaningCheckDialog* FriendCleaningCheckDialog::create() {
    return engine::finishCreate(new (std::nothrow) FriendCleaningCheckDialog(),
                                [](FriendCleaningCheckDialog* dialog) { return dialog->init(); });
}

bool FriendCleaningCheckDialog::init() {
    if (!engine::Layer::init()) return false;
    m_rid = 0;
    // The price comes from the friend's data, while the texts use the player's own popularity.
    m_gold = FriendDetailData::getInstance()->getCleaningGold();
    // The popularity shown is the player's own, as in the own shop's dialog.
    return setUpPricedDialog(
        this, [this](engine::Node* layout) { setCleaningTexts(layout, m_gold); },
        TUTORIAL_FRIEND_CLEANING_SHOWN);
}

void FriendCleaningCheckDialog::buttonOkEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(ModalDialog::SE_OK, false);
    // Read again from the friend's data so that confirmCleaning can compare it with the price
    // shown.
    const int price = FriendDetailData::getInstance()->getCleaningGold();
    const int rid = m_rid;
    confirmCleaning(this, price, m_gold, [price, rid](engine::Node* shop) {
        if (!dynamic_cast<FriendHomeTarget*>(shop)) return;
        auto onReply = [shop, price](ReceiveData* reply) { onFriendCleaningReply(reply, shop, price); };
        // Without an overlay neither the cleaning nor the request for the friend's details goes
        // out.
        if (!addOverlay(shop, onReply)) return;
        FriendDetailData::getInstance()->updateUserFriendCleaningData(price, rid);
        // Asked for after the cleaning and with the same rid, so both calls concern the same
        // friend.
        FriendDetailData::getInstance()->GetFriendDetail(rid);
    });
}

void FriendCleaningCheckDialog::buttonCancelEvent(engine::Ref* sender, TouchEventType type) {
    if (WidgetUtil::isTouchEnded(sender, type)) ModalDialog::close(this, ModalDialog::SE_CANCEL);
}

// --- Date change.

DateChangeCheckDialog* DateChangeCheckDialog::create() {
    return engine::finishCreate(new (std::nothrow) DateChangeCheckDialog(),
                                [](DateChangeCheckDialog* dialog) { return dialog->init(); });
}

bool DateChangeCheckDialog::init() {
    // Built by hand instead of through setUpPricedDialog, because it has no price, no cancel
    // button to bind and no tutorial step.
    if (!engine::Layer::init() || !ModalDialog::addDim(this)) return false;
    engine::Node* layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (!layout) return true;
    ModalDialog::setButtonEvent(layout, "Button_ok",
                                ModalDialog::handlerOf(this, &DateChangeCheckDialog::buttonOkEvent));
    ModalDialog::attachLayout(this, layout);
    return true;
}

void DateChangeCheckDialog::buttonOkEvent(engine::Ref* sender, TouchEventType type) {
    // OK only plays its sound and closes the dialog; a change of date is not acted on here.
    if (WidgetUtil::isTouchEnded(sender, type)) ModalDialog::close(this, ModalDialog::SE_OK);
}
