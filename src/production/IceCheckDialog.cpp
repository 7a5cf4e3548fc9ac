/*
 * Shows one showcase ice and, when it is sold out, makes it again in the same slot. setIceInfo()
 * fills the widgets and sets the count, which the stepper changes through setIceNum(). Confirming
 * the remake copies the slot's record into m_ice and sends it to the server; the accepted reply
 * gives the new id and moves m_step on. From there update() works through the steps frame by
 * frame: placements, move into the slot, payment of the items, closing. With a count below one the
 * confirmation leads to createNotEnoughDialog() instead, which hands over to another page of the
 * flow.
 */
#include "production/IceCheckDialog.h"

#include <algorithm>
#include <new>
#include <string>

#include "data/SettingParamData.h"
#include "data/UserIceData.h"
#include "data/UserIceStockData.h"
#include "data/UserItemData.h"
#include "data/UserItemDataParams.h"
#include "engine/base/PrintfText.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "manager/GameManager.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "production/IceFlowLayer.h"
#include "production/IceMakeHelper.h"
#include "production/IceMakeLayer.h"
#include "production/IceSaveSteps.h"
#include "production/ShowCaseLayer.h"
#include "ui/ActivityIndicator.h"
#include "ui/ConnectingLayer.h"
#include "ui/DefaultCheckDialog.h"
#include "ui/ItemHelper.h"
#include "ui/ModalDialog.h"
#include "ui/NumberStepper.h"
#include "ui/WidgetUtil.h"

namespace {

// A widget the layout lacks is a null member, so the text is dropped instead of written.
void setText(engine::ui::Text* text, const std::string& value) {
    if (text) text->setString(value);
}

void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// The flow's showcase page, when the node is the flow.
ShowCaseLayer* showcaseOf(engine::Node* node) {
    // A null node or a parent of another type makes the cast null, and so does a flow without a
    // showcase page; callers test one pointer for all three.
    auto* flow = dynamic_cast<IceFlowLayer*>(node);
    return flow ? dynamic_cast<ShowCaseLayer*>(flow->getLayer(ICE_FLOW_SHOWCASE)) : nullptr;
}

}  // namespace

IceCheckDialog* IceCheckDialog::create() {
    return engine::finishCreate(new (std::nothrow) IceCheckDialog,
                                [](IceCheckDialog* dialog) { return dialog->init(); });
}

// Gives back what copyIceParam() put into m_ice. A dialog closed without a remake gets here with
// the record still zero-initialised.
IceCheckDialog::~IceCheckDialog() {
    resetIceRecord(m_ice);
}

bool IceCheckDialog::init() {
    if (!Layer::init() || !ModalDialog::addDim(this)) return false;
    m_step = IceSaveSteps::STEP_WAIT_CREATE;
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // The dialog still counts as created without its layout. The widget members then stay null,
    // which is why the later methods test them before use.
    if (!m_root) return true;
    m_textIceName = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_ice_name");
    m_textTaste = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_taste");
    m_textValue = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_value");
    m_textNumber = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_number");
    m_textNumberInput = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_number_input");
    m_textRecipe = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_recipe");
    m_buttonRemake = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_remake");
    m_buttonClose = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_close");
    m_panelIce = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_ice");
    m_spriteSale = WidgetUtil::seekNodeByName(m_root, "Sprite_sale");
    m_spriteSoldout = WidgetUtil::seekNodeByName(m_root, "Sprite_soldout");
    m_spriteMakeNumber = WidgetUtil::seekNodeByName(m_root, "Sprite_make_number");
    ModalDialog::setButtonEvent(m_root, "Button_remake",
                                ModalDialog::handlerOf(this, &IceCheckDialog::buttonMakeEvent));
    ModalDialog::setButtonEvent(m_root, "Button_close",
                                ModalDialog::handlerOf(this, &IceCheckDialog::buttonCloseEvent));
    // A text widget takes no touches by default, so the number has to be made touchable before a
    // tap can open the stepper.
    if (m_textNumberInput) {
        m_textNumberInput->setTouchEnabled(true);
        m_textNumberInput->addClickEventListener(
            [this](engine::Ref* sender) { textNumberClickEvent(sender); });
    }
    ModalDialog::attachLayout(this, m_root);
    return true;
}

// Must run before the buttons are of use, as it sets m_slot and the starting count. That count is
// the highest checkIceNum() allows, so the player steps down from the maximum. An empty slot
// leaves the widgets as the layout has them.
void IceCheckDialog::setIceInfo(int slot) {
    m_slot = slot;
    UserIceData* showcase = UserIceData::getInstance();
    _USER_ICE_DATA_PARAM* ice = showcase->getDataFromSlot(slot);
    if (!ice) return;
    const int n = IceMakeLayer::checkIceNum(ice);
    m_iceNum = n;
    const bool soldOut = ice->NUM < 1;
    // Name and sub-name are joined and cut to 255 bytes. The joined string is a temporary that
    // lives until the end of the statement, so its c_str() is valid for the call.
    setText(m_textIceName, engine::printfText("%.255s", (std::string(ice->NAME) + ice->SUB_NAME).c_str()));
    setText(m_textTaste, engine::printfText("%d", ice->DELICIOUS));
    setText(m_textValue, engine::printfText("%d", ice->PRICE));
    setText(m_textNumber, engine::printfText("%d", n));
    if (m_textNumberInput) {
        m_textNumberInput->setString(engine::printfText("%d", n));
        m_textNumberInput->setVisible(soldOut);
        // With nothing to make the number takes no tap, so the stepper does not open with a
        // maximum of zero.
        m_textNumberInput->setTouchEnabled(n > 0);
    }
    show(m_spriteMakeNumber, soldOut);
    show(m_buttonRemake, soldOut);
    const int flavors = showcase->getFlavorSlotNum(), toppings = showcase->getToppingSlotNum();
    // The flags are brought up to date before the picture is drawn from the same record.
    IceMakeHelper::clearEmptyFlag(ice, flavors, toppings);
    if (!m_panelIce) return;
    const engine::Size size = m_panelIce->getContentSize();
    engine::ui::Layout* picture = engine::ui::Layout::create();
    if (!picture) return;
    picture->setContentSize(size);
    // Half of the tenth that ICE_SCALE leaves free goes before the picture, which centres it. A
    // panel 200 wide gives an offset of 10 and a picture 180 wide, with 10 left on the far side. A
    // change of ICE_SCALE needs the 0.1 changed too.
    picture->setPosition(engine::Vec2(size.width * 0.1f / 2, size.height * 0.1f / 2));
    IceMakeHelper::showIcePanel4Result(picture, ice, flavors, toppings, ICE_OFFSET_Y);
    picture->setScale(ICE_SCALE);
    m_panelIce->addChild(picture);
}

// Zero is accepted and later turns the confirmation into the not-enough dialog. There is no upper
// check here; the stepper's maximum sets that limit.
void IceCheckDialog::setIceNum(int count) {
    if (count < 0) return;
    m_iceNum = count;
    setText(m_textNumberInput, engine::printfText("%d", count));
    setText(m_textNumber, engine::printfText("%d", count));
}

bool IceCheckDialog::checkEnoughItem(int slot, int count) const {
    return IceMakeLayer::checkIceNum(UserIceData::getInstance()->getDataFromSlot(slot)) >= count;
}

// Starts at the batch cap and lowers it for each flavour in the ice. A null record, one without a
// cup or one without placements sets no limit of its own and gets the cap back.
int IceCheckDialog::checkFlavorNum(const _USER_ICE_DATA_PARAM* ice) {
    const int cap = GameManager::getInstance()->raiseByCreateUp(
        SettingParamData::getIntValue(SETTING_ICE_MAKE_BATCH_MAX, 0));
    if (!ice || ice->CUP_ID < 1 || !ice->flavor) return cap;
    int n = cap;
    const int places = UserIceData::getInstance()->getFlavorSlotNum();
    for (int i = 0; i < places; ++i) {
        const int id = ice->flavor[i].FLAVOR_ID;
        // An id below one is an empty place and costs nothing.
        if (id < 1) continue;
        // Counts the places up to and including this one that hold the same flavour. The last of
        // them sees the full number and gives the smallest quotient, so the minimum comes out
        // right without a separate tally. With 7 owned and the flavour in three places the
        // quotients are 7, 3 and 2, and 2 remains. Place i counts itself, so the divisor is at
        // least one.
        int uses = 0;
        for (int j = 0; j <= i; ++j)
            uses += ice->flavor[j].FLAVOR_ID == id ? 1 : 0;
        const int owned = std::max(0, UserItemData::getInstance()->getItemNumber(ITEM_KIND_FLAVOR, id));
        n = std::min(n, owned / uses);
    }
    return n;
}

// The first tap builds the stepper and later taps only switch it on again, so its maximum is the
// one worked out at that first tap.
void IceCheckDialog::textNumberClickEvent(engine::Ref*) {
    if (m_stepper) {
        m_stepper->on();
        return;
    }
    _USER_ICE_DATA_PARAM* ice = UserIceData::getInstance()->getDataFromSlot(m_slot);
    if (!m_textNumberInput || !ice || !(m_stepper = NumberStepper::create())) return;
    m_stepper->setMaximumValue(IceMakeLayer::checkIceNum(ice));
    m_stepper->setValue(m_iceNum);
    m_stepper->initSizeWidthText(m_textNumberInput);
    m_stepper->setCallback([this](int value) { setIceNum(value); });
    addChild(m_stepper);
}

void IceCheckDialog::buttonMakeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    createRemakeDialog();
}

void IceCheckDialog::buttonCloseEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    removeFromParentAndCleanup(true);
}

// The confirmation is added to the parent, beside this dialog and not inside it; without a parent
// nothing opens.
void IceCheckDialog::createRemakeDialog() {
    engine::Node* parent = getParent();
    DefaultCheckDialog* dialog = parent ? DefaultCheckDialog::create() : nullptr;
    if (!dialog) return;
    dialog->setTitleImage(REMAKE_TITLE, SHEET);
    dialog->setMessageFromKey("IceMakeSameIce");
    dialog->setOkEvent([this, dialog](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (!WidgetUtil::isTouchEnded(sender, type)) return;
        if (m_iceNum < 1) {
            createNotEnoughDialog();
        } else {
            // The count is set after the copy, which would otherwise overwrite it with the number
            // of the sold-out ice.
            copyIceParam(m_slot);
            m_ice.NUM = m_iceNum;
            if (engine::Node* parent = getParent()) {
                // The overlay goes up before the request is sent, so that onCreateReply() is in
                // place when the answer comes.
                if (ConnectingLayer* overlay = ConnectingLayer::create()) {
                    overlay->setCallback([this](ReceiveData* reply) { onCreateReply(reply); });
                    parent->addChild(overlay);
                }
            }
            UserIceStockData::getInstance()->saveIceDataFromParam(&m_ice, 0);
        }
        dialog->removeFromParentAndCleanup(true);
    });
    parent->addChild(dialog);
    // Frames start while the confirmation is still open. The switch in update() has no case for
    // STEP_WAIT_CREATE, so its own steps begin only after m_step has moved on.
    scheduleUpdate();
}

void IceCheckDialog::createNotEnoughDialog() {
    engine::Node* parent = getParent();
    DefaultCheckDialog* dialog = parent ? DefaultCheckDialog::create() : nullptr;
    if (!dialog) return;
    dialog->setTitleImage(NOT_ENOUGH_TITLE, SHEET);
    dialog->setMessageFromKey("IceMakeNotEnoughItem");
    dialog->setOkEvent([this, dialog](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (!WidgetUtil::isTouchEnded(sender, type)) return;
        if (auto* flow = dynamic_cast<IceFlowLayer*>(getParent())) {
            _USER_ICE_DATA_PARAM* ice = UserIceData::getInstance()->getDataFromSlot(m_slot);
            // If the flavours do not suffice for a single ice, the player goes to make flavours.
            // Otherwise something else is short, and the ice page opens with this ice and count.
            if (checkFlavorNum(ice) < 1) {
                flow->changeStatus(ICE_FLOW_FLAVOR);
            } else {
                // changeStatus() only starts the fade. The page object already exists, so it can
                // be filled right away, before the cover lets it be seen.
                flow->changeStatus(ICE_FLOW_ICE_MAKE);
                if (auto* page = dynamic_cast<IceMakeLayer*>(flow->getLayer(ICE_FLOW_ICE_MAKE)))
                    page->initSaleIce(m_slot, m_iceNum);
            }
        }
        dialog->removeFromParentAndCleanup(true);
        removeFromParentAndCleanup(true);
    });
    parent->addChild(dialog);
}

// Passes the largest place counts first and the present ones after them. An empty slot leaves
// m_ice as it was.
void IceCheckDialog::copyIceParam(int slot) {
    const UserIceData* showcase = UserIceData::getInstance();
    const _USER_ICE_DATA_PARAM* ice = showcase->getDataFromSlot(slot);
    if (!ice) return;
    copyIceRecord(m_ice, *ice, true, showcase->getFlavorSlotNumMax(), showcase->getToppingSlotNumMax(),
                  showcase->getFlavorSlotNum(), showcase->getToppingSlotNum());
}

// Only an error-free answer to the save request that has content counts; with anything else m_step
// stays where it is.
void IceCheckDialog::onCreateReply(ReceiveData* reply) {
    if (!reply || reply->getErrorId() != 0 || reply->getPhpId() != API_SAVE_ICE_DATA || reply->size() < 1)
        return;
    m_newIceId = reply->getInt(0, 0);
    // The id has to be in the record before it joins the stock, because the stock entry is later
    // removed by this id.
    m_ice.ID = m_newIceId;
    UserIceStockData::getInstance()->addIceData(&m_ice);
    m_step = IceSaveSteps::STEP_INDICATOR;
}

// The shared placement steps go first; when they have handled the frame, nothing below runs.
void IceCheckDialog::update(float) {
    if (IceSaveSteps::runPlacementStep(this, &m_step, STEP_MOVE, STEP_DONE, &m_newIceId, m_indicator, true))
        return;
    switch (m_step) {
        case STEP_MOVE:
            // Set before the request, so that the next frame does not send the move a second time.
            m_step = STEP_WAIT_MOVE;
            // A refused move must not leave a stocked ice whose items were never paid.
            IceSaveSteps::waitForReply(this, &m_step, STEP_CONSUME, STEP_DONE, &m_newIceId);
            UserIceData::getInstance()->addFromStock(m_slot, &m_ice);
            break;
        case STEP_CONSUME: {
            // Reached after the move. The slot gets its new record and the stock entry goes before
            // the showcase page rebuilds its slots, so the page draws the new state.
            IceMakeLayer::saveIceOtherData(m_newIceId, &m_ice);
            UserIceData::getInstance()->setIceData(m_slot, &m_ice);
            UserIceStockData::getInstance()->removeStockFromId(m_newIceId);
            if (ShowCaseLayer* page = showcaseOf(getParent())) page->initSlots();
            m_step = STEP_DONE;
            break;
        }
        case STEP_DONE:
            unscheduleUpdate();
            // Taking the dialog off its parent can destroy it, so no member may be used after
            // this.
            removeFromParentAndCleanup(true);
            break;
        default:
            break;
    }
}

// Works without m_step: the local data changes right after the sending, and the overlay's callback
// redraws the showcase and closes the dialog whatever the reply holds.
void IceCheckDialog::saveIceOtherData(int id, _USER_ICE_DATA_PARAM* ice) {
    engine::Node* parent = getParent();
    if (!ice || !parent) return;
    if (ConnectingLayer* overlay = ConnectingLayer::create()) {
        // The parent is captured as well because the callback needs it to find the showcase page.
        overlay->setCallback([this, parent](ReceiveData*) {
            if (ShowCaseLayer* page = showcaseOf(parent)) page->initSlots();
            removeFromParentAndCleanup(true);
        });
        parent->addChild(overlay);
    }
    IceMakeLayer::saveIceOtherData(id, ice);
    UserIceData* showcase = UserIceData::getInstance();
    showcase->setIceData(m_slot, ice);
    showcase->addFromStock(m_slot, ice);
    UserIceStockData::getInstance()->removeStockFromId(id);
}
