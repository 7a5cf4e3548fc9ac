/*
 * Builds the box in create, which runs init: the dim first, then the widgets looked up by name in
 * the loaded layout, then the layout itself attached. The factories with a picture go through
 * createWithTitle and fill in their message with the same public setters a caller would use.
 * ModalDialog supplies the dim, the attaching and the close, so this code holds only the widget
 * pointers and the fitting of the header panel to its message.
 */
#include "ui/DefaultMessageBox.h"

#include <new>

#include "engine/label/FormatText.h"
#include "engine/render/Factory.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/ItemHelper.h"
#include "ui/LocalizationUtil.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr const char* SHOP_SHEET = "09_shop_gacha.plist";

// A box that could not be made passes through as null, so each caller tests the pointer again
// before it sets a message.
DefaultMessageBox* createWithTitle(const char* frameName, const char* plist) {
    DefaultMessageBox* box = DefaultMessageBox::create();
    if (box) box->setTitleImage(frameName, plist);
    return box;
}

std::string keyText(const std::string& key) {
    return LocalizationUtil::getInstance()->getStringForKey(key);
}

}  // namespace

DefaultMessageBox* DefaultMessageBox::create() {
    return engine::finishCreate(new (std::nothrow) DefaultMessageBox(),
                                [](DefaultMessageBox* box) { return box->init(); });
}

bool DefaultMessageBox::init() {
    if (!engine::Layer::init()) return false;
    if (!ModalDialog::addDim(this)) return false;
    // Cleared before the layout loads, because the early return below leaves them as they are and
    // the setters rely on null meaning absent.
    m_okButton = nullptr;
    m_headerPanel = nullptr;
    m_titleImage = nullptr;
    m_message = nullptr;
    engine::Node* layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // Still a success: the box then exists as the bare dim, with no OK button to close it, so the
    // opener has to remove it.
    if (!layout) return true;
    m_okButton = WidgetUtil::seekWidget<engine::ui::Button>(layout, "Button_ok");
    m_headerPanel = WidgetUtil::seekNodeByName(layout, "panel_header_l");
    m_titleImage = WidgetUtil::seekWidget<engine::ui::ImageView>(layout, "Image_title");
    m_message = WidgetUtil::seekWidget<engine::ui::Text>(layout, "Text_message");
    if (m_okButton) {
        m_okButton->addTouchEventListener(ModalDialog::handlerOf(this, &DefaultMessageBox::buttonOkEvent));
    }
    ModalDialog::attachLayout(this, layout);
    return true;
}

DefaultMessageBox* DefaultMessageBox::createNoTitleDialog() {
    DefaultMessageBox* box = create();
    if (box && box->m_titleImage) box->m_titleImage->setVisible(false);
    return box;
}

DefaultMessageBox* DefaultMessageBox::createNotEnoughGoldDialog() {
    DefaultMessageBox* box = createWithTitle("09_shop_gacha/09_shop_gacha_0024.png", SHOP_SHEET);
    if (box) box->setMessageFromKey("NotEnoughGold");
    return box;
}

DefaultMessageBox* DefaultMessageBox::createNowCompleteErrorDialog() {
    DefaultMessageBox* box = createWithTitle("00_common_2/00_common_2_0001.png", "00_common_2.plist");
    // The localized text serves as the format, and the limit of 10 seconds is filled into it.
    if (box) box->setMessage(engine::formatText(keyText("FlavorNowCompleteError"), NOW_COMPLETE_MIN_SECONDS));
    return box;
}

DefaultMessageBox* DefaultMessageBox::createBuyItemDialog(int kind, int id) {
    DefaultMessageBox* box = createWithTitle("09_shop_gacha/09_shop_gacha_0027.png", SHOP_SHEET);
    if (box)
        box->setMessage(engine::formatText(keyText("BuyItemMessage"), ItemHelper::getItemName(kind, id)));
    return box;
}

void DefaultMessageBox::setTitleImage(const std::string& frameName, const std::string& plist) {
    ModalDialog::loadTitleImage(m_titleImage, frameName, plist);
}

void DefaultMessageBox::setMessage(const std::string& text) {
    if (!m_message || !m_headerPanel) return;
    const engine::Size panel = m_headerPanel->getContentSize();
    // Measured before setString, since the label's height afterwards already belongs to the new
    // text.
    const float before = m_message->getContentSize().height;
    m_message->setString(text);
    const float grown = m_message->getContentSize().height - before;
    if (grown <= 0) return;
    m_headerPanel->setContentSize(engine::Size(panel.width, panel.height + grown));
    // Lowering by half the growth holds the top edge of a panel anchored at its middle. A message
    // going from 40 to 100 high grows a 200 high panel to 260 and lowers it by 30, so the extra
    // room opens downwards.
    m_headerPanel->setPositionY(m_headerPanel->getPositionY() - grown / 2);
    engine::ui::Helper::doLayout(m_headerPanel);
}

void DefaultMessageBox::setMessageFromKey(const std::string& key) {
    if (m_message) m_message->setString(keyText(key));
}

void DefaultMessageBox::setMessageHAlignment(engine::TextHAlignment alignment) {
    if (m_message) m_message->setTextHorizontalAlignment(alignment);
}

void DefaultMessageBox::setMessageVAlignment(engine::TextVAlignment alignment) {
    if (m_message) m_message->setTextVerticalAlignment(alignment);
}

void DefaultMessageBox::setOkEvent(TouchHandler handler) {
    if (m_okButton) m_okButton->addTouchEventListener(std::move(handler));
}

void DefaultMessageBox::buttonOkEvent(engine::Ref* sender, TouchEventType type) {
    // Other touch phases reach this handler too; closing waits for the finished tap.
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    ModalDialog::close(this, ModalDialog::SE_OK);
}
