// One flavour tank of the tank screen: the slot it shows in one of six states, the countdown of a batch
// in the making (from absolute times, every frame), its stir and finish-now marks, and the tap that
// leads on by state. The tray panel and the cover belong to the screen's layout; the slot record to
// UserFlavorData; the tank owns its own layout.
#pragma once

#include "engine/base/Size.h"
#include "engine/ui/Layout.h"

struct _USER_FLAVOR_DATA_PARAM;
class FlavorMakeLayer;

namespace engine {
class Sprite;
namespace ui {
class Text;
}
}  // namespace engine

enum TANK_STATE {
    TANK_EMPTY = 0,
    TANK_CREATING = 1,
    TANK_COMPLETE = 2,
    TANK_UNLOCKABLE = 3,
    TANK_LOCKED = 4,
    TANK_BEYOND_MAX = 5,
};

class FlavorMakeTank : public engine::ui::Layout {
public:
    static constexpr const char* LAYOUT_FILE = "flavor_item.csb";
    static constexpr int DEFAULT_STIR_COOLDOWN = 180;
    // Finishing now is offered only while more than this many seconds remain.
    static constexpr int NOW_COMPLETE_MIN_SECONDS = 10;
    // Below this many seconds left a tap outside the tutorial does nothing; the tutorial's batch never
    // shows less.
    static constexpr int TAP_MIN_SECONDS = 11;

    static FlavorMakeTank* create();
    bool init() override;
    void onEnter() override;

    // Chooses the state from the slot record (null for a slot not unlocked) and the index.
    void initFlavorSlot(_USER_FLAVOR_DATA_PARAM* record, int index, const engine::Size& panelSize);
    void changeSlotType(int kind);
    void update(float dt) override;
    void onSelectedEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // Shows the time left; true when the batch is finished.
    bool checkShowCreatingCounter();
    // Whether the stir game may be played now; also kept in the record's stir flag.
    bool checkCanTimeSave();
    bool checkCanUseTicket();
    // The tray's touch.
    void setClickEnabled(bool enabled);

    void setFlavorMakeLayer(FlavorMakeLayer* screen) { m_screen = screen; }
    FlavorMakeLayer* getFlavorMakeLayer() const { return m_screen; }
    void setTrayPanel(engine::ui::Layout* panel) { m_tray = panel; }
    engine::ui::Layout* getTrayPanel() const { return m_tray; }
    void setCoverSprite(engine::Sprite* cover) { m_cover = cover; }
    engine::Sprite* getCoverSprite() const { return m_cover; }
    void setFlavorParam(_USER_FLAVOR_DATA_PARAM* record) { m_record = record; }
    _USER_FLAVOR_DATA_PARAM* getFlavorParam() const { return m_record; }
    int getState() const { return m_state; }
    void setSlotNo(int index) { m_slotNo = index; }
    int getSlotNo() const { return m_slotNo; }
    int getStirCooldown() const { return m_stirCooldown; }
    bool isUpdateScheduled() const { return m_updateScheduled; }

protected:
    FlavorMakeTank() = default;

private:
    void initEmptySlot();
    void initCreatingSlot();
    void initCompleteSlot();
    void initCanUnlockSlot();
    // Locked and beyond the maximum look alike.
    void initLockedSlot();
    // Seconds left, the stir game's savings taken off.
    long remainingSeconds() const;
    void setTrayTouchable(bool touchable);
    void showCover(bool shown);
    // The flavour's picture, alone in the tray.
    void showFlavor();
    void hideMarks();

    FlavorMakeLayer* m_screen = nullptr;
    int m_state = TANK_EMPTY;
    int m_slotNo = 0;
    _USER_FLAVOR_DATA_PARAM* m_record = nullptr;
    engine::ui::Layout* m_tray = nullptr;
    engine::Sprite* m_cover = nullptr;
    engine::Node* m_root = nullptr;
    engine::ui::Text* m_textMessage = nullptr;
    engine::Sprite* m_spriteStir = nullptr;
    engine::Sprite* m_spriteTicket = nullptr;
    engine::Sprite* m_spriteTankBase = nullptr;
    engine::Sprite* m_spriteAddTank = nullptr;
    engine::Sprite* m_spriteComplete = nullptr;
    int m_stirCooldown = DEFAULT_STIR_COOLDOWN;
    bool m_stirAllowed = false;
    bool m_completeNowAllowed = false;
    bool m_updateScheduled = false;
};
