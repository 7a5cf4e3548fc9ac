// A three-digit picker: a drum per digit (hundreds, tens, units) over the owner's number text, the
// digits the maximum cannot reach disabled. Rolling a drum updates the value; a tap outside the
// picker's box hands the value to the callback and closes it. Owns its layout; removes itself when
// closed; the owner's text is not owned.
#pragma once

#include "ui/NumberInputBase.h"

namespace engine {
class EventListenerTouchOneByOne;
namespace ui {
class Layout;
}  // namespace ui
}  // namespace engine

class DrumMenu;

class PickerNumberInput : public NumberInputBase {
public:
    static constexpr const char* LAYOUT_FILE = "picker_number_input.csb";
    static constexpr int HUNDREDS = 0;
    static constexpr int TENS = 1;
    static constexpr int UNITS = 2;

    // Null when initialisation fails.
    static PickerNumberInput* create();
    bool init() override;
    // Places the picker over the text (8 points to its left) and fills its drums, turned to the value.
    void initWithText(engine::ui::Text* text);
    // The value the drums show.
    void checkValue();

    DrumMenu* getDrum(int place) const;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch*, engine::Event*) override {}
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch*, engine::Event*) override { m_touchInProgress = false; }

    ~PickerNumberInput() override;

protected:
    PickerNumberInput() = default;

private:
    engine::Node* m_root = nullptr;
    engine::ui::Layout* m_panel = nullptr;
    DrumMenu* m_drums[3] = {nullptr, nullptr, nullptr};
    engine::Vec2 m_touchStartPoint;
    bool m_touchInProgress = false;
    engine::EventListenerTouchOneByOne* m_outsideListener = nullptr;
};
