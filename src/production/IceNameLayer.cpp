/*
 * Lets the player name a finished ice over the making page, then sees its saving through to the
 * completion dialog. A name, typed or drawn at random, loses its commas before it reaches the edit
 * box or the page's ice record; a typed one is also sent for a word check. OK writes the name into
 * that record, starts the save and schedules update(). The reply supplies the ice id and moves
 * m_step on, after which update() runs the placement steps, uses up the items, opens the dialog
 * and removes the layer. The page is reached as the parent, so the layer has to be a direct child
 * of it.
 */
#include "production/IceNameLayer.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "data/IceNameMasterData.h"
#include "data/PlayerRequest.h"
#include "data/UserIceData.h"
#include "data/UserIceStockData.h"
#include "engine/render/Factory.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "production/IceCompleteDialog.h"
#include "production/IceMakeLayer.h"
#include "production/IceSaveSteps.h"
#include "ui/ActivityIndicator.h"
#include "ui/ConnectingLayer.h"
#include "ui/DefaultMessageBox.h"
#include "ui/EditBoxUtil.h"
#include "ui/LocalizationUtil.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr std::size_t ICE_TEXT_MAX = 255;

// Takes its argument by value, so the caller's string stays as it was: "a,b,,c" comes back as
// "abc".
std::string withoutCommas(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

// True for an empty string as well, since the search then finds nothing. A tab or any other
// character counts as content.
bool onlySpaces(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

IceNameLayer* IceNameLayer::createLayer() {
    return engine::finishCreate(new (std::nothrow) IceNameLayer,
                                [](IceNameLayer* layer) { return layer->init(); });
}

bool IceNameLayer::init() {
    if (!Layer::init() || !ModalDialog::addDim(this)) return false;
    m_iceId = 0;
    m_step = IceSaveSteps::STEP_WAIT_CREATE;
    m_busy = false;
    // Registered before createNode, which needs the reader when it builds the layout's root.
    engine::studio::ReaderRegistry::registerType(READER_NAME, &IceNameLayerNodeReader::getInstance);
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // A missing layout still counts as success: the dimmed layer appears without box or buttons,
    // which is why later methods test m_editBox and m_buttonOk for null.
    if (!m_root) return true;
    if (auto* field = WidgetUtil::seekWidget<engine::ui::TextField>(m_root, "TextField_name")) {
        EditBoxUtil::Options options;
        options.size = field->getContentSize();
        options.maxLength = NAME_LENGTH_MAX;
        // Passing this as the delegate is what brings editBoxTextChanged and editBoxReturn here.
        m_editBox = EditBoxUtil::replaceTextField(field, options, this);
    }
    m_buttonOk = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_ok");
    ModalDialog::setButtonEvent(m_root, "Button_ok", ModalDialog::handlerOf(this, &IceNameLayer::onTouchOk));
    ModalDialog::setButtonEvent(m_root, "Button_cancel",
                                ModalDialog::handlerOf(this, &IceNameLayer::onTouchCancel));
    ModalDialog::setButtonEvent(m_root, "Button_auto",
                                ModalDialog::handlerOf(this, &IceNameLayer::onTouchAuto));
    ModalDialog::attachLayout(this, m_root);
    return true;
}

void IceNameLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    setRandomIceName();
    GameManager::getInstance()->setTutorial(TUTORIAL_NAMING);
}

void IceNameLayer::setName(const std::string& name) {
    if (m_editBox) m_editBox->setText(withoutCommas(name));
}

std::string IceNameLayer::getTypedName() const {
    return m_editBox ? m_editBox->getText() : std::string();
}

void IceNameLayer::setRandomIceName() {
    const IceNameMasterData* names = IceNameMasterData::getInstance();
    // Also keeps the modulo below from dividing by zero. With 40 names, a roll of 125 picks index
    // 5.
    if (names->size() < 1) return;
    if (const _ICE_NAME_MASTER_DATA_PARAM* record = names->getData(int(lrand48() % names->size()))) {
        setName(record->NAME_TXT);
        enableCompleteButton(true);
    }
}

void IceNameLayer::enableCompleteButton(bool enable) {
    if (m_buttonOk) WidgetUtil::setButtonStatus(m_buttonOk, enable);
}

void IceNameLayer::editBoxTextChanged(engine::ui::EditBox* editBox, const std::string& text) {
    // Writes back only when a comma is present, so text that is already clean is left alone while
    // the player types.
    if (editBox && text.find(',') != std::string::npos) editBox->setText(withoutCommas(text));
}

void IceNameLayer::editBoxReturn(engine::ui::EditBox* editBox) {
    if (!editBox) return;
    // Commas go first, then the cut to size, then the blank test: ",, " becomes a single space and
    // disables OK without sending a request.
    const std::string text = withoutCommas(editBox->getText()).substr(0, TYPED_BYTES_MAX);
    if (onlySpaces(text)) {
        enableCompleteButton(false);
        return;
    }
    sendCheckName(text.c_str());
    // OK does not wait for the answer; if the word is refused, NGWordProcess replaces it.
    enableCompleteButton(true);
}

void IceNameLayer::sendCheckName(const char* name) {
    // The overlay carries the reply handler, so it is set up before the request goes out.
    if (ConnectingLayer* overlay = ConnectingLayer::create()) {
        overlay->setCallback([this](ReceiveData* reply) {
            if (!reply || reply->getPhpId() != API_CHECK_NAME) return;
            // The verdict is read from the game manager; the reply itself only identifies which
            // request was answered.
            if (GameManager::getInstance()->hasNGString()) {
                NGWordProcess();
            } else {
                OKWordProcess();
            }
        });
        addChild(overlay);
    }
    sendPlayerWhere(API_CHECK_NAME, name ? name : "");
}

void IceNameLayer::NGWordProcess() {
    // The refused name is replaced first, so this happens even when there is no parent to show the
    // message on.
    setRandomIceName();
    engine::Node* parent = getParent();
    DefaultMessageBox* box = parent ? DefaultMessageBox::create() : nullptr;
    if (!box) return;
    box->setTitleImage(NG_TITLE, NG_SHEET);
    box->setMessageFromKey("NGWordMessage");
    parent->addChild(box);
}

// Null while the layer is detached or when its parent is another kind of node; callers test for
// it.
IceMakeLayer* IceNameLayer::page() const {
    return dynamic_cast<IceMakeLayer*>(getParent());
}

void IceNameLayer::completeName() {
    IceMakeLayer* making = page();
    if (!making || !m_editBox) return;
    // This points at the page's own record, not a copy, so both names must be written before
    // saveIceData() is called.
    _USER_ICE_DATA_PARAM* ice = making->getIceParam();
    const std::string name = withoutCommas(m_editBox->getText()).substr(0, ICE_TEXT_MAX);
    std::snprintf(ice->NAME, sizeof ice->NAME, "%s", name.c_str());
    const std::string sub =
        LocalizationUtil::getInstance()->getStringForKey("IceSubName").substr(0, ICE_TEXT_MAX);
    std::snprintf(ice->SUB_NAME, sizeof ice->SUB_NAME, "%s", sub.c_str());
    if (ConnectingLayer* overlay = ConnectingLayer::create()) {
        overlay->setCallback([this](ReceiveData* reply) { onCreateReply(reply); });
        making->addChild(overlay);
    }
    making->saveIceData();
    // Set after the request, so the reply has to arrive later than this call; otherwise its
    // STEP_INDICATOR would be overwritten.
    m_step = IceSaveSteps::STEP_WAIT_CREATE;
    scheduleUpdate();
}

void IceNameLayer::onCreateReply(ReceiveData* reply) {
    if (!reply) return;
    if (reply->getErrorId() > 0) {
        GameManager::getInstance()->showConnectError();
        UserIceData::getInstance()->cancelIceData(m_iceId);
        return;
    }
    if (reply->getPhpId() != API_SAVE_ICE_DATA || reply->size() < 1) return;
    // The new ice's id is the first value of the first row, which the size test above guarantees
    // to exist. The page gets it before the step moves on.
    m_iceId = reply->getInt(0, 0);
    if (IceMakeLayer* making = page()) making->detectIceId(m_iceId);
    m_step = IceSaveSteps::STEP_INDICATOR;
}

void IceNameLayer::update(float) {
    // The shared helper takes m_step by address and can advance it; true means this frame's work
    // is done, false leaves the step to the switch.
    if (IceSaveSteps::runPlacementStep(this, &m_step, STEP_CONSUME, STEP_DONE, &m_iceId, m_indicator, false))
        return;
    switch (m_step) {
        case STEP_CONSUME: {
            // Advanced before anything else, so the items are used up once and the layer still
            // closes on a later update if the page is gone.
            m_step = STEP_DONE;
            IceMakeLayer* making = page();
            if (!making) break;
            making->saveIceOtherData(m_iceId);
            GameManager* manager = GameManager::getInstance();
            if (manager->isTutorial() && manager->getTutorialStep() == TUTORIAL_NAMING)
                manager->recordTutorial(TUTORIAL_NAMED);
            if (IceCompleteDialog* done = IceCompleteDialog::createLayer()) {
                // The dialog hangs on the flow, or on the page without one, because this layer and
                // its children are removed in the next step.
                engine::Node* flow = making->getFlowLayer();
                (flow ? flow : making)->addChild(done);
                done->setIceInfo(m_iceId);
            }
            break;
        }
        case STEP_DONE:
            unscheduleUpdate();
            // Comes last because removal can destroy this layer; no member may be used after it.
            removeFromParentAndCleanup(true);
            break;
        default:
            break;
    }
}

void IceNameLayer::onTouchOk(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type) || m_busy) return;
    // Set before the save starts, so a second tap cannot send it again; it also blocks the cancel
    // and auto buttons.
    m_busy = true;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    completeName();
    GameManager* manager = GameManager::getInstance();
    if (manager->isTutorial() && manager->getTutorialStep() == TUTORIAL_NAMING)
        manager->recordTutorial(TUTORIAL_NAMED);
}

void IceNameLayer::onTouchCancel(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type) || m_busy) return;
    m_busy = true;
    SoundManager::PlaySE(SE_BUTTON_B, false);
    removeFromParentAndCleanup(true);
}

// Leaves m_busy unset, so the player can draw names repeatedly until OK or cancel is pressed.
void IceNameLayer::onTouchAuto(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type) || m_busy) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    setRandomIceName();
}
