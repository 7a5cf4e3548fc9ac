/*
 * Presents a freshly saved ice from the stock and leads on to the showcase, with a picture and a
 * post of it on the way. The camera button clears the dialog for the photo and starts a delayed
 * capture, whose result brings up the buttons for going back and sharing. m_captureName ties these
 * parts together: the capture sets it, the post builds its path from it, and removeCapture()
 * deletes the file by it. Capture and post answer later through callbacks, so the dialog retains
 * itself until each has answered.
 */
#include "production/IceCompleteDialog.h"

#include <ctime>
#include <new>
#include <string>

#include "data/PlayerRequest.h"
#include "data/SettingParamData.h"
#include "data/UserIceData.h"
#include "data/UserIceStockData.h"
#include "engine/base/PrintfText.h"
#include "engine/render/Factory.h"
#include "engine/render/ScreenCapture.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "network/ServerAPI.h"
#include "platform/Services.h"
#include "platform/SocialShare.h"
#include "production/IceFlowLayer.h"
#include "production/IceMakeHelper.h"
#include "ui/DefaultMessageBox.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

namespace {

// Names the delayed capture for the scheduler.
constexpr const char* CAPTURE_KEY = "IceCompleteDialog.capture";

void show(engine::Node* root, const char* name, bool visible) {
    if (engine::Node* node = WidgetUtil::seekNodeByName(root, name)) node->setVisible(visible);
}

}  // namespace

IceCompleteDialog* IceCompleteDialog::createLayer() {
    return engine::finishCreate(new (std::nothrow) IceCompleteDialog,
                                [](IceCompleteDialog* dialog) { return dialog->init(); });
}

IceCompleteDialog::~IceCompleteDialog() {
    removeCapture();
}

// Runs before a new capture and from the destructor. The name is cleared with the file, so a
// second call finds nothing to delete.
void IceCompleteDialog::removeCapture() {
    // Without a capture the name is empty, and the writable path alone names the whole folder.
    if (m_captureName.empty()) return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->removeFile(files->getWritablePath() + m_captureName);
    m_captureName.clear();
}

bool IceCompleteDialog::init() {
    if (!Layer::init() || !ModalDialog::addDim(this)) return false;
    m_captureName.clear();
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (m_root) {
        m_buttonOk = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_ok");
        m_buttonCamera = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_camera");
        m_buttonTwitter = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_twitter");
        m_buttonBack = WidgetUtil::seekWidget<engine::ui::Button>(m_root, "Button_back");
        m_textIceName = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_ice_name");
        m_textTaste = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_taste");
        m_textValue = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_value");
        m_textNumber = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_number");
        m_panelIce = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_ice");
        // Button_ok and Button_back share one handler. The camera button hides the first for good,
        // and the second then takes its place as the way to the showcase.
        const auto ok = ModalDialog::handlerOf(this, &IceCompleteDialog::buttonOkEvent);
        ModalDialog::setButtonEvent(m_root, "Button_ok", ok);
        ModalDialog::setButtonEvent(m_root, "Button_back", ok);
        ModalDialog::setButtonEvent(m_root, "Button_camera",
                                    ModalDialog::handlerOf(this, &IceCompleteDialog::buttonCameraEvent));
        ModalDialog::setButtonEvent(m_root, "Button_twitter",
                                    ModalDialog::handlerOf(this, &IceCompleteDialog::buttonTwitterEvent));
        ModalDialog::attachLayout(this, m_root);
        WidgetUtil::playTimeline(m_root, LAYOUT_FILE);
    }
    // The tutorial step is set and the sound played even when the layout could not be loaded,
    // since the ice is finished either way.
    GameManager::getInstance()->setTutorial(TUTORIAL_COMPLETE);
    SoundManager::PlaySE(SE_FLAVOR_FINISH, false);
    return true;
}

// Reads the ice from the stock and not from the showcase, as it has no slot yet. Call it after
// createLayer(), which finds the widgets it fills.
void IceCompleteDialog::setIceInfo(int id) {
    _USER_ICE_DATA_PARAM* ice = UserIceStockData::getInstance()->getDataFromId(id);
    if (!ice) return;
    if (m_textIceName)
        m_textIceName->setString(
            engine::printfText("%.255s", (std::string(ice->NAME) + ice->SUB_NAME).c_str()));
    if (m_textTaste) m_textTaste->setString(engine::printfText("%d", ice->DELICIOUS));
    if (m_textValue) m_textValue->setString(engine::printfText("%d", ice->PRICE));
    if (m_textNumber) WidgetUtil::setTextNumber(m_textNumber, ice->NUM);
    const UserIceData* showcase = UserIceData::getInstance();
    // Changes the stocked record itself, and has to come before the picture that is drawn from it.
    IceMakeHelper::clearEmptyFlag(ice, showcase->getFlavorSlotNum(), showcase->getToppingSlotNum());
    const UserIceStockData* stock = UserIceStockData::getInstance();
    IceMakeHelper::showIcePanel4Result(m_panelIce, ice, stock->getFlavorSlotNum(), stock->getToppingSlotNum(),
                                       ICE_OFFSET_Y);
}

void IceCompleteDialog::buttonOkEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    changeStatusShowCase();
}

// The way out for the OK and back buttons and for a successful post. With a parent that is not the
// flow nothing happens and the dialog stays.
void IceCompleteDialog::changeStatusShowCase() {
    auto* flow = dynamic_cast<IceFlowLayer*>(getParent());
    if (!flow) return;
    // The flow was fetched beforehand because the dialog has no parent after this line and may be
    // gone; from here on only the local pointer is used.
    removeFromParentAndCleanup(true);
    flow->changeStatus(ICE_FLOW_SHOWCASE);
}

void IceCompleteDialog::buttonCameraEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // Once per tap, at its end, like every other button.
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    // The buttons and the number, taste and value sprites leave the picture, while the title logo
    // and the icemake_cp node come into it. None of this is put back after the capture.
    if (m_buttonOk) m_buttonOk->setVisible(false);
    if (m_buttonCamera) m_buttonCamera->setVisible(false);
    for (const char* hidden : {"Sprite_number", "Sprite_taste", "Sprite_value"})
        show(m_root, hidden, false);
    for (const char* shown : {"Sprite_title_logo", "icemake_cp"})
        show(m_root, shown, true);
    // The capture waits CAPTURE_DELAY, 0.1 seconds, so that a frame with the changed visibility is
    // drawn first. Taken at once, the picture could still show the buttons.
    scheduleOnce([this](float dt) { capture(dt); }, CAPTURE_DELAY, CAPTURE_KEY);
}

void IceCompleteDialog::capture(float) {
    // A new picture replaces the one taken before.
    removeCapture();
    // The current time in seconds makes the name, so pictures from different seconds get different
    // files. The cast to long matches the %ld of the format.
    m_captureName = engine::printfText(CAPTURE_FORMAT, long(std::time(nullptr)));
    // The answer may come after the dialog was taken off its parent. The reference keeps the
    // object alive until then, and release() comes last in the callback because it can destroy the
    // dialog.
    retain();
    engine::captureScreen(
        [this](bool succeeded, const std::string& path) {
            afterCapture(succeeded, path);
            release();
        },
        m_captureName);
}

// The way back appears even after a failed capture, as the OK button is hidden by then. Sharing is
// offered only when there is a picture to post.
void IceCompleteDialog::afterCapture(bool succeeded, const std::string&) {
    if (m_buttonBack) m_buttonBack->setVisible(true);
    if (succeeded && m_buttonTwitter) m_buttonTwitter->setVisible(true);
}

void IceCompleteDialog::buttonTwitterEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    // Sent before the share text and the plug-in are looked for, so it goes out even when no post
    // follows.
    sendPlayerWhere(API_TWITTER_SHARE, engine::printfText("%d", GameManager::getInstance()->getRID()));
    if (!SettingParamData::hasData(SETTING_SHARE_TEXT)) return;
    platform::SocialShare* share = platform::services().share();
    if (!share) return;
    // Held for the same reason as during the capture: the answer arrives at a time the dialog does
    // not control.
    retain();
    share->post(SHARE_SERVICE, SettingParamData::getTextValue(SETTING_SHARE_TEXT),
                engine::FileUtils::getInstance()->getWritablePath() + m_captureName, [this](int result) {
                    shareAnswered(result);
                    release();
                });
}

// Zero means posted, and any other result counts as a failure. After a failure the box gets no
// handler of its own and this dialog stays open, so the player can try again.
void IceCompleteDialog::shareAnswered(int result) {
    DefaultMessageBox* box = DefaultMessageBox::createNoTitleDialog();
    const bool posted = result == 0;
    if (!box) {
        // Without a box there is nothing to confirm, so a success moves on at once. The caller's
        // reference keeps the dialog alive through its own removal here.
        if (posted) changeStatusShowCase();
        return;
    }
    box->setTitleImage(posted ? SHARE_DONE_TITLE : SHARE_FAILED_TITLE, SHARE_SHEET);
    box->setMessage(
        SettingParamData::getTextValue(posted ? SETTING_SHARE_DONE_TEXT : SETTING_SHARE_FAILED_TEXT));
    if (posted) {
        box->setOkEvent([this, box](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            if (!WidgetUtil::isTouchEnded(sender, type)) return;
            box->removeFromParentAndCleanup(true);
            changeStatusShowCase();
        });
    }
    addChild(box);
}
