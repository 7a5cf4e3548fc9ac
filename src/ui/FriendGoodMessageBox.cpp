/*
 * Fills a small dialog with a message and a count of likes left. setMessageFromKey does the whole
 * job: it fetches the daily maximum and today's count for the kind and hands them on to setMessage
 * and setCount, which can also be called directly. The text widgets are looked up by name on each
 * call and not stored.
 */
#include "ui/FriendGoodMessageBox.h"

#include <new>

#include "data/SettingParamData.h"
#include "data/UserGoodCountData.h"
#include "engine/label/FormatText.h"
#include "engine/render/Factory.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/LocalizationUtil.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

namespace {

// Stands in for the setting when the kind is neither of the two that have one.
constexpr int DEFAULT_DAILY_MAX = 10;
const engine::Color4B NONE_LEFT_COLOR(255, 0, 0, 255);

int dailyMaximum(int kind) {
    switch (kind) {
        case GOOD_TYPE_AVATAR:
            return SettingParamData::getValue(SETTING_DAILY_AVATAR_GOOD_MAX);
        case GOOD_TYPE_ICE:
            return SettingParamData::getValue(SETTING_DAILY_ICE_GOOD_MAX);
        default:
            return DEFAULT_DAILY_MAX;
    }
}

}  // namespace

FriendGoodMessageBox* FriendGoodMessageBox::create() {
    return engine::finishCreate(new (std::nothrow) FriendGoodMessageBox(),
                                [](FriendGoodMessageBox* box) { return box->init(); });
}

bool FriendGoodMessageBox::init() {
    if (!engine::Layer::init()) return false;
    if (!ModalDialog::addDim(this)) return false;
    m_layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // A layout that fails to load does not fail the box: create still returns it, with m_layout
    // null.
    if (!m_layout) return true;
    if (auto* ok = WidgetUtil::seekWidget<engine::ui::Button>(m_layout, "Button_ok")) {
        ok->addTouchEventListener(ModalDialog::handlerOf(this, &FriendGoodMessageBox::buttonOkEvent));
    }
    ModalDialog::attachLayout(this, m_layout);
    return true;
}

void FriendGoodMessageBox::setMessage(const std::string& text) {
    if (auto* message = WidgetUtil::seekWidget<engine::ui::Text>(m_layout, "Text_message"))
        message->setString(text);
}

void FriendGoodMessageBox::setCount(int givenToday, int dailyMax) {
    const int left = dailyMax - givenToday;
    if (auto* count = WidgetUtil::seekWidget<engine::ui::Text>(m_layout, "Text_num_count")) {
        // With a maximum of 10, 3 given shows 7; 12 given would be -2 and shows 0 in red. The
        // count can pass the maximum, for instance when the setting is lowered during the day.
        WidgetUtil::setTextNumber(count, left > 0 ? left : 0);
        if (left < 1) count->setTextColor(NONE_LEFT_COLOR);
    }
    WidgetUtil::setTextNumber(WidgetUtil::seekWidget<engine::ui::Text>(m_layout, "Text_num_max"), dailyMax);
}

void FriendGoodMessageBox::setMessageFromKey(const std::string& key, const std::string& argument, int kind) {
    const int maximum = dailyMaximum(kind);
    std::string message = LocalizationUtil::getInstance()->getStringForKey(key);
    // The localized text is itself the format, so its placeholders must suit exactly one string
    // argument. With an empty argument it is shown as it stands.
    if (!argument.empty()) message = engine::formatText(message, argument);
    setMessage(message);
    // Today's count is read at the moment of the call; a like given while the box is open needs
    // another call to show.
    setCount(UserGoodCountData::getInstance()->getTodayGood(kind), maximum);
}

void FriendGoodMessageBox::buttonOkEvent(engine::Ref* sender, TouchEventType type) {
    // The handler is called for the other phases of a touch too; only the end of one closes the
    // box.
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    // Kept as the last step, since closing may release the box.
    ModalDialog::close(this, ModalDialog::SE_OK);
}
