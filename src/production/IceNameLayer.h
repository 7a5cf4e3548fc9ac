// The naming dialog the ice-making page opens on completing an ice: a random name from the catalogue,
// which the player may replace by a typed one (checked by the server against its forbidden words) or by
// another random one. Confirming saves the ice in steps (the ice in the stock, its flavour and topping
// placements, the used items) and opens the completion dialog. Owns its layout and edit box.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Widget.h"
#include "production/IceSaveSteps.h"
#include "ui/CSNodeReaderBase.h"

class ActivityIndicator;
class IceMakeLayer;
class ReceiveData;

namespace engine::ui {
class Button;
}

// The root of "ice_name.csb"; the dialog binds its widgets itself.
class IceNameLayerNode : public CallbackFreeNode {};

class IceNameLayerNodeReader : public CSNodeReaderBase<IceNameLayerNodeReader, IceNameLayerNode> {};

class IceNameLayer : public engine::Layer, public engine::ui::EditBoxDelegate {
public:
    static constexpr const char* LAYOUT_FILE = "ice_name.csb";
    static constexpr const char* READER_NAME = "IceNameLayerNodeReader";
    static constexpr int NAME_LENGTH_MAX = 10;
    static constexpr std::size_t TYPED_BYTES_MAX = 99;
    static constexpr const char* NG_TITLE = "13_status/13_status_0036.png";
    static constexpr const char* NG_SHEET = "13_status.plist";
    static constexpr int TUTORIAL_NAMING = 30;
    static constexpr int TUTORIAL_NAMED = 31;

    // After the shared placement steps (IceSaveSteps).
    enum Step {
        STEP_CONSUME = 6,
        STEP_DONE = 7,
    };

    static IceNameLayer* createLayer();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // The edit box's text, without commas (they would shift the fields of the save).
    void setName(const std::string& name) override;
    std::string getTypedName() const;
    void setRandomIceName();
    void sendCheckName(const char* name);
    void NGWordProcess();
    void OKWordProcess() {}
    void completeName();
    void enableCompleteButton(bool enable);
    void update(float dt) override;

    void onTouchOk(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchCancel(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchAuto(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void textFieldInputEvent(engine::Ref*, int) {}

    void editBoxReturn(engine::ui::EditBox* editBox) override;
    void editBoxTextChanged(engine::ui::EditBox* editBox, const std::string& text) override;

    engine::ui::EditBox* getEditBox() const { return m_editBox; }
    int getStep() const { return m_step; }
    int getIceId() const { return m_iceId; }
    bool isBusy() const { return m_busy; }

protected:
    IceNameLayer() = default;

private:
    IceMakeLayer* page() const;
    void onCreateReply(ReceiveData* reply);

    engine::Node* m_root = nullptr;
    engine::ui::EditBox* m_editBox = nullptr;
    engine::ui::Button* m_buttonOk = nullptr;
    int m_iceId = 0;
    int m_step = IceSaveSteps::STEP_WAIT_CREATE;
    ActivityIndicator* m_indicator = nullptr;
    bool m_busy = false;
};
