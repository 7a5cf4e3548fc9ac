// One of the showcase's eight slot tiles: an ice on sale with its price and portions, a sold-out ice,
// an empty slot, the next slot to buy or a locked one; a friend's showcase shows its ices in the same
// tiles without touch. A tap on the tile hands its kind to the showcase screen.
#pragma once

#include "engine/base/Rect.h"
#include "production/IceStockAdapter.h"

class ShowCaseLayer;

enum SHOWCASE_SLOT {
    SHOWCASE_EMPTY = 1,
    SHOWCASE_ON_SALE = 2,
    SHOWCASE_SOLD_OUT = 3,
    SHOWCASE_UNLOCKABLE = 4,
    SHOWCASE_LOCKED = 5,
    SHOWCASE_FRIEND_EMPTY = 6,
    SHOWCASE_FRIEND_ON_SALE = 7,
};

class ShowCaseIceSlot : public IceStockAdapter {
public:
    static constexpr float SLOT_ICE_SCALE = 0.3f;
    static constexpr float PROBE_HEIGHT = 120.0f;
    static constexpr const char* NUMBER_TIMELINE = "show_case_number.csb";
    static constexpr const char* GOOD_PARTICLE = "particle_texture_dreesup.plist";

    static ShowCaseIceSlot* create();
    bool init() override;

    // Stores the three and dresses the tile for kinds 1..7; another kind is only stored.
    void initSlot(_USER_ICE_DATA_PARAM* ice, int slot, int kind);
    // Empty (kind 1, emptying the record), on sale (kind 2) or unlockable (kind 4); nothing otherwise.
    void changeSlotType(_USER_ICE_DATA_PARAM* ice, int slot, int kind);

    void setType(int kind) { m_kind = kind; }
    int getType() const { return m_kind; }
    int getSlot() const { return m_slot; }
    void setShowCaseLayer(ShowCaseLayer* layer) { m_showCase = layer; }
    ShowCaseLayer* getShowCaseLayer() const { return m_showCase; }
    _USER_ICE_DATA_PARAM* getIceParam() const { return m_slotIce; }
    // The touch area in the tile's own space.
    engine::Rect getSlotArea() const;
    void playEffect();
    void onSelectedEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    ShowCaseIceSlot() = default;

private:
    void initEmptySlot();
    void initSellSlot();
    void initSoldoutSlot();
    void initCanUnlockSlot();
    void initLockedSlot();
    void initEmptyFriendSlot();
    void initSellFriendSlot();
    // The price, the ice and, for a slot with portions left, the count node.
    void dressIce(bool friendIce, bool withCount);
    void clearIce();
    void setTouch(bool on);
    void blink(bool on);

    ShowCaseLayer* m_showCase = nullptr;
    int m_kind = 0;
    int m_slot = 0;
    _USER_ICE_DATA_PARAM* m_slotIce = nullptr;
};
