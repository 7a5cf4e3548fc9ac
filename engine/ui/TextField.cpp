/*
 * Creates text fields whose first argument becomes the placeholder, while the string itself stays
 * empty; font and size go through the setters inherited from Text.
 */
#include "engine/ui/TextField.h"

#include <new>

#include "engine/render/Factory.h"

namespace engine::ui {

namespace {
constexpr float kDefaultFontSize = 20;
}

TextField* TextField::create() {
    return create("", "", kDefaultFontSize);
}

TextField* TextField::create(const std::string& placeholder, const std::string& font, float fontSize) {
    return finishCreate(new (std::nothrow) TextField(), [&](TextField* t) {
        if (!t->init()) return false;
        t->_placeholder = placeholder;
        t->setFontName(font);
        // Also updates the content size.
        t->setFontSize(fontSize);
        return true;
    });
}

}  // namespace engine::ui
