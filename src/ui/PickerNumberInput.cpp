/*
 * Builds a three-drum number picker beside a text and turns the drum positions back into one
 * number. create() runs init(), which zeroes the value and range and loads the layout;
 * initWithText() then reads the value and maximum held at that moment, so both have to be set
 * between the two calls. A rolled drum runs checkValue(), and the value it stores is what a touch
 * outside the panel finally reports.
 */
#include "ui/PickerNumberInput.h"

#include <new>
#include <string>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/DrumMenu.h"
#include "ui/ScreenLayer.h"
#include "ui/WidgetUtil.h"

using engine::Vec2;

namespace {

constexpr float TEXT_GAP = 8.0f;
const engine::Size DIGIT_CELL(32, 32);
constexpr float DIGIT_FONT_SIZE = 20.0f;
constexpr const char* DRUM_PANELS[3] = {"Panel_hundreds", "Panel_tens", "Panel_units"};
constexpr int PLACE_VALUE[3] = {100, 10, 1};

}  // namespace

PickerNumberInput* PickerNumberInput::create() {
    return engine::finishCreate(new (std::nothrow) PickerNumberInput(),
                                [](PickerNumberInput* picker) { return picker->init(); });
}

PickerNumberInput::~PickerNumberInput() {
    if (m_outsideListener) {
        // Unregistered first, while the picker's own reference still keeps the listener alive;
        // that reference is then given back.
        _eventDispatcher->removeEventListener(m_outsideListener);
        m_outsideListener->release();
    }
}

bool PickerNumberInput::init() {
    if (!NumberInputBase::init()) return false;
    engine::LayerColor* background = ScreenLayer::create(0, Vec2::ZERO);
    if (!background) return false;
    addChild(background);
    m_value = m_minimum = m_maximum = 0;
    if (engine::Node* root = ScreenLayer::addLayoutAtCentre(this, LAYOUT_FILE)) {
        m_root = root;
        m_panel = WidgetUtil::seekWidget<engine::ui::Layout>(root, "Panel_base");
    }
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2::ZERO);
    setPosition(Vec2::ZERO);

    engine::LayerColor* touchLayer = ScreenLayer::createTouchLayer(this, m_outsideListener);
    if (!touchLayer) return false;
    addChild(touchLayer);
    return true;
}

void PickerNumberInput::initWithText(engine::ui::Text* text) {
    if (!text) return;
    m_valueText = text;
    if (!m_root) return;
    // The text's position is relative to its parent, hence the conversion. The root takes the
    // result as a local position, which matches only while the picker's ancestors add no offset or
    // scale.
    const Vec2 world =
        text->getParent() ? text->getParent()->convertToWorldSpace(text->getPosition()) : text->getPosition();
    m_root->setPosition(world - Vec2(TEXT_GAP, 0));
    for (int place = HUNDREDS; place <= UNITS; ++place) {
        auto* panel = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, DRUM_PANELS[place]);
        if (!panel) continue;
        DrumMenu* drum = DrumMenu::create();
        if (!drum) continue;
        const engine::Size size = panel->getContentSize();
        drum->setContentSize(size);
        drum->setPosition(Vec2(size.width / 2, size.height / 2));
        drum->setTag(place);
        panel->addChild(drum);
        m_drums[place] = drum;
    }
    // A maximum of 50 disables the hundreds, a maximum of 7 the tens as well. Disabled drums are
    // still filled below and still count in checkValue().
    if (m_drums[HUNDREDS] && m_maximum <= 99) m_drums[HUNDREDS]->setDisabled(true);
    if (m_drums[TENS] && m_maximum <= 9) m_drums[TENS]->setDisabled(true);
    for (int place = HUNDREDS; place <= UNITS; ++place) {
        DrumMenu* drum = m_drums[place];
        if (!drum) continue;
        for (int digit = 0; digit <= 9; ++digit) {
            engine::ui::Layout* cell = engine::ui::Layout::create();
            if (!cell) continue;
            cell->setContentSize(DIGIT_CELL);
            cell->setTag(digit);
            engine::ui::Text* digitText =
                engine::ui::Text::create(std::to_string(digit), text->getFontName(), DIGIT_FONT_SIZE);
            if (digitText) {
                digitText->setTextColor(text->getTextColor());
                digitText->setPosition(Vec2(DIGIT_CELL.width / 2, DIGIT_CELL.height / 2));
                cell->addChild(digitText);
            }
            drum->addMenuItem(cell);
        }
        // For 274 the drums get 274 / 100 % 10 = 2, 274 / 10 % 10 = 7 and 274 / 1 % 10 = 4.
        const int digit = m_value / PLACE_VALUE[place] % 10;
        drum->setValue(digit);
        drum->moveToValue(digit);
        // Attached last, so that turning this drum to its first digit cannot run checkValue()
        // while later drums are unset and overwrite the value being spread.
        drum->setCallback([this](int) { checkValue(); });
    }
}

DrumMenu* PickerNumberInput::getDrum(int place) const {
    return place >= HUNDREDS && place <= UNITS ? m_drums[place] : nullptr;
}

void PickerNumberInput::checkValue() {
    int value = 0;
    for (int place = HUNDREDS; place <= UNITS; ++place) {
        // Drums showing 0, 4 and 2 give 0 + 40 + 2 = 42; a missing drum adds nothing.
        if (m_drums[place]) value += PLACE_VALUE[place] * m_drums[place]->getValue();
    }
    setValue(value);
}

bool PickerNumberInput::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // One touch is followed at a time: a second finger is refused until the first ends or is
    // cancelled.
    if (m_touchInProgress) return false;
    m_touchInProgress = true;
    m_touchStartPoint = touch->getLocation();
    for (DrumMenu* drum : m_drums) {
        if (drum) drum->stop();
    }
    return true;
}

void PickerNumberInput::onTouchEnded(engine::Touch*, engine::Event*) {
    m_touchInProgress = false;
    // Where the touch began decides, so a drag from the panel to the outside leaves the picker
    // open.
    if (WidgetUtil::isInWorldBoundingBox(m_panel, m_touchStartPoint)) return;
    report(m_value);
    // Comes last, because leaving the parent can destroy the picker.
    removeFromParent();
}
