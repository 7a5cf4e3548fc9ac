// The shop floor's cast: when customers come (by the shop's popularity), the list of customers in the
// shop and what they ask of each other (the queue, the chairs), the mascot at the register and the
// brand character. Owned by the shop-floor view. It retains the listed customers, the mascot and the
// brand character; the floor layout owns their places on the floor.
#pragma once

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vector.h"

namespace engine {
class Layer;
}

class AvatarNode;
class CharacterNode;
class HomeLayer;
class MapData;
class SpecialCharacterNode;
class UserIceDataBase;
struct _USER_AVATAR_DATA_PARAM;

class CharacterManager {
public:
    // Modes of the customer tick.
    static constexpr int MODE_CUSTOMER = 1;
    static constexpr int MODE_PASSER_BY = 2;
    // A customer NPC that never walks in.
    static constexpr int EXCLUDED_CUSTOMER = 1010;
    // More customers than this walking in, queueing or buying send the next one past the shop.
    static constexpr int CUSTOMERS_BUYING_MAX = 2;

    CharacterManager() = default;
    // Its customers leave the floor with it.
    ~CharacterManager();
    CharacterManager(const CharacterManager&) = delete;
    CharacterManager& operator=(const CharacterManager&) = delete;

    // The 1 s tick: may make a customer, whom the caller adds to the floor. `layer` is the floor's view
    // (the home screen at home, null in a friend's shop). No customer while there is no map.
    CharacterNode* updateRequest(int mode, MapData* map, engine::Layer* layer);
    CharacterNode* requestCostomer(int mode, MapData* map, engine::Layer* layer);
    // Ticks between two customers, from the shop's popularity.
    int calcCustomerRequestSecond() const;
    // The avatar and decoration points at the current cleanliness, with the popularity boost.
    static int getPopularity();
    // The showcase the customers buy from: the visited friend's during a visit, else the player's.
    static UserIceDataBase* getShowcase();

    // Customers walking in, queueing or waiting to buy (states 1-3; stored); also buying (1-4).
    int checkWaiting();
    int checkBuyIceWaiting() const;
    int checkCustomerInLocation(const engine::Vec2& tile) const;

    void incEatingNumber() { ++m_eatingNum; }
    void decEatingNumber() { --m_eatingNum; }
    int getEatingNumber() const { return m_eatingNum; }
    bool checkCanEat() const;
    // The chairs nobody sits on or walks to (stored), and one of them at random; (0, 0) when none.
    int checkFreeEatPoint();
    engine::Vec2 getFreeEatPoint();
    // For the route search under way.
    void addChairToBlockSearch(const engine::Vec2& tile) const;
    void addEatingToBlockSearch() const;

    // Off the list; the customer stays on the floor.
    void removeCustomerFromManager(CharacterNode* customer);
    void cleanCustomerFromManager();
    // Off the floor and off the list.
    void removeAllCustomer();
    const engine::Vector<CharacterNode*>& getCustomers() const { return m_customers; }
    int getTickCount() const { return m_tick; }

    void updateStatus(int flag) { m_canBuy = static_cast<unsigned char>(flag); }
    bool isCanBuy() const { return m_canBuy != 0; }
    void resetCanBuy() { m_canBuy = 0; }

    // The mascot on its map tile, dressed in `avatar`; the caller adds it to the floor of that size.
    AvatarNode* requestAvatar(MapData* map, const _USER_AVATAR_DATA_PARAM* avatar,
                              const engine::Size& floorSize, engine::Layer* layer);
    void setAvatar(AvatarNode* avatar);
    AvatarNode* getAvatar() const { return m_avatar; }
    void avatarSellIce(int slot);
    void setAvatarSkin();

    // The caller adds it to the floor, gives it its animation values and places it.
    SpecialCharacterNode* requestSpecialCharacter(int id, int moveFlag, MapData* map, engine::Layer* layer);
    void setSpecialCharacter(SpecialCharacterNode* character);
    SpecialCharacterNode* getSpecialCharacter() const { return m_specialCharacter; }

    void pause();
    void resume();

private:
    // Listed customers sitting on the chair (not those leaving it) or walking to it.
    int countChairTakers(const engine::Vec2& chair) const;

    MapData* m_map = nullptr;
    int m_tick = 0;
    int m_waitingNum = 0;
    int m_eatingNum = 0;
    int m_freeEatNum = 0;
    engine::Vector<CharacterNode*> m_customers;
    HomeLayer* m_home = nullptr;
    unsigned char m_canBuy = 0;
    AvatarNode* m_avatar = nullptr;
    SpecialCharacterNode* m_specialCharacter = nullptr;
};
