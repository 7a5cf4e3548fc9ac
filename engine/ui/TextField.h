// A text field as layouts carry it: its string, placeholder, font, size, colour and maximum length,
// read by the game; typing goes through EditBox instead. Owns its settings only.
#pragma once

#include <string>

#include "engine/ui/Text.h"

namespace engine::ui {

class TextField : public Text {
public:
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& font, float fontSize);

    void setPlaceHolder(const std::string& text) { _placeholder = text; }
    const std::string& getPlaceHolder() const { return _placeholder; }
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }

protected:
    TextField() = default;

    std::string _placeholder;
    int _maxLength = 0;
    bool _maxLengthEnabled = false;
};

}  // namespace engine::ui
