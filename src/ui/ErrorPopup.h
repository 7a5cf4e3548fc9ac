// The button-less popup for errors that end what the player was doing: a dimmed screen, a title picture
// and a message from "error_popup.csb". Every tap, at the end of the touch, runs its action.
#pragma once

#include <functional>
#include <string>

#include "engine/label/Label.h"
#include "engine/scene/Layer.h"

namespace engine::ui {
class ImageView;
class Text;
}  // namespace engine::ui

class ErrorPopup : public engine::Layer {
public:
    // Null when initialisation fails.
    static ErrorPopup* create();

    // Shows the named frame of the sprite sheet (added to the frame cache) at the picture's size;
    // nothing when the layout has no title image.
    void setTitleImage(const std::string& imageName, const std::string& plistName);
    // Each acts on the layout's message text; nothing when it has none.
    void setMessage(const std::string& text);
    void setMessageFromKey(const std::string& key);
    void setMessageHAlignment(engine::TextHAlignment alignment);
    void setMessageVAlignment(engine::TextVAlignment alignment);
    // Replaces the action the taps run; the popup does not remove itself.
    void setCallback(std::function<void()> callback);

    bool init() override;

    static constexpr const char* LAYOUT_FILE = "error_popup.csb";

protected:
    ErrorPopup() = default;

private:
    void runCallback();

    engine::ui::ImageView* m_titleImage = nullptr;
    engine::ui::Text* m_messageText = nullptr;
    std::function<void()> m_callback;
};
