/*
 * Spawns customers at an interval that shrinks as popularity grows, lists those who matter to the
 * queue and the chairs, and builds the mascot and the special character. updateRequest counts
 * ticks; when enough have passed, requestCostomer builds a customer, lists it and starts it
 * towards the door or past the shop. From then on the customer drives itself and calls back here
 * to ask about tiles and chairs and to keep the eating count. The queries read each listed
 * customer's state number and tile, so they depend on the order of those states.
 */
#include "home/CharacterManager.h"

#include <cstdlib>
#include <vector>

#include "data/FriendIceData.h"
#include "data/NPCMasterData.h"
#include "data/SettingParamData.h"
#include "data/SlotNumLevelMasterData.h"
#include "data/UserCleaningData.h"
#include "data/UserData.h"
#include "data/UserIceData.h"
#include "data/UserItemData.h"
#include "engine/scene/Layer.h"
#include "home/AStar.h"
#include "home/AvatarNode.h"
#include "home/CharacterNode.h"
#include "home/HomeLayer.h"
#include "home/MapData.h"
#include "home/SpecialCharacterNode.h"
#include "manager/GameManager.h"

namespace {

constexpr const char* CUSTOMER_FILE = "Customers.csb";
constexpr const char* CUSTOMER_BACK_FILE = "Customers_b.csb";
constexpr float PERCENT = 100.0f;
// Tutorial steps before which every customer walks past, and the step at which one walks past while a
// screen is open over the home.
constexpr int TUTORIAL_PASSERS_BY_LAST = 34;
constexpr int TUTORIAL_PASSERS_BY_OVERLAY = 35;
constexpr float AVATAR_SCALE = 0.5f;
constexpr int AVATAR_PRIORITY_STEP = 5;
constexpr int AVATAR_PRIORITY_ADD = 15;

struct Figure {
    int id;
    float bodyScale;
    float speed;
    float stepDuration;
    float moveFactor;
};

constexpr Figure PLAIN_FIGURE = {CharacterNode::PLAIN_NPC_ID, 0.5f, 0.8f, 1.0f, 1.0f};

// Gives null both for a null layer and for a layer that is not a HomeLayer, so whatever uses the
// result must treat the home as optional.
HomeLayer* homeOf(engine::Layer* layer) {
    return dynamic_cast<HomeLayer*>(layer);
}

// A random customer NPC other than the excluded one; the plain figure when there is none.
Figure pickFigure() {
    const NPCMasterData* npcs = NPCMasterData::getInstance();
    const int count = npcs->getCusomerNum();
    bool drawable = false;
    // This scan proves that some record can be accepted before the random draw starts. Without it,
    // a table holding only the excluded NPC would keep the loop below running for ever, and a
    // count of 0 would reach the modulo.
    for (int i = 0; i < count && !drawable; ++i) {
        const _NPC_MASTER_DATA_PARAM* npc = npcs->getDataFromCustomerIndex(i);
        drawable = npc && npc->NPC_ID != CharacterManager::EXCLUDED_CUSTOMER;
    }
    if (!drawable) return PLAIN_FIGURE;
    const _NPC_MASTER_DATA_PARAM* npc = nullptr;
    do {
        npc = npcs->getDataFromCustomerIndex(static_cast<int>(lrand48() % count));
    } while (npc && npc->NPC_ID == CharacterManager::EXCLUDED_CUSTOMER);
    // A draw can still land on a null record, which ends the loop and gives the plain figure.
    if (!npc) return PLAIN_FIGURE;
    return {npc->NPC_ID, npc->BODY_SCALE, npc->ANIMATION_SPEED, npc->STEP_DURATION, npc->MOVE_FACTOR};
}

// With a null home the overlay step does not count, because there is no screen whose position
// could be asked.
bool isTutorialPasserBy(HomeLayer* home) {
    GameManager* manager = GameManager::getInstance();
    if (!manager->isTutorial()) return false;
    const int step = manager->getTutorialStep();
    return step <= TUTORIAL_PASSERS_BY_LAST ||
           (step == TUTORIAL_PASSERS_BY_OVERLAY && home && !home->isOnTop());
}

}  // namespace

CharacterManager::~CharacterManager() {
    removeAllCustomer();
    setAvatar(nullptr);
    setSpecialCharacter(nullptr);
}

UserIceDataBase* CharacterManager::getShowcase() {
    if (GameManager::getInstance()->isBackupRID()) return FriendIceData::getInstance();
    return UserIceData::getInstance();
}

int CharacterManager::getPopularity() {
    const UserItemData* items = UserItemData::getInstance();
    int popularity = UserCleaningData::getInstance()->getPopularity(
        items->getAvatarPoint() + items->getDecoPoint(), CLEANING_PERCENT_CURRENT);
    // The boost is applied as a plain factor and the cast drops the fraction: 81 with a factor of
    // 1.5 gives 121.
    if (GameManager::getInstance()->isDoublePopularity())
        popularity = static_cast<int>(float(popularity) *
                                      SlotNumLevelMasterData::getInstance()->getPopularityIncreasePercent());
    return popularity;
}

// Popularity takes its percentage off the base, and 0.5 rounds the result: a base of 30 at
// popularity 40 gives 30 - 12 = 18 ticks. At 100 or more the formula reaches 0 or less, so the
// floor of 1 keeps the interval positive.
int CharacterManager::calcCustomerRequestSecond() const {
    const double base = SettingParamData::getValue(SETTING_CUSTOMER_ARRIVAL_BASE);
    const int interval = static_cast<int>(base - base * getPopularity() / PERCENT + 0.5);
    return interval < 1 ? 1 : interval;
}

CharacterNode* CharacterManager::updateRequest(int mode, MapData* map, engine::Layer* layer) {
    // Until the shop's map has arrived there is no floor to walk on.
    if (!map) return nullptr;
    // Kept for the chair and eating queries, which are given no map of their own. Until the first
    // tick with a map, checkCanEat is false and no chair is free.
    m_map = map;
    m_home = homeOf(layer);
    ++m_tick;
    // The comparison is strict, so an interval of 18 brings the customer on tick 19. The count
    // restarts only when a customer was really made; a failed creation is tried again on the next
    // tick.
    if (m_tick > calcCustomerRequestSecond()) {
        CharacterNode* customer = requestCostomer(mode, map, layer);
        if (customer) m_tick = 0;
        return customer;
    }
    // Static, so the early tutorial customer comes at most once per run of the program, whichever
    // manager asks. The flag is set before the request, and m_tick runs on: with a setting of 5
    // and an interval of 18, one customer is requested on tick 6 and the regular one still on tick
    // 19.
    static bool s_tutorialCustomerDone = false;
    if (!s_tutorialCustomerDone && GameManager::getInstance()->isTutorial() &&
        SettingParamData::hasData(SETTING_TUTORIAL_CUSTOMER_TICKS) &&
        m_tick > SettingParamData::getValue(SETTING_TUTORIAL_CUSTOMER_TICKS)) {
        s_tutorialCustomerDone = true;
        return requestCostomer(mode, map, layer);
    }
    return nullptr;
}

CharacterNode* CharacterManager::requestCostomer(int mode, MapData* map, engine::Layer* layer) {
    if (!map) return nullptr;
    HomeLayer* home = homeOf(layer);
    const Figure figure = pickFigure();
    CharacterNode* customer = CharacterNode::create(CUSTOMER_FILE, map, home, this);
    if (!customer) return nullptr;
    customer->setNpcId(figure.id);
    // The scale has to be set before setStartAction, which may add a bubble whose height is worked
    // out from it.
    customer->setBodyScale(figure.bodyScale);
    customer->setAnimationInfo(figure.speed, figure.stepDuration, figure.moveFactor);
    customer->insertAnimation(CUSTOMER_BACK_FILE, CharacterBaseNode::DIR_BACK_LEFT);
    if (figure.id != CharacterNode::PLAIN_NPC_ID) customer->changeSkin(figure.id);
    // Only front right and back left have layouts of their own. The other two directions borrow
    // them, and CharacterNode::applyBodyScale mirrors them with a negative x scale.
    customer->copyAnimation(CharacterBaseNode::DIR_FRONT_LEFT, CharacterBaseNode::DIR_FRONT_RIGHT);
    customer->copyAnimation(CharacterBaseNode::DIR_BACK_RIGHT, CharacterBaseNode::DIR_BACK_LEFT);

    // Listed before setStartAction, because a passer-by takes itself off the list inside that
    // call. Added afterwards, it would stay listed and go on blocking tiles.
    m_customers.pushBack(customer);

    const int buying = checkBuyIceWaiting();
    // Each customer counted here is reckoned as one ice. With 2 buying and 2 ices in stock, the
    // next one walks past, since nothing would be left for it; with 3 buying it walks past
    // whatever the stock.
    if (buying > CUSTOMERS_BUYING_MAX || getShowcase()->getTotalIceNumber() <= buying ||
        isTutorialPasserBy(home))
        mode = MODE_PASSER_BY;
    customer->setStartAction(mode);
    return customer;
}

// The range test works because the states are numbered in the order a customer goes through them.
// A state inserted between these two would be counted as well.
int CharacterManager::checkWaiting() {
    int waiting = 0;
    for (const CharacterNode* customer : m_customers) {
        const int state = customer->getActionType();
        if (state >= CharacterNode::STATE_WALK_TO_DOOR && state <= CharacterNode::STATE_WAIT_FOR_BUY)
            ++waiting;
    }
    m_waitingNum = waiting;
    return waiting;
}

int CharacterManager::checkBuyIceWaiting() const {
    int buying = 0;
    for (const CharacterNode* customer : m_customers) {
        const int state = customer->getActionType();
        if (state >= CharacterNode::STATE_WALK_TO_DOOR && state <= CharacterNode::STATE_BUY) ++buying;
    }
    return buying;
}

// Looks at current tiles only, so a tile that someone is heading for still counts as free. The
// asking customer may be listed too and would find itself if it asked about its own tile.
int CharacterManager::checkCustomerInLocation(const engine::Vec2& tile) const {
    for (const CharacterNode* customer : m_customers) {
        if (customer->getNowLocation() == tile) return 1;
    }
    return 0;
}

// The count covers a customer from setting off for a chair until setting off for the exit. With 4
// eat points and 4 such customers this is false, and updateWaitForBuy holds the others at the
// register.
bool CharacterManager::checkCanEat() const {
    return m_map && m_eatingNum < m_map->getEatPointNumber();
}

// A customer starting for the exit gives up its chair at once, although it is still on that tile.
int CharacterManager::countChairTakers(const engine::Vec2& chair) const {
    int takers = 0;
    for (const CharacterNode* customer : m_customers) {
        const int state = customer->getActionType();
        if (state != CharacterNode::STATE_WALK_TO_EXIT && customer->getNowLocation() == chair) ++takers;
        if (state == CharacterNode::STATE_WALK_TO_CHAIR && customer->getEndLocation() == chair) ++takers;
    }
    return takers;
}

int CharacterManager::checkFreeEatPoint() {
    int free = 0;
    if (m_map) {
        free = static_cast<int>(m_map->getEatPoints().size());
        for (const engine::Vec2& chair : m_map->getEatPoints())
            free -= countChairTakers(chair);
    }
    m_freeEatNum = free;
    return free;
}

engine::Vec2 CharacterManager::getFreeEatPoint() {
    const int free = checkFreeEatPoint();
    if (free <= 0) return engine::Vec2::ZERO;
    // The count of free chairs never exceeds the number of chairs without a taker, so k counts
    // down to one of them. With 3 free chairs and k = 1, the first free one is skipped and the
    // second returned.
    int k = static_cast<int>(lrand48() % free);
    for (const engine::Vec2& chair : m_map->getEatPoints()) {
        if (countChairTakers(chair) > 0) continue;
        if (k-- == 0) return chair;
    }
    return engine::Vec2::ZERO;
}

// Keeps a route from leading across other chairs; only the destination stays open. searchEatRoute
// calls it between the search's init and the search itself.
void CharacterManager::addChairToBlockSearch(const engine::Vec2& tile) const {
    if (!m_map) return;
    for (const engine::Vec2& chair : m_map->getEatPoints()) {
        if (chair != tile) AStar::getInstance()->setBlockLoc(chair);
    }
}

void CharacterManager::addEatingToBlockSearch() const {
    if (!m_map) return;
    for (const engine::Vec2& chair : m_map->getEatPoints()) {
        for (const CharacterNode* customer : m_customers) {
            if (customer->getActionType() != CharacterNode::STATE_WALK_TO_EXIT &&
                customer->getNowLocation() == chair)
                AStar::getInstance()->setBlockLoc(chair);
        }
    }
}

void CharacterManager::removeCustomerFromManager(CharacterNode* customer) {
    m_customers.eraseObject(customer);
}

// Resets the counters together with the list, since an eating count left over from dropped
// customers would hold chairs back for good. The map, the mascot and the special character stay.
void CharacterManager::cleanCustomerFromManager() {
    m_customers.clear();
    m_tick = 0;
    m_waitingNum = 0;
    m_eatingNum = 0;
    m_freeEatNum = 0;
    m_canBuy = 0;
}

void CharacterManager::removeAllCustomer() {
    // The loop runs over a copy, so it stays valid if a customer's leaving changes m_customers.
    // The list is cleared last and so keeps its references during the loop. Passers-by have
    // already left the list and are not removed here.
    const std::vector<CharacterNode*> customers(m_customers.begin(), m_customers.end());
    for (CharacterNode* customer : customers)
        customer->removeFromParent();
    cleanCustomerFromManager();
}

AvatarNode* CharacterManager::requestAvatar(MapData* map, const _USER_AVATAR_DATA_PARAM* avatar,
                                            const engine::Size& floorSize, engine::Layer* layer) {
    if (!map || !avatar) return nullptr;
    AvatarNode* mascot = AvatarNode::create(AvatarNode::LAYOUT_FILE, homeOf(layer), this);
    if (!mascot) return nullptr;
    mascot->changeAnimation(CharacterBaseNode::getAnimationName(CHARA_ANIM_WAIT));
    const _MAP_DATA_PARAM* tile = map->getAvatarMapParam();
    // Draw order grows with column plus row, so the mascot covers what stands on tiles with a
    // smaller sum: column 3, row 4 gives 7 * 5 + 15 = 50.
    mascot->setLocalZOrder((tile->column + tile->row) * AVATAR_PRIORITY_STEP + AVATAR_PRIORITY_ADD);
    const engine::Vec2 at = map->calcShopTilePos(float(tile->column), float(tile->row));
    const engine::Vec2 offset = map->getDrawOffset();
    // Tile positions count downwards from the top while the node's y counts upwards, hence the
    // flip: height 800, tile y 300 and offset 20 give 480.
    mascot->setPosition(at.x + offset.x, floorSize.height - (at.y + offset.y));
    mascot->setScale(AVATAR_SCALE, AVATAR_SCALE);
    mascot->changeDir(tile->subValue);
    mascot->changeSkin(avatar);
    return mascot;
}

// Retains the new node before releasing the old one, so passing the current mascot again cannot
// destroy it. Null just drops the reference.
void CharacterManager::setAvatar(AvatarNode* avatar) {
    if (avatar) avatar->retain();
    if (m_avatar) m_avatar->release();
    m_avatar = avatar;
}

void CharacterManager::avatarSellIce(int slot) {
    if (m_avatar) m_avatar->sellIce(slot);
}

void CharacterManager::setAvatarSkin() {
    if (m_avatar) m_avatar->changeSkin(UserData::getInstance()->getAvatarData());
}

// The character is not remembered here; the caller has to pass it to setSpecialCharacter before
// pause and resume can reach it.
SpecialCharacterNode* CharacterManager::requestSpecialCharacter(int id, int moveFlag, MapData* map,
                                                                engine::Layer* layer) {
    SpecialCharacterNode* character = SpecialCharacterNode::create(id, map, homeOf(layer), this);
    if (!character) return nullptr;
    character->setMoveId(moveFlag);
    character->setBodyScale(CharacterBaseNode::DEFAULT_BODY_SCALE);
    character->setStartAction(SpecialCharacterNode::ACTION_WAIT);
    return character;
}

void CharacterManager::setSpecialCharacter(SpecialCharacterNode* character) {
    if (character) character->retain();
    if (m_specialCharacter) m_specialCharacter->release();
    m_specialCharacter = character;
}

// Reaches listed customers only, so passers-by, who are off the list, are not paused from here.
void CharacterManager::pause() {
    for (CharacterNode* customer : m_customers)
        customer->pause();
    if (m_avatar) m_avatar->pause();
    if (m_specialCharacter) m_specialCharacter->pause();
}

void CharacterManager::resume() {
    for (CharacterNode* customer : m_customers)
        customer->resume();
    if (m_avatar) m_avatar->resume();
    if (m_specialCharacter) m_specialCharacter->resume();
}
