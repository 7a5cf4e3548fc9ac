/*
 * Shows an addition question over the screen and closes with approval once the right sum is
 * confirmed. init builds the cover, the layout, the edit box and the first question; the text
 * callback strips a trailing non-digit while typing, and the OK handler compares the text with
 * m_sum. createQuestion sets the sum and the shown text together, so the two stay in step.
 * Cancelling ends the game without storing the approval.
 */
#include "home/AdultApporvalDialog.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "manager/LocalSaveData.h"
#include "manager/SoundManager.h"
#include "ui/EditBoxUtil.h"
#include "ui/ScreenLayer.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr const char* LAYOUT_FILE = "adultapproval_dialog.csb";
constexpr const char* INPUT_FIELD = "TextField_input";
// Addends run from 0 to 99, so the largest sum is 198 and fits the three characters the input
// takes.
constexpr int ADDEND_LIMIT = 100;
constexpr int INPUT_WIDTH = 280;
constexpr int INPUT_HEIGHT = 34;
constexpr int INPUT_MAX_CHARS = 3;
constexpr std::size_t TYPED_MAX_BYTES = 31;
constexpr int SE_OK = 3;
constexpr int SE_CANCEL = SE_BUTTON_B;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// A dialog that fails init is deleted directly; a good one is autoreleased, so the caller must add
// it to a parent to keep it alive.
AdultApporvalDialog* AdultApporvalDialog::create() {
    auto* dialog = new (std::nothrow) AdultApporvalDialog();
    if (dialog && dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool AdultApporvalDialog::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The dialog is centred on the screen, so the cover starts half a screen down and left.
    if (auto* cover = ScreenLayer::create(0, ScreenLayer::fromScreenCentre())) addChild(cover);

    // Without its layout the gate still stands: no answer can be given, so the game is not played.
    if (engine::Node* layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE)) {
        using engine::ui::Widget;
        m_okButton = WidgetUtil::seekWidget<Widget>(layout, "Button_ok");
        auto* cancel = WidgetUtil::seekWidget<Widget>(layout, "Button_cancel");
        m_issueText = WidgetUtil::seekWidget<engine::ui::Text>(layout, "Text_issue");
        // The size must be set before doLayout, which arranges the children against it.
        layout->setContentSize(visible);
        engine::ui::Helper::doLayout(layout);
        WidgetUtil::setSpriteTextureAliasTexParameters(layout);
        addChild(layout);
        if (m_okButton)
            m_okButton->addTouchEventListener(
                [this](engine::Ref* sender, Widget::TouchEventType type) { buttonOkEvent(sender, type); });
        if (cancel)
            cancel->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                buttonCancelEvent(sender, type);
            });

        // Comes after doLayout, so the edit box takes over a field already arranged for this
        // screen size.
        replaceInput(layout);
    }

    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    // Needs m_issueText from the layout above to show anything.
    createQuestion();
    WidgetUtil::setSwallowTouches(this);
    return true;
}

// Swaps the layout's text field for a numeric edit box at the same centre with the same
// placeholder. isAnswered reads the box kept in m_editBox.
void AdultApporvalDialog::replaceInput(engine::Node* layout) {
    auto* field = WidgetUtil::seekWidget<engine::ui::TextField>(layout, INPUT_FIELD);
    EditBoxUtil::Options options;
    options.size = engine::Size(INPUT_WIDTH, INPUT_HEIGHT);
    options.inputMode = engine::ui::EditBox::InputMode::NUMERIC;
    options.maxLength = INPUT_MAX_CHARS;
    options.atFieldCentre = true;
    options.copyPlaceholder = true;
    options.background = engine::ui::Scale9Sprite::create();
    m_editBox = EditBoxUtil::replaceTextField(field, options, this);
}

void AdultApporvalDialog::createQuestion() {
    m_first = int(lrand48() % ADDEND_LIMIT);
    m_second = int(lrand48() % ADDEND_LIMIT);
    m_sum = m_first + m_second;
    if (!m_issueText) return;
    char question[32];
    std::snprintf(question, sizeof(question), "%d+%d=?", m_first, m_second);
    m_issueText->setString(question);
}

void AdultApporvalDialog::editBoxTextChanged(engine::ui::EditBox* editBox, const std::string& text) {
    if (!editBox || editBox->getText().empty()) return;
    std::string typed = text.substr(0, TYPED_MAX_BYTES);
    // Only the last character is checked, so a non-digit pasted in the middle stays until
    // isAnswered rejects it.
    if (typed.empty() || isDigit(typed.back())) return;
    // The whole character goes, not only its last byte.
    std::size_t start = typed.size() - 1;
    // UTF-8 continuation bytes have the form 10xxxxxx. For "1é", bytes 31 C3 A9, start moves from
    // 2 back to 1 and "1" remains.
    while (start > 0 && (static_cast<unsigned char>(typed[start]) & 0xC0) == 0x80)
        --start;
    typed.erase(start);
    editBox->setText(typed);
}

bool AdultApporvalDialog::isAnswered() const {
    if (!m_editBox) return false;
    const std::string& text = m_editBox->getText();
    // Empty text must be refused here, since strtol would read it as 0 and accept it for 0+0.
    if (text.empty()) return false;
    // Refuses signs and spaces that strtol would accept, such as "+42"; leading zeros pass, so
    // "042" counts as 42.
    for (char c : text)
        if (!isDigit(c)) return false;
    return std::strtol(text.c_str(), nullptr, 10) == m_sum;
}

void AdultApporvalDialog::buttonOkEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_OK, false);
    // A miss draws new addends, so one sum cannot be found by trying number after number.
    if (!isAnswered()) {
        createQuestion();  // the typed text stays
        return;
    }
    // Removal comes last because it may release the final reference to this dialog; no member may
    // be used after it.
    LocalSaveData::getInstance()->saveBooleanData(LOCAL_KEY_ADULT_APPROVAL, true);
    removeFromParentAndCleanup(true);
}

void AdultApporvalDialog::buttonCancelEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::PlaySE(SE_CANCEL, false);
    engine::Director::getInstance()->end();
    removeFromParentAndCleanup(true);
}
