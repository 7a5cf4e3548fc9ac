// Layouts carry text fields, which cannot be typed into; screens put an engine edit box in each one's
// place. Owns nothing.
#pragma once

#include "engine/base/Size.h"
#include "engine/ui/EditBox.h"

namespace engine::ui {
class Scale9Sprite;
class TextField;
}  // namespace engine::ui

class EditBoxUtil {
public:
    struct Options {
        engine::Size size;
        engine::ui::EditBox::InputMode inputMode = engine::ui::EditBox::InputMode::SINGLE_LINE;
        // In code points; 0 = no limit.
        int maxLength = 0;
        // At the field's visual centre instead of at its position (they differ for a field not anchored
        // in its middle).
        bool atFieldCentre = false;
        bool copyPlaceholder = false;
        // Retained by the box; null for none.
        engine::ui::Scale9Sprite* background = nullptr;
    };

    // An edit box in the field's parent, at the field's z order and under its name, anchored in its
    // middle, with the field's font name (when it has one), font size and text colour, empty text and
    // `delegate`; the field is removed. Null, with the field left as it was, when there is no field or it
    // has no parent.
    static engine::ui::EditBox* replaceTextField(engine::ui::TextField* field, const Options& options,
                                                 engine::ui::EditBoxDelegate* delegate);
};
