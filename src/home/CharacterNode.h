// A customer: a figure that walks in from the street, queues at the register, buys ices from the
// showcase, eats on a chair and leaves (or walks past the shop). Its state machine runs on the end of
// each walking step and on 0.1 s timers. The bubble above its head is its child.
#pragma once

#include <ctime>
#include <string>

#include "home/CharacterBaseNode.h"

namespace engine {
class Sprite;
}

struct _USER_ICE_DATA_PARAM;

class CharacterNode : public CharacterBaseNode {
public:
    static constexpr int PLAIN_NPC_ID = 1000;
    // States (the action type).
    static constexpr int STATE_WALK_TO_DOOR = 1;
    static constexpr int STATE_WALK_TO_REGISTER = 2;
    static constexpr int STATE_WAIT_FOR_BUY = 3;
    static constexpr int STATE_BUY = 4;
    static constexpr int STATE_WALK_TO_CHAIR = 5;
    static constexpr int STATE_EAT = 6;
    static constexpr int STATE_WALK_TO_EXIT = 7;
    static constexpr int STATE_WALK_OUTSIDE = 8;
    static constexpr float WAIT_INTERVAL = 0.1f;
    static constexpr const char* COMMON_SHEET = "00_common.plist";
    static constexpr const char* HOME_SHEET = "03_home.plist";
    static constexpr const char* THANKS_FRAME = "03_home/03_home_0024.png";

    // Null when the layout cannot be loaded.
    static CharacterNode* create(const std::string& file, MapData* map, HomeLayer* home,
                                 CharacterManager* manager);
    // The flavour type (1-8) of a flavour, 0 without one.
    static int getFlavorType(int flavorId);
    // Whether some flavour of the ice, within the showcase's flavour positions, is of the type.
    static bool hasFlavorType(const _USER_ICE_DATA_PARAM* ice, int type);
    // Adds experience to the player's status, capped at the level table's ceiling.
    static void addIceExp(int exp);

    bool init() override;
    void onExit() override;

    // The customer's own pictures over the plain figure.
    void changeSkin(int id);
    // Mirrored for facings 2 and 3.
    void setBodyScale(float scale) override;
    void changeDir(int dir) override;
    void actionCallback() override;
    // A step by the 2D offset each frame; nothing schedules it.
    void update(float dt) override;

    // 1: a customer who walks in; anything else: a passer-by.
    void setStartAction(int mode);
    void runCharactorAction(int state);
    void setWalkToDoor();
    void setWalkToRegister();
    void setWaitForBuy();
    void setBuyIce();
    void setWalkToChair();
    void setEatIce();
    void setWalkToExit();
    void setWalkToOutsize();
    void updateWaitToRegister(float dt);
    void updateWaitForBuy(float dt);
    void updateWaitForEat(float dt);

    int checkBuyIceNumber() const;
    // A showcase slot with ices left, one with the wanted flavour first; -1 when none.
    int getBuyIceSlot() const;
    bool isSpecificIce(const _USER_ICE_DATA_PARAM* ice) const;
    // The price percent of the slot's ice for this customer.
    int getMulSpecificType(int slot) const;
    // The flavour type the bubble shows for the slot's ice, 0 for none.
    int getSlotIceSpecificID(int slot) const;
    // Null outside the showcase's slots.
    _USER_ICE_DATA_PARAM* getBuyIce(int slot) const;
    bool checkCanBuyIce() const;
    bool checkEatFinish() const;
    void setNeedIce();
    void setDirFromChair();
    int searchEatRoute(const engine::Vec2& start, const engine::Vec2& chair);
    void startWalk();
    // A sale booked by the customer itself; nothing calls it, as the mascot books every sale.
    void sellIceProcess(int slot);

    void setNpcId(int id) { m_npcId = id; }
    int getNpcId() const { return m_npcId; }
    int getStartAction() const { return m_startAction; }
    int getWantType() const { return m_wantType; }
    int getBuyNum() const { return m_buyNum; }
    int getBuySlot() const { return m_buySlot; }
    bool isNoBuy() const { return m_noBuy != 0; }
    engine::Sprite* getBubble() const { return m_bubble; }

private:
    void applyBodyScale();
    // The state's tests at the end of a step.
    void checkStepEnd();
    // Waits while another customer stands on the next tile of the way to the register.
    void stepToRegister();
    bool isNextTileTaken() const;
    // One bubble at a time, above the head.
    void addBubble(const char* sheet, const std::string& frame);
    void removeBubble();

    int m_npcId = PLAIN_NPC_ID;
    engine::Sprite* m_bubble = nullptr;
    int m_buySlot = -1;
    std::time_t m_buyTime = 0;
    std::time_t m_eatStartTime = 0;
    int m_buyNum = 1;
    unsigned char m_noBuy = 0;
    int m_wantType = -1;
};
