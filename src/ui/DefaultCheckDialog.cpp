/*
 * Builds the confirmation dialogs for spending tickets or gold and carries out the ticket
 * purchases. Each init calls beginSetUp to load the layout and find the common widgets, fills in
 * its own balance text if it has one, and then calls finishSetUp to attach the layout. The static
 * creators add title, message and OK handler, and for purchases the price and slot. When a
 * purchase is confirmed, the handler checks the tickets, changes the local user data, updates the
 * parent screen if it is of the matching kind, and removes the dialog. With too few tickets the
 * shortage dialog takes its place.
 */
#include "ui/DefaultCheckDialog.h"

#include <new>

#include "data/SettingParamData.h"
#include "data/SlotNumLevelMasterData.h"
#include "data/UserData.h"
#include "data/UserFlavorData.h"
#include "data/UserIceData.h"
#include "data/UserIceStockData.h"
#include "engine/base/Clock.h"
#include "engine/render/Factory.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "ui/DefaultMessageBox.h"
#include "ui/HeaderLayer.h"
#include "ui/LocalizationUtil.h"
#include "ui/ModalDialog.h"
#include "ui/PaidActionTargets.h"
#include "ui/WidgetUtil.h"

using engine::ui::Button;
using engine::ui::Text;

namespace {

// The tutorial step at which finishing a flavour at once is free, and the one it moves to.
constexpr int TUTORIAL_STEP_NOW_COMPLETE_OFFER = 18;
constexpr int TUTORIAL_STEP_NOW_COMPLETE_DONE = 20;

// The tank states the finish-now purchase shows.
constexpr int TANK_COMPLETE = 2;
// The showcase tile kinds an added slot dresses.
constexpr int SHOWCASE_SLOT_EMPTY = 1;
constexpr int SHOWCASE_SLOT_UNLOCKABLE = 4;

// What a slot purchase shows: title frame, its sheet, and the key of a message that takes the
// price.
struct AddSlotLook {
    const char* titleFrame;
    const char* titleSheet;
    const char* messageKey;
};

// By slot kind 1 to 4.
constexpr AddSlotLook ADD_SLOT_LOOKS[] = {
    {"03_flavor_make/03_flavor_make_0024.png", "03_flavor_make.plist", "FlavorAddSlot"},
    {"03_flavor_make/03_flavor_make_0025.png", "03_flavor_make.plist", "IceAddSlot"},
    {"05_icemake/05_icemake_0027.png", "05_icemake.plist", "IceMakeAddSlot"},
    {"05_icemake/05_icemake_0027.png", "05_icemake.plist", "IceMakeAddSlot"},
};

// Kinds outside the four cases give null, which makes createAddSlotDialog return before it indexes
// ADD_SLOT_LOOKS.
const _SLOTNUM_LEVEL_MASTER_DATA_PARAM* slotLevelRow(int kind, int slotNo) {
    const SlotNumLevelMasterData* levels = SlotNumLevelMasterData::getInstance();
    switch (kind) {
        case SLOT_TYPE_FLAVOR:
            return levels->getFlavarSlotDataFromSlotNo(slotNo);
        case SLOT_TYPE_ICE:
            return levels->getIceSlotDataFromSlotNo(slotNo);
        case SLOT_TYPE_TOPPING:
            return levels->getToppingSlotDataFromSlotNo(slotNo);
        case SLOT_TYPE_ICE_FLAVOR:
            return levels->getIceFlavorSlotDataFromSlotNo(slotNo);
        default:
            return nullptr;
    }
}

std::string keyText(const std::string& key) {
    return LocalizationUtil::getInstance()->getStringForKey(key);
}

}  // namespace

// --- Creation and set-up.

DefaultCheckDialog* DefaultCheckDialog::create() {
    return engine::finishCreate(new (std::nothrow) DefaultCheckDialog(),
                                [](DefaultCheckDialog* dialog) { return dialog->init(); });
}

// A missing layout does not fail init: the dialog then exists with its dim alone, and the message
// and button setters skip the absent widgets.
bool DefaultCheckDialog::init() {
    engine::Node* layout = nullptr;
    if (!beginSetUp(LAYOUT_FILE, &layout)) return false;
    if (layout) finishSetUp(layout);
    return true;
}

// Returns false only when the base layer or the dim fails. True with a null layout means the file
// could not be loaded. The layout is handed back unattached, so that a subclass can look up and
// fill its own widgets before finishSetUp.
bool DefaultCheckDialog::beginSetUp(const char* layoutFile, engine::Node** layout) {
    *layout = nullptr;
    if (!engine::Layer::init()) return false;
    if (!ModalDialog::addDim(this)) return false;
    m_slotNo = 0;
    m_slotType = 0;
    m_price = 0;
    m_okButton = nullptr;
    m_cancelButton = nullptr;
    m_titleImage = nullptr;
    m_message = nullptr;

    engine::Node* root = engine::studio::LayoutLoader::createNode(layoutFile);
    if (!root) return true;
    m_okButton = WidgetUtil::seekWidget<Button>(root, "Button_ok");
    m_cancelButton = WidgetUtil::seekWidget<Button>(root, "Button_cancel");
    m_titleImage = WidgetUtil::seekWidget<engine::ui::ImageView>(root, "Image_title");
    m_message = WidgetUtil::seekWidget<Text>(root, "Text_message");
    // Cancel works from the start; OK gets no handler here and needs a setOkEvent call.
    if (m_cancelButton)
        m_cancelButton->addTouchEventListener(
            ModalDialog::handlerOf(this, &DefaultCheckDialog::buttonCancelEvent));
    *layout = root;
    return true;
}

void DefaultCheckDialog::finishSetUp(engine::Node* layout) {
    ModalDialog::attachLayout(this, layout);
}

DefaultCheckDialogWithTicket* DefaultCheckDialogWithTicket::create() {
    return engine::finishCreate(new (std::nothrow) DefaultCheckDialogWithTicket(),
                                [](DefaultCheckDialogWithTicket* dialog) { return dialog->init(); });
}

bool DefaultCheckDialogWithTicket::init() {
    engine::Node* layout = nullptr;
    if (!beginSetUp(LAYOUT_FILE, &layout)) return false;
    m_ticketText = nullptr;
    if (!layout) return true;
    m_ticketText = WidgetUtil::seekWidget<Text>(layout, "Text_user_ticket");
    // Written once, before the dialog appears; nothing here refreshes it while the dialog stays
    // open.
    HeaderLayer::showTickets(m_ticketText);
    finishSetUp(layout);
    return true;
}

DefaultCheckDialogWithGold* DefaultCheckDialogWithGold::create() {
    return engine::finishCreate(new (std::nothrow) DefaultCheckDialogWithGold(),
                                [](DefaultCheckDialogWithGold* dialog) { return dialog->init(); });
}

bool DefaultCheckDialogWithGold::init() {
    engine::Node* layout = nullptr;
    if (!beginSetUp(LAYOUT_FILE, &layout)) return false;
    m_goldText = nullptr;
    if (!layout) return true;
    m_goldText = WidgetUtil::seekWidget<Text>(layout, "Text_user_gold");
    HeaderLayer::showGold(m_goldText);
    finishSetUp(layout);
    return true;
}

AddSlotCheckDialog* AddSlotCheckDialog::create() {
    return engine::finishCreate(new (std::nothrow) AddSlotCheckDialog(),
                                [](AddSlotCheckDialog* dialog) { return dialog->init(); });
}

bool AddSlotCheckDialog::init() {
    engine::Node* layout = nullptr;
    if (!beginSetUp(LAYOUT_FILE, &layout)) return false;
    m_ticketText = nullptr;
    m_releaseRankText = nullptr;
    if (!layout) return true;
    m_ticketText = WidgetUtil::seekWidget<Text>(layout, "Text_user_ticket");
    m_releaseRankText = WidgetUtil::seekWidget<Text>(layout, "Text_release_rank");
    HeaderLayer::showTickets(m_ticketText);
    finishSetUp(layout);
    return true;
}

void AddSlotCheckDialog::setReleaseRank(int rank) {
    // A rank of 0 leaves the label as the layout set it up; other values are written into it and
    // make it visible.
    if (!m_releaseRankText || rank == 0) return;
    ModalDialog::formatOwnText(m_releaseRankText, rank);
    m_releaseRankText->setVisible(true);
}

// --- Shared dialogs.

DefaultCheckDialog* DefaultCheckDialog::createNotEnoughTicketDialog() {
    DefaultCheckDialog* dialog = create();
    if (!dialog) return nullptr;
    dialog->setTitleImage("09_shop_gacha/09_shop_gacha_0025.png", "09_shop_gacha.plist");
    dialog->setMessageFromKey("NotEnoughTicket");
    dialog->setOkEvent(ModalDialog::handlerOf(dialog, &DefaultCheckDialog::buttonBuyTicketEvent));
    dialog->setOkButtonTexture("button/button_buy_ticket.png");
    return dialog;
}

// Offers to unlock slot slotNo of the given kind. Returns null when the master data has no row for
// it or the dialog cannot be made, so callers must check.
AddSlotCheckDialog* DefaultCheckDialog::createAddSlotDialog(int kind, int slotNo) {
    // An unpriced slot would be given away for nothing.
    const _SLOTNUM_LEVEL_MASTER_DATA_PARAM* row = slotLevelRow(kind, slotNo);
    if (!row) return nullptr;
    AddSlotCheckDialog* dialog = AddSlotCheckDialog::create();
    if (!dialog) return nullptr;
    // Kinds count from 1 and the table from 0: kind 3 reads entry 2, the IceMakeAddSlot message.
    const AddSlotLook& look = ADD_SLOT_LOOKS[kind - 1];
    dialog->m_price = row->REQUIRE_COIN;
    dialog->setReleaseRank(row->LEVEL);
    dialog->m_slotType = kind;
    dialog->m_slotNo = slotNo;
    dialog->setTitleImage(look.titleFrame, look.titleSheet);
    dialog->setMessage(engine::formatText(keyText(look.messageKey), dialog->m_price));
    // The handler belongs to the base class while the dialog is an AddSlotCheckDialog, so the
    // template argument names the base.
    dialog->setOkEvent(
        ModalDialog::handlerOf<DefaultCheckDialog>(dialog, &DefaultCheckDialog::buttonAddSlotEvent));
    return dialog;
}

DefaultCheckDialog* DefaultCheckDialog::createNowCompleteDialog(int slotNo) {
    DefaultCheckDialog* dialog = create();
    if (!dialog) return nullptr;
    int price = SettingParamData::getValue(SETTING_NOW_COMPLETE_TICKETS);
    GameManager* manager = GameManager::getInstance();
    // At tutorial step 18 the finish is free. The step moves on as soon as the dialog is created,
    // not when OK is tapped, and buttonNowCompleteEvent looks for the new step to skip its time
    // limit.
    if (manager->isTutorial() && manager->getTutorialStep() == TUTORIAL_STEP_NOW_COMPLETE_OFFER) {
        manager->setTutorial(UserFlavorData::TUTORIAL_STEP_FLAVOR_COMP);
        price = 0;
    }
    dialog->setTitleImage("03_flavor_make/03_flavor_make_0002.png", "03_flavor_make.plist");
    dialog->setMessage(engine::formatText(keyText("FlavorNowComplete"), price));
    dialog->setOkEvent(ModalDialog::handlerOf(dialog, &DefaultCheckDialog::buttonNowCompleteEvent));
    // The handler charges this stored price, the same figure the message shows.
    dialog->m_price = price;
    dialog->m_slotNo = slotNo;
    return dialog;
}

// --- Setters.

void DefaultCheckDialog::setTitleImage(const std::string& frameName, const std::string& plist) {
    ModalDialog::loadTitleImage(m_titleImage, frameName, plist);
}

void DefaultCheckDialog::setMessage(const std::string& text) {
    if (m_message) m_message->setString(text);
}

void DefaultCheckDialog::setMessageFromKey(const std::string& key) {
    if (m_message) m_message->setString(keyText(key));
}

void DefaultCheckDialog::setMessageFontSize(int size) {
    if (m_message) m_message->setFontSize(static_cast<float>(size));
}

void DefaultCheckDialog::setOkButtonTexture(const std::string& frameName) {
    if (m_okButton)
        m_okButton->loadTextures(frameName, frameName, frameName, engine::ui::Widget::TextureResType::PLIST);
}

void DefaultCheckDialog::setOkEvent(TouchHandler handler) {
    if (m_okButton) m_okButton->addTouchEventListener(std::move(handler));
}

void DefaultCheckDialog::setCancelEvent(TouchHandler handler) {
    if (m_cancelButton) m_cancelButton->addTouchEventListener(std::move(handler));
}

// --- Handlers.

void DefaultCheckDialog::buttonCancelEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    ModalDialog::close(this, ModalDialog::SE_CANCEL);
}

void DefaultCheckDialog::buttonBuyTicketEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    // The ticket shop would open on the parent here; the game has none yet, so the shortage ends here.
    ModalDialog::close(this, ModalDialog::SE_OK);
}

// Spends the tickets and opens slot m_slotNo. The number doubles as the new slot count, while the
// tank and showcase screens index their tiles from 0, hence the m_slotNo - 1 in the calls below.
void DefaultCheckDialog::buttonAddSlotEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    UserData* user = UserData::getInstance();
    if (!user->checkEnoughMoney(COST_TYPE_TICKET, m_price)) {
        ModalDialog::replaceWith(this, createNotEnoughTicketDialog());
        // Needed because replaceWith has put another dialog in this one's place.
        return;
    }
    // The reply is not awaited: the slot and the tickets change here and now.
    user->updateSlotInfo(m_slotType, m_slotNo, -m_price);
    // COIN is the balance that ticket prices are taken from.
    user->getUserData()->COIN -= m_price;
    _USER_SLOT_INFO* slots = user->getSlotInfo();
    SoundManager::PlaySE(ModalDialog::SE_SPEND, false);

    // Read while the dialog is still attached. Each cast below gives null for another kind of
    // screen or for no parent, so the user data changes either way and just the display update is
    // left out.
    engine::Node* parent = getParent();
    switch (m_slotType) {
        case SLOT_TYPE_FLAVOR:
            slots->FLAVOR_SLOT = m_slotNo;
            UserFlavorData::getInstance()->setSlotNum(m_slotNo);
            if (auto* tanks = dynamic_cast<FlavorTankTarget*>(parent)) {
                // Buying slot 4 opens index 3 and puts a new locked tank at index 4.
                tanks->unlockSlot(m_slotNo - 1);
                tanks->addLockSlot(m_slotNo);
                PaidActionTargets::refreshHomeHeader(tanks);
            }
            break;
        case SLOT_TYPE_ICE: {
            slots->ICE_SLOT = m_slotNo;
            UserIceData* showcase = UserIceData::getInstance();
            showcase->setIceSlotNum(m_slotNo);
            if (auto* screen = dynamic_cast<ShowCaseTarget*>(parent)) {
                screen->changeSlotType(m_slotNo - 1, SHOWCASE_SLOT_EMPTY,
                                       showcase->getDataFromSlot(m_slotNo - 1));
                // The next tile becomes purchasable only below the maximum: with slot 4 of 6
                // bought, tile 4 is offered; with slot 6 bought, nothing more is.
                if (m_slotNo < slots->ICE_SLOT_MAX)
                    screen->changeSlotType(m_slotNo, SHOWCASE_SLOT_UNLOCKABLE,
                                           showcase->getDataFromSlot(m_slotNo));
                PaidActionTargets::refreshHomeHeader(screen);
            }
            break;
        }
        case SLOT_TYPE_TOPPING:
            if (auto* page = dynamic_cast<IceMakeTarget*>(parent)) page->setToppingSlotNum(m_slotNo);
            // The count is kept in the slot record, the ice data and the stock data, and all three
            // have to agree.
            slots->TOPPING_SLOT = m_slotNo;
            UserIceData::getInstance()->setToppingSlotNum(m_slotNo);
            UserIceStockData::getInstance()->setToppingSlotNum(m_slotNo);
            break;
        case SLOT_TYPE_ICE_FLAVOR:
            if (auto* page = dynamic_cast<IceMakeTarget*>(parent)) page->setFlavorSlotNum(m_slotNo);
            slots->ICE_FLAVOR_SLOT = m_slotNo;
            UserIceData::getInstance()->setFlavorSlotNum(m_slotNo);
            UserIceStockData::getInstance()->setFlavorSlotNum(m_slotNo);
            break;
        default:
            break;
    }
    // Last step, as it may destroy the dialog together with the members used above.
    removeFromParentAndCleanup(true);
}

// Finishes the flavour in tank m_slotNo for m_price tickets. Its checks run in order: enough
// tickets, a flavour in the tank, and more time left than the minimum; each failure ends the call
// before anything is spent.
void DefaultCheckDialog::buttonNowCompleteEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    UserData* user = UserData::getInstance();
    if (!user->checkEnoughMoney(COST_TYPE_TICKET, m_price)) {
        ModalDialog::replaceWith(this, createNotEnoughTicketDialog());
        return;
    }
    UserFlavorData* flavors = UserFlavorData::getInstance();
    const _USER_FLAVOR_DATA_PARAM* flavor = flavors->getDataFromSlotNum(m_slotNo);
    // A tank without a record has nothing to finish.
    if (!flavor) {
        removeFromParentAndCleanup(true);
        return;
    }
    GameManager* manager = GameManager::getInstance();
    // Seconds still to wait, with the time already saved taken off: completion 10000, now 9000 and
    // 600 saved leave 400. Converting each value to long first lets an overdue flavour come out
    // negative.
    const long left =
        long(flavor->COMPLETION_DATE) - long(engine::Clock::seconds()) - long(flavor->TIME_SAVE_TIME);
    // The tutorial's free finish is exempt, so it works however little time is left.
    if (manager->getTutorialStep() != UserFlavorData::TUTORIAL_STEP_FLAVOR_COMP &&
        left <= DefaultMessageBox::NOW_COMPLETE_MIN_SECONDS) {
        ModalDialog::replaceWith(this, DefaultMessageBox::createNowCompleteErrorDialog());
        return;
    }
    // Charging depends on the parent being a tank screen; under another parent the dialog just
    // closes and nothing is spent.
    if (auto* tanks = dynamic_cast<FlavorTankTarget*>(getParent())) {
        SoundManager::PlaySE(ModalDialog::SE_SPEND, false);
        flavors->saveFlavorComp(m_slotNo, m_price);
        tanks->changeSlot(m_slotNo, TANK_COMPLETE);
        user->getUserData()->COIN -= m_price;
        if (tanks->getFlowLayer()) {
            PaidActionTargets::refreshHomeHeader(tanks);
            // Completes the step createNowCompleteDialog set, so the tutorial goes on from step
            // 20.
            if (manager->getTutorialStep() == UserFlavorData::TUTORIAL_STEP_FLAVOR_COMP) {
                manager->recordTutorial(TUTORIAL_STEP_NOW_COMPLETE_DONE);
                manager->setTutorial(TUTORIAL_STEP_NOW_COMPLETE_DONE);
            }
        }
    }
    removeFromParentAndCleanup(true);
}
