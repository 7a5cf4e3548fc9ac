// The check of an ice in the showcase: its name, taste, value and picture, and how many the owned items
// allow. A sold-out ice can be made again in any number: the same ice is created in the stock, its
// placements saved, moved into the same slot and its items consumed, one request after the other. When
// the items do not suffice the dialog sends the player to flavour making or to ice making with the ice
// composed. Owns its ice copy (with its placement arrays) and its stepper.
#pragma once

#include "data/UserIceDataParam.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "production/IceSaveSteps.h"

class ActivityIndicator;
class NumberStepper;
class ReceiveData;

namespace engine {
class Sprite;
namespace ui {
class Button;
class Layout;
class Text;
}  // namespace ui
}  // namespace engine

class IceCheckDialog : public engine::Layer {
public:
    static constexpr const char* LAYOUT_FILE = "ice_make_result_remake.csb";
    static constexpr const char* SHEET = "05_icemake.plist";
    static constexpr const char* REMAKE_TITLE = "05_icemake/05_icemake_0033_poptxt.png";
    static constexpr const char* NOT_ENOUGH_TITLE = "05_icemake/05_icemake_0034_poptxt.png";
    static constexpr float ICE_OFFSET_Y = -60.0f;
    static constexpr float ICE_SCALE = 0.9f;

    // The remake's steps, advanced every frame and by the replies.
    // After the shared placement steps (IceSaveSteps).
    enum Step {
        STEP_MOVE = 6,
        STEP_WAIT_MOVE = 7,
        STEP_CONSUME = 8,
        STEP_DONE = 9,
    };

    static IceCheckDialog* create();
    static IceCheckDialog* createLayer() { return create(); }
    bool init() override;
    ~IceCheckDialog() override;

    void setIceInfo(int slot);
    // Negative values are ignored.
    void setIceNum(int count);
    bool checkEnoughItem(int slot, int count) const;
    // How many ices the owned flavours allow, within the batch cap.
    static int checkFlavorNum(const _USER_ICE_DATA_PARAM* ice);

    void textNumberClickEvent(engine::Ref* sender);
    void buttonMakeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonCloseEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void createRemakeDialog();
    void createNotEnoughDialog();
    void copyIceParam(int slot);
    // The remake without the steps: everything at once behind one overlay.
    void saveIceOtherData(int id, _USER_ICE_DATA_PARAM* ice);
    void update(float dt) override;

    int getStep() const { return m_step; }
    int getIceNum() const { return m_iceNum; }
    int getNewIceId() const { return m_newIceId; }
    NumberStepper* getStepper() const { return m_stepper; }

protected:
    IceCheckDialog() = default;

private:
    void onCreateReply(ReceiveData* reply);

    engine::Node* m_root = nullptr;
    engine::ui::Text* m_textIceName = nullptr;
    engine::ui::Text* m_textTaste = nullptr;
    engine::ui::Text* m_textValue = nullptr;
    engine::ui::Text* m_textNumber = nullptr;
    engine::ui::Text* m_textNumberInput = nullptr;
    engine::ui::Text* m_textRecipe = nullptr;
    engine::ui::Button* m_buttonRemake = nullptr;
    engine::ui::Button* m_buttonClose = nullptr;
    engine::ui::Layout* m_panelIce = nullptr;
    engine::Node* m_spriteSale = nullptr;
    engine::Node* m_spriteSoldout = nullptr;
    engine::Node* m_spriteMakeNumber = nullptr;
    NumberStepper* m_stepper = nullptr;
    int m_slot = 0;
    int m_iceNum = 0;
    _USER_ICE_DATA_PARAM m_ice{};
    int m_newIceId = 0;
    int m_step = IceSaveSteps::STEP_WAIT_CREATE;
    ActivityIndicator* m_indicator = nullptr;
};
