// The mascot: a figure dressed in seven avatar parts, which sells at the register on the shop floor and
// stands on the dress-up, status, store and friend screens. Owns its copy of the worn record; the
// particle holder is a node of its layout.
#pragma once

#include <string>

#include "data/UserData.h"
#include "data/UserIceDataParam.h"
#include "home/CharacterBaseNode.h"

class CharacterNode;

class AvatarNode : public CharacterBaseNode {
public:
    static constexpr const char* LAYOUT_FILE = "avatar.csb";
    static constexpr const char* DRESSUP_PARTICLE = "particle_texture_dreesup.plist";
    static constexpr const char* SOLD_ICE_FILE = "sold_ice_animation.csb";
    // Avatar slots.
    static constexpr int SLOT_ACCESSORY = 1;
    static constexpr int SLOT_HAIR = 2;
    static constexpr int SLOT_GLASSES = 3;
    static constexpr int SLOT_OTHER = 4;
    static constexpr int SLOT_FACE = 5;
    static constexpr int SLOT_TOPS = 6;
    static constexpr int SLOT_BOTTOMS = 7;
    // Part ids whose last four digits reach this wear the second accessory and body pictures.
    static constexpr int SECOND_PICTURE_FROM = 1000;

    // Null when the layout cannot be loaded.
    static AvatarNode* create(const std::string& file);
    // The floor's mascot, which also knows its home screen and manager.
    static AvatarNode* create(const std::string& file, HomeLayer* home, CharacterManager* manager);

    // Whether the part id belongs to the slot (its id / 10000 is the slot's prefix).
    static bool checkItemId(int slot, int id);
    void changeSkin(int slot, int id);
    // Remembers the record and wears its seven parts.
    void changeSkin(const _USER_AVATAR_DATA_PARAM* avatar);
    const _USER_AVATAR_DATA_PARAM& getAvatarData() const { return m_avatar; }
    void showShadow(bool show);

    // "sell", then "cashier", then the sale of the slot to the home's buying customer and "wait". A sale
    // still showing when the next begins is booked first, so that every portion sold is booked once.
    void sellIce(int slot);
    // Hands the sale of the player's showcase slot to the home screen.
    void sellIceProcess(int slot);
    bool isSelling() const { return m_salePending; }
    // "sold_ice_animation.csb" showing the ice's value at the current cleanliness and its experience.
    static engine::Node* createSoldIceNode(const _USER_ICE_DATA_PARAM& ice);

    void playChangeSkinEffect();
    void startWalk();
    void setStartAction(int) {}
    void runCharactorAction(int) {}

    void update(float) override {}
    ~AvatarNode() override;

private:
    void setSaleBuyer(CharacterNode* buyer);
    bool initWithFile(const std::string& file);
    void finishSale();

    _USER_AVATAR_DATA_PARAM m_avatar = {};
    engine::Node* m_particleHolder = nullptr;
    bool m_salePending = false;
    int m_saleSlot = -1;
    // The customer the pending sale is made to; held until the sale is booked.
    CharacterNode* m_saleBuyer = nullptr;
};
