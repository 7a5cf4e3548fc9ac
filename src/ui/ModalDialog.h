// The shell every modal dialog and message box shares: the dim over the screen, the studio layout sized
// to the visible area and centred, touch swallowing, the sounds by role and the small text chores of their
// set-ups. Static helpers; owns nothing.
#pragma once

#include <string>

#include "engine/label/FormatText.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace engine {
class Layer;
class Node;
class Ref;
namespace ui {
class ImageView;
}
}  // namespace engine

namespace ModalDialog {

// Sound effects by the role the dialogs play them in.
constexpr int SE_OK = 3;
constexpr int SE_CANCEL = 17;
constexpr int SE_SPEND = 7;

// Black at alpha 40 over the visible size, laid from the dialog's centre, as the dialog's first child.
bool addDim(engine::Layer* dialog);

using TouchHandler = engine::ui::Widget::ccWidgetTouchCallback;

// A touch handler that runs the dialog's member handler.
template <class Dialog>
TouchHandler handlerOf(Dialog* dialog,
                       void (Dialog::*handler)(engine::Ref*, engine::ui::Widget::TouchEventType)) {
    return [dialog, handler](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        (dialog->*handler)(sender, type);
    };
}

// Installs the handler on the layout's button of that name, when there is one.
void setButtonEvent(engine::Node* layout, const std::string& name, TouchHandler handler);

// Gives the layout the visible size, lays it out with aliased sprites and adds it; the dialog then
// swallows every touch and sits centred on the screen.
void attachLayout(engine::Layer* dialog, engine::Node* layout);

// Plays the effect and removes the dialog from its parent.
void close(engine::Node* dialog, int sound);
// Adds the follow-up (when there is one) to the dialog's parent, then removes the dialog.
void replaceWith(engine::Node* dialog, engine::Node* followUp);

// Shows the named frame of the sheet (added to the frame cache) at the picture's own size.
void loadTitleImage(engine::ui::ImageView* image, const std::string& frameName, const std::string& plist);

// The text's own layout string used as the format of the arguments.
template <typename... Args>
void formatOwnText(engine::ui::Text* text, const Args&... args) {
    if (text) text->setString(engine::formatText(text->getString(), args...));
}

}  // namespace ModalDialog
