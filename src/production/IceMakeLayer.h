// The ice-making screen, the production screen's second page: the item strip offers the owned cups,
// flavours and toppings, which the player drags into the work panel, where the ice is drawn as it will
// look; placed pieces can be lifted again, moved, turned with a handle or dragged off to remove them. The
// screen keeps the composition in one ice record, shows the free places, the taste and the value, counts
// how many ices the owned items allow and leads on to naming. Owns its layout, the strip, the composition
// and its placement arrays; the flow owns the page.
#pragma once

#include <string>

#include "data/UserIceDataParam.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Widget.h"
#include "production/IceFlowLayer.h"
#include "ui/CSNodeReaderBase.h"
#include "ui/PaidActionTargets.h"

struct _USER_ITEM_DATA_PARAM;
class ItemSelectHeaderLayer;
class NumberStepper;

namespace engine {
class Sprite;
class Touch;
namespace ui {
class Button;
class Layout;
class Text;
}  // namespace ui
}  // namespace engine

// The root of "ice_make.csb"; its widgets are bound by the page, so it hands out no callbacks.
class IceMakeLayerNode : public CallbackFreeNode {};

class IceMakeLayerNodeReader : public CSNodeReaderBase<IceMakeLayerNodeReader, IceMakeLayerNode> {};

class IceMakeLayer : public engine::Layer, public engine::ui::EditBoxDelegate, public IceMakeTarget {
public:
    static constexpr const char* LAYOUT_FILE = "ice_make.csb";
    static constexpr const char* READER_NAME = "IceMakeLayerNodeReader";
    static constexpr const char* SHEET = "05_icemake.plist";
    static constexpr const char* FULL_TITLE_FRAME = "05_icemake/05_icemake_0029.png";
    static constexpr const char* ROTATION_HANDLE_FRAME = "05_icemake/05_icemake_btn_rotation.png";
    static constexpr const char* ROTATION_CENTER_FRAME = "05_icemake/05_icemake_rotation_center.png";
    static constexpr const char* ADD_SLOT_OK_TEXTURE = "button/button_0008.png";
    // The handle sits this far from the piece's centre, turned with the piece.
    static constexpr float ROTATION_HANDLE_OFFSET = -128.0f;
    static constexpr float ROTATION_HANDLE_SCALE = 1.5f;
    static constexpr const char* ROTATION_HANDLE_NAME = "Sprite_rotation";
    static constexpr int ROTATION_HANDLE_Z = 100;
    static constexpr int FLAVOR_Z = 30;

    // First-run tutorial steps of this screen.
    static constexpr int TUTORIAL_ENTER = 23;
    static constexpr int TUTORIAL_CUP_SET = 24;
    static constexpr int TUTORIAL_FLAVOR = 25;
    static constexpr int TUTORIAL_FLAVOR_SET = 26;
    static constexpr int TUTORIAL_TURNED = 27;
    static constexpr int TUTORIAL_TOPPING = 28;
    static constexpr int TUTORIAL_TOPPING_SET = 29;

    // Null on failure.
    static IceMakeLayer* createLayer();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    ~IceMakeLayer() override;

    void setFlowLayer(IceFlowLayer* flow) { m_flowLayer = flow; }
    IceFlowLayer* getFlowLayer() override { return m_flowLayer; }

    // --- The composition.
    _USER_ICE_DATA_PARAM* getIceParam() { return &m_ice; }
    // A deep copy; the working flag is not copied.
    void setIceParam(_USER_ICE_DATA_PARAM* ice);
    // Copies the player's showcase slot in (all but its id); nothing when the slot has no record.
    void getIceData(int slot);
    // The showcase ice of that slot to make again; the panel is redrawn when the page enters.
    void initSaleIce(int slot, int unused);
    void clearSaleIce();

    // A drop inside the work panel, at a point of the panel's space.
    void setIceItem(_USER_ITEM_DATA_PARAM* item, engine::Vec2 position, float rotation);
    void setIcecup(int id, engine::Vec2 position);
    void setIceFlavor(int id, engine::Vec2 position, float rotation);
    void setIceTopping(int id, int subCategory, engine::Vec2 position, float rotation);
    // Lifts the placed piece under the touch out of the composition: its owned item record (null when
    // nothing was taken or the player does not own it) and its rotation.
    _USER_ITEM_DATA_PARAM* checkDragItem(engine::Touch* touch, float* rotation);

    // Taste, value and experience from the catalogues, shown in the texts.
    void calcParam();
    static void calcParam(_USER_ICE_DATA_PARAM* ice);
    // How many ices the owned items allow; sets the available flags of the cup and every place.
    int checkIceNum();
    static int checkIceNum(_USER_ICE_DATA_PARAM* ice);
    void setIceNum(int count);
    void setIceNumWithCalc();
    // Whether the ice can be completed; the complete and clear buttons and the number follow.
    bool checkCanMakeIce();
    void showTypeNumber();
    void redrawIce();

    void setFlavorSlotNum(int count) override;
    void setToppingSlotNum(int count) override;
    int getFlavorSlotNum() const { return m_flavorSlotNum; }
    int getToppingSlotNum() const { return m_toppingSlotNum; }

    void setIceStockId(int id) { m_iceStockId = id; }
    int getIceStockId() const { return m_iceStockId; }

    // --- Saving the made ice.
    void saveIceData();
    void detectIceId(int id);
    void saveIceOtherData(int id);
    // Uses up the cup, flavours and toppings of a made ice and reports each change.
    static void saveIceOtherData(int id, _USER_ICE_DATA_PARAM* ice);
    void checkButtonStatus() {}

    void refreshItemSelect();
    void disableSeletedItemBuyButton();
    void enableTabControl(bool enable);

    // --- The rotation handle of the piece last placed.
    void addRotationIcon(engine::Node* piece);
    void removeRotationIcon();
    // Where the handle of a piece at `centre` turned by `degrees` (clockwise) sits.
    static engine::Vec2 rotationHandleAt(const engine::Vec2& centre, float degrees);
    engine::Sprite* getRotationIcon() const { return m_rotationIcon; }
    engine::Sprite* getRotationCenterIcon() const { return m_rotationCenterIcon; }

    // --- Buttons and texts.
    void onTouchCompelete(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonFlavorMakeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonIceSellEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchHome(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonIncreaseNumEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonClearEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void textNumberClickEvent(engine::Ref* sender);
    void resetNumberInputStatus() override;
    void changeIncreaseButtonStatus();
    void checkIceSellButton();
    void showIncreaseButton(bool show);
    void setCompleteButtonStatus(bool enabled);

    void editBoxEditingDidBegin(engine::ui::EditBox*) override {}
    void editBoxEditingDidEnd(engine::ui::EditBox*) override {}
    void editBoxTextChanged(engine::ui::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::ui::EditBox* box) override;

    // (0, 0) into `out` and `out` itself when the world point lies in the work panel, else null.
    engine::Vec2* calcTouchLocation(engine::Vec2 point, engine::Vec2* out) const;
    float calcTouchAngle(engine::Vec2 point) const;

    engine::ui::Layout* getWorkPanel() const { return m_panelIceMake; }
    ItemSelectHeaderLayer* getSelectHeader() const { return m_header; }
    NumberStepper* getStepper() const { return m_stepper; }

protected:
    IceMakeLayer() = default;

private:
    // Makes room for a dropped flavour or topping after the filled places, which close up in order: the
    // index it goes to, -1 when every place in use is taken.
    template <class Place>
    int placePiece(Place* places, int inUse, int Place::*id, const char* name);
    void showPlacesFull(bool flavor);
    void enablePieceLists();
    void checkTutorial();
    void moveTutorialPointer(engine::Node* piece);
    void allocPlacements();
    float cupOffset() const;

    IceFlowLayer* m_flowLayer = nullptr;
    engine::Node* m_root = nullptr;
    engine::ui::Layout* m_panelItem = nullptr;
    engine::ui::Layout* m_panelIceMake = nullptr;
    engine::ui::Text* m_textType = nullptr;
    engine::ui::Text* m_textCount = nullptr;
    engine::ui::Text* m_textTaste = nullptr;
    engine::ui::Text* m_textValue = nullptr;
    engine::ui::Text* m_textNumber = nullptr;
    engine::ui::Button* m_buttonComplete = nullptr;
    engine::ui::Button* m_buttonClear = nullptr;
    engine::ui::Button* m_buttonRight = nullptr;
    engine::ui::Button* m_buttonIncrease = nullptr;
    engine::ui::Button* m_buttonIncreaseFree = nullptr;
    ItemSelectHeaderLayer* m_header = nullptr;
    NumberStepper* m_stepper = nullptr;
    engine::Sprite* m_rotationIcon = nullptr;
    engine::Sprite* m_rotationCenterIcon = nullptr;

    _USER_ICE_DATA_PARAM m_ice = {};
    int m_flavorSlotNum = 0;
    int m_flavorSlotNumMax = 0;
    int m_toppingSlotNum = 0;
    int m_toppingSlotNumMax = 0;
    int m_iceStockId = 0;
};
