// The completion dialog after an ice is named and saved: the finished ice with its name, count, taste
// and value. The player may take a picture of the dialog, post it through the social-share plug-in and
// goes on to the showcase. Owns its layout and the picture file, which leaves with the dialog.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Button;
class Layout;
class Text;
}  // namespace engine::ui

class IceCompleteDialog : public engine::Layer {
public:
    static constexpr const char* LAYOUT_FILE = "ice_make_result.csb";
    static constexpr const char* CAPTURE_FORMAT = "pelvoro%ld.png";
    static constexpr float CAPTURE_DELAY = 0.1f;
    static constexpr float ICE_OFFSET_Y = -60.0f;
    static constexpr int SHARE_SERVICE = 0;
    static constexpr const char* SHARE_SHEET = "05_icemake_2.plist";
    static constexpr const char* SHARE_DONE_TITLE = "05_icemake_2/05_icemake_txt_success.png";
    static constexpr const char* SHARE_FAILED_TITLE = "05_icemake_2/05_icemake_txt_failure.png";
    static constexpr int TUTORIAL_COMPLETE = 31;

    static IceCompleteDialog* createLayer();
    bool init() override;
    ~IceCompleteDialog() override;

    // The stocked ice of that id; nothing for an id the stock lacks.
    void setIceInfo(int id);

    void buttonOkEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonCameraEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonTwitterEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void capture(float dt);
    void afterCapture(bool succeeded, const std::string& path);
    void changeStatusShowCase();

    const std::string& getCaptureName() const { return m_captureName; }

protected:
    IceCompleteDialog() = default;

private:
    void removeCapture();
    void shareAnswered(int result);

    engine::Node* m_root = nullptr;
    engine::ui::Button* m_buttonOk = nullptr;
    engine::ui::Button* m_buttonCamera = nullptr;
    engine::ui::Button* m_buttonTwitter = nullptr;
    engine::ui::Button* m_buttonBack = nullptr;
    engine::ui::Text* m_textIceName = nullptr;
    engine::ui::Text* m_textTaste = nullptr;
    engine::ui::Text* m_textValue = nullptr;
    engine::ui::Text* m_textNumber = nullptr;
    engine::ui::Layout* m_panelIce = nullptr;
    std::string m_captureName;
};
