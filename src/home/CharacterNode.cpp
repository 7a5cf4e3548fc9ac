/*
 * Runs one customer's visit as a state machine: to the door, along the queue, buying, to a chair,
 * eating, out and away past the map. setStartAction places the customer and picks the first state,
 * and runCharactorAction enters a state through its handler. Walking handlers fill m_route and
 * m_endLoc; update moves the node and, at each waypoint, has checkStepEnd take the next leg or the
 * next state. Waiting states are polled by timers. The manager answers for tiles and chairs, and
 * the ice comes from the current showcase.
 */
#include "home/CharacterNode.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "data/IceRecipeTypeData.h"
#include "data/LevelUPEXPMasterData.h"
#include "data/SettingParamData.h"
#include "data/UserData.h"
#include "data/UserIceDataBase.h"
#include "engine/base/Clock.h"
#include "engine/base/PrintfText.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "home/AStar.h"
#include "home/AvatarNode.h"
#include "home/CharacterManager.h"
#include "home/HomeLayer.h"
#include "home/MapData.h"
#include "manager/GameManager.h"

namespace {

constexpr const char* REGISTER_WAIT_KEY = "updateWaitToRegister";
constexpr const char* BUY_WAIT_KEY = "updateWaitForBuy";
constexpr const char* EAT_WAIT_KEY = "updateWaitForEat";
constexpr int TUTORIAL_STEP_CUSTOMER_IN = 37;
// A negative row puts the starting tile outside the map, so customers walk in from beyond its
// edge.
constexpr int START_ROW = -5;
constexpr int START_SHIFT_CHOICES = 4;
constexpr float START_SHIFT_STEP = 20;
// Passers-by walk this many rows past the map before they go.
constexpr int OUTSIDE_ROWS = 10;
constexpr int EXIT_EXTRA_TILES = 2;
constexpr float BUBBLE_HEAD_HEIGHT = 360;
constexpr int PERCENT = 100;
constexpr int BUY_INTERVAL_SECONDS = 1;
constexpr float SOLD_ICE_HEIGHT = 128;
constexpr int SOLD_ICE_PRIORITY = 100;
// Positions are sums of float steps and may never equal the waypoint exactly, so coming this close
// counts as having arrived.
constexpr float STEP_REACHED = 0.5f;

// Pairs a node name in the layout with the end of its picture's name. The node names keep their
// 1000 prefix for every NPC; only the picture takes the NPC's id. Both front hand nodes share one
// picture.
constexpr CharacterBaseNode::PartPicture FRONT_PARTS[] = {
    {"1000_hair_d2", "_f_hair_b2"}, {"1000_hair_d", "_f_hair_b"}, {"1000_arm_d", "_f_arm_b"},
    {"1000_hand_d", "_f_hand_b"},   {"1000_foot_b", "_f_foot_b"}, {"1000_leg_d", "_f_leg_b"},
    {"1000_foot", "_f_foot"},       {"1000_leg", "_f_leg"},       {"1000_body2", "_f_body2"},
    {"1000_body", "_f_body"},       {"1000_arm", "_f_arm"},       {"1000_neck", "_f_neck"},
    {"1000_head", "_f_head"},       {"1000_face", "_f_face"},     {"1000_ice", "_f_ice"},
    {"1000_hand", "_f_hand"},       {"1000_hair", "_f_hair"},     {"1000_hand_2", "_f_hand"},
};

constexpr CharacterBaseNode::PartPicture BACK_PARTS[] = {
    {"1000_b_hand_b", "_b_hand_b"}, {"1000_b_arm_b", "_b_arm_b"}, {"1000_b_foot_b", "_b_foot_b"},
    {"1000_b_leg_b", "_b_leg_b"},   {"1000_b_ice", "_b_ice"},     {"1000_b_head", "_b_head"},
    {"1000_b_foot", "_b_foot"},     {"1000_b_leg", "_b_leg"},     {"1000_b_body", "_b_body"},
    {"1000_b_body2", "_b_body2"},   {"1000_b_hand", "_b_hand"},   {"1000_b_arm", "_b_arm"},
    {"1000_b_neck", "_b_neck"},     {"1000_b_hairb", "_b_hairb"}, {"1000_b_hair", "_b_hair"},
};

std::string iceFrame(int type) {
    return engine::printfText("00_common/00_common_ice%d.png", type);
}

// Takes the smaller of the showcase's two slot numbers, so that loops over an ice's flavors stay
// within both.
int flavorPositions(const UserIceDataBase* showcase) {
    return std::min(showcase->getFlavorSlotNum(), showcase->getFlavorSlotNumMax());
}

}  // namespace

// The customer is handed out autoreleased, so it lasts only if a list or a parent takes a
// reference. If any step of the set-up fails, the half-built node is deleted and the result is
// null.
CharacterNode* CharacterNode::create(const std::string& file, MapData* map, HomeLayer* home,
                                     CharacterManager* manager) {
    auto* customer = new (std::nothrow) CharacterNode();
    if (customer && customer->init() && customer->loadCharacter(file, map, home, manager)) {
        customer->autorelease();
        return customer;
    }
    delete customer;
    return nullptr;
}

// An unknown flavor gives 0, which hasFlavorType never matches because it refuses types of 0 or
// less.
int CharacterNode::getFlavorType(int flavorId) {
    const _ICE_RECIPE_TYPE_DATA_PARAM* type = IceRecipeTypeData::getInstance()->getDataFromID(flavorId);
    return type ? type->SPECIFIC_ID : 0;
}

bool CharacterNode::hasFlavorType(const _USER_ICE_DATA_PARAM* ice, int type) {
    if (!ice || !ice->flavor || type <= 0) return false;
    const int positions = flavorPositions(CharacterManager::getShowcase());
    for (int p = 0; p < positions; ++p) {
        if (ice->flavor[p].FLAVOR_ID > 0 && getFlavorType(ice->flavor[p].FLAVOR_ID) == type) return true;
    }
    return false;
}

// Experience stops at the highest value in the level table: 990 plus 20 with a maximum of 1000
// gives 1000. A maximum of 0 or less switches the limit off.
void CharacterNode::addIceExp(int exp) {
    _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
    status->EXP += exp;
    const int maxExp = LevelUPEXPMasterData::getInstance()->getMaxExp();
    if (maxExp > 0 && status->EXP > maxExp) status->EXP = maxExp;
}

bool CharacterNode::init() {
    if (!CharacterBaseNode::init()) return false;
    // The draw runs from 0 to 99, so a setting of 30 gives 30 customers in 100 a wish for the
    // day's type. The others keep the member's initial value, and a negative value means no wish.
    if (lrand48() % PERCENT < SettingParamData::getValue(SETTING_WANTED_FLAVOR_PERCENT))
        m_wantType = UserData::getInstance()->getUserData()->DATE_WEEK;
    return true;
}

void CharacterNode::onExit() {
    // The home's pending sale must not price itself by a customer that has gone.
    if (m_home && m_home->getBuyCharacterNode() == this) m_home->setBuyCharacterNode(nullptr);
    CharacterBaseNode::onExit();
}

// Each sheet is loaded before its frames are assigned, since the parts look their pictures up by
// frame name. Id 1005 gives 1005/1005_f_hair.png for the front and 1005_b/1005_b_hair.png for the
// back; shorter ids are padded to four digits. Directions without a node yet are skipped.
void CharacterNode::changeSkin(int id) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (int dir = DIR_FRONT_RIGHT; dir <= DIR_BACK_LEFT; ++dir) {
        engine::Node* root = m_dirNodes[dir];
        if (!root) continue;
        if (dir == DIR_FRONT_RIGHT || dir == DIR_FRONT_LEFT) {
            frames->addSpriteFramesWithFile(engine::printfText("%04d/%04d_Plist.plist", id, id),
                                            engine::printfText("%04d/%04d_Plist.png", id, id));
            for (const PartPicture& part : FRONT_PARTS)
                setPartFrame(root, part.node, engine::printfText("%04d/%04d%s.png", id, id, part.suffix));
        } else {
            frames->addSpriteFramesWithFile(engine::printfText("%04d_b/%04d_b_Plist.plist", id, id),
                                            engine::printfText("%04d_b/%04d_b_Plist.png", id, id));
            for (const PartPicture& part : BACK_PARTS)
                setPartFrame(root, part.node, engine::printfText("%04d_b/%04d%s.png", id, id, part.suffix));
        }
    }
}

// Front left and back right reuse the pictures of the opposite side, flipped by a negative x
// scale: 0.5 becomes (-0.5, 0.5). Both setBodyScale and changeDir must end here, or a new scale
// would lose the flip and a new direction would keep the old one.
void CharacterNode::applyBodyScale() {
    const bool mirrored = m_dir == DIR_FRONT_LEFT || m_dir == DIR_BACK_RIGHT;
    setScale(mirrored ? -m_bodyScale : m_bodyScale, m_bodyScale);
}

void CharacterNode::setBodyScale(float scale) {
    CharacterBaseNode::setBodyScale(scale);
    applyBodyScale();
}

void CharacterNode::changeDir(int dir) {
    CharacterBaseNode::changeDir(dir);
    applyBodyScale();
}

void CharacterNode::setStartAction(int mode) {
    // On a map 12 wide this is column 13, row -5. It has to come before the shift below, which
    // starts from this position.
    if (m_map) setTilePos(engine::Vec2(float(m_map->getWidth() + 1), float(START_ROW)));
    int state = STATE_WALK_TO_DOOR;
    if (mode != CharacterManager::MODE_CUSTOMER) {
        // Passers-by are moved sideways by 0, 20, 40 or 60, so that they do not all walk in one
        // line.
        setPositionX(getPosition().x + float(lrand48() % START_SHIFT_CHOICES) * START_SHIFT_STEP);
        state = STATE_WALK_OUTSIDE;
    }
    startWalk();
    m_startAction = mode;
    runCharactorAction(state);
}

void CharacterNode::startWalk() {
    changeAnimation(CHARA_ANIM_WALK);
    setNeedIce();
}

// The table is indexed by state, so its order must match the state numbers, from walking to the
// door up to walking outside. The state is stored before the handler runs because handlers and the
// manager's queries read it. A number out of range changes nothing.
void CharacterNode::runCharactorAction(int state) {
    using Action = void (CharacterNode::*)();
    static constexpr Action ACTIONS[] = {
        &CharacterNode::setWalkToDoor, &CharacterNode::setWalkToRegister, &CharacterNode::setWaitForBuy,
        &CharacterNode::setBuyIce,     &CharacterNode::setWalkToChair,    &CharacterNode::setEatIce,
        &CharacterNode::setWalkToExit, &CharacterNode::setWalkToOutsize,
    };
    if (state < STATE_WALK_TO_DOOR || state > STATE_WALK_OUTSIDE) return;
    m_actionType = state;
    (this->*ACTIONS[state - STATE_WALK_TO_DOOR])();
}

void CharacterNode::setNeedIce() {
    // The wish counts from 0 and the ice types from 1, so a wish of 2 shows the picture of type 3.
    if (m_wantType >= 0) addBubble(COMMON_SHEET, iceFrame(m_wantType + 1));
}

void CharacterNode::addBubble(const char* sheet, const std::string& frame) {
    if (m_bubble) return;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    engine::Sprite* bubble = engine::Sprite::createWithSpriteFrameName(frame);
    if (!bubble) return;
    bubble->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    bubble->setPosition(0, bubble->getContentSize().height + m_bodyScale * BUBBLE_HEAD_HEIGHT);
    addChild(bubble);
    m_bubble = bubble;
}

// The pointer is cleared because addBubble takes any non-null value to mean that a bubble is
// showing.
void CharacterNode::removeBubble() {
    if (!m_bubble) return;
    m_bubble->removeFromParent();
    m_bubble = nullptr;
}

// The way to the door is two straight legs with no search: first along the column to the door's
// row, then along that row. From (13, -5) to a door at (6, 2) the corner is (13, 2). The location
// is refreshed first because the route starts from it. A door at (0, 0) is taken to mean there is
// none.
void CharacterNode::setWalkToDoor() {
    if (!m_map) return;
    const engine::Vec2 door = m_map->getDoorTilePos();
    if (door == engine::Vec2::ZERO) return;
    refreshNowLocation();
    const engine::Vec2 corner(m_nowLoc.x, door.y);
    m_route.clear();
    m_routeIndex = 0;
    appendStraightRoute(m_nowLoc, corner);
    appendStraightRoute(corner, door);
    m_endLoc = door;
    moveToNextCheckLoc();
}

// Clears the wish bubble, which leaves room for the one setBuyIce may show. The search starts at
// the door tile, where the previous walk ended.
void CharacterNode::setWalkToRegister() {
    removeBubble();
    GameManager::getInstance()->setTutorial(TUTORIAL_STEP_CUSTOMER_IN);
    if (!m_map) return;
    const engine::Vec2 buyPoint = m_map->getBuyPoint();
    if (searchRoute(m_map->getDoorTilePos(), buyPoint) != AStar::ROUTE_FOUND) return;
    m_endLoc = buyPoint;
    moveToNextCheckLoc();
}

void CharacterNode::actionCallback() {
    refreshNowLocation();
    checkStepEnd();
}

void CharacterNode::checkStepEnd() {
    switch (m_actionType) {
        case STATE_WALK_TO_DOOR:
        case STATE_WALK_TO_CHAIR:
        case STATE_WALK_TO_EXIT:
            if (m_nowLoc != m_endLoc)
                moveToNextCheckLoc();
            else
                runCharactorAction(m_actionType + 1);
            break;
        case STATE_WALK_TO_REGISTER:
            if (m_nowLoc == m_endLoc)
                runCharactorAction(STATE_WAIT_FOR_BUY);
            else
                stepToRegister();
            break;
        case STATE_WALK_OUTSIDE:
            if (m_nowLoc == m_endLoc)
                removeFromParent();
            else
                moveToNextCheckLoc();
            break;
        case STATE_WAIT_FOR_BUY:
        case STATE_BUY:
            updateWaitForBuy(0);
            break;
        case STATE_EAT:
            updateWaitForEat(0);
            break;
        default:
            break;
    }
}

// Does not look at whether the customer has arrived: with no manager or no route left the answer
// is simply false.
bool CharacterNode::isNextTileTaken() const {
    return m_manager && m_routeIndex < m_route.size() &&
           m_manager->checkCustomerInLocation(m_route[m_routeIndex]);
}

// The queue forms here: a customer stops while the tile ahead is occupied and goes on when it
// clears. Other walks make no such check, so customers may pass through each other there.
void CharacterNode::stepToRegister() {
    if (!isNextTileTaken()) {
        moveToNextCheckLoc();
        return;
    }
    if (m_animId == CHARA_ANIM_WALK) changeAnimation(CHARA_ANIM_WAIT);
    schedule([this](float dt) { updateWaitToRegister(dt); }, WAIT_INTERVAL, REGISTER_WAIT_KEY);
}

void CharacterNode::updateWaitToRegister(float) {
    if (isNextTileTaken()) return;
    // Only the waiting pose set by stepToRegister is turned back into walking; any other animation
    // is left alone.
    if (m_animId == CHARA_ANIM_WAIT) changeAnimation(CHARA_ANIM_WALK);
    unschedule(REGISTER_WAIT_KEY);
    moveToNextCheckLoc();
}

// Turns the customer the way its current tile prescribes. It serves the buying point as well as
// the chairs.
void CharacterNode::setDirFromChair() {
    if (!m_map) return;
    if (const _MAP_DATA_PARAM* tile = m_map->getTile(int(m_nowLoc.x), int(m_nowLoc.y)))
        changeDir(tile->subValue);
}

void CharacterNode::setWaitForBuy() {
    setDirFromChair();
    changeAnimation(CHARA_ANIM_WAIT);
    // One timer serves both waiting and buying, so it must keep running through the change to
    // STATE_BUY. It is stopped only when the customer leaves for a chair or for the exit.
    schedule([this](float dt) { updateWaitForBuy(dt); }, WAIT_INTERVAL, BUY_WAIT_KEY);
}

void CharacterNode::updateWaitForBuy(float) {
    // Nothing is bought while the eat points are all in use, so a customer does not leave the
    // register with ice and nowhere to go. The check also holds between two ices of one purchase.
    if (!m_manager || !m_manager->checkCanEat()) return;
    if (m_actionType == STATE_WAIT_FOR_BUY) {
        m_buyNum = checkBuyIceNumber();
        if (m_buyNum > 0) {
            if (m_home) m_home->setBuyCharacterNode(this);
            runCharactorAction(STATE_BUY);
        } else {
            // Remembered for setWalkToExit: this customer gets no thanks bubble and must not lower
            // the eating count, which it never raised.
            m_noBuy = 1;
            unschedule(BUY_WAIT_KEY);
            runCharactorAction(STATE_WALK_TO_EXIT);
        }
        return;
    }
    if (m_actionType != STATE_BUY || !checkCanBuyIce()) return;
    // Entering STATE_BUY already handled the first ice. With m_buyNum 3, two more polls lower it
    // to 2 and then 1, each starting another ice, and the poll after that sends the customer to a
    // chair: three in all.
    if (m_buyNum > 1) {
        --m_buyNum;
        setBuyIce();
        return;
    }
    m_buyNum = 0;
    if (m_home) m_home->setBuyCharacterNode(this);
    unschedule(BUY_WAIT_KEY);
    runCharactorAction(STATE_WALK_TO_CHAIR);
}

// Each full 100 of popularity gives one ice and the rest is the chance of one more: 250 gives 2,
// or 3 half of the time. Below 100 it is 1. The stock caps the number, so an empty showcase gives
// 0 and the customer leaves without buying.
int CharacterNode::checkBuyIceNumber() const {
    const int popularity = CharacterManager::getPopularity();
    int count = 1;
    if (popularity >= PERCENT)
        count = popularity / PERCENT + (lrand48() % PERCENT < popularity % PERCENT ? 1 : 0);
    const int total = CharacterManager::getShowcase()->getTotalIceNumber();
    return std::max(0, std::min(count, total));
}

// Runs once on entering STATE_BUY and again for each further ice, restarting the interval that
// checkCanBuyIce measures. With nothing in stock the slot is -1, which finds no ice and so adds no
// bubble. A bubble already showing stays for the following ices.
void CharacterNode::setBuyIce() {
    const int slot = getBuyIceSlot();
    setDirFromChair();
    if (m_manager) m_manager->avatarSellIce(slot);
    m_buyTime = engine::Clock::seconds();
    changeAnimation(CHARA_ANIM_WAIT);
    if (!m_bubble) {
        const int type = getSlotIceSpecificID(slot);
        if (type > 0) addBubble(COMMON_SHEET, iceFrame(type));
    }
    m_buySlot = slot;
}

// Accepts slots from 0 up to the maximum less one; anything else, including the -1 from
// getBuyIceSlot, gives null. The pointer leads to the showcase's own record, so changes made
// through it change the stock.
_USER_ICE_DATA_PARAM* CharacterNode::getBuyIce(int slot) const {
    const UserIceDataBase* showcase = CharacterManager::getShowcase();
    if (slot < 0 || slot >= showcase->getSlotNumMax()) return nullptr;
    return showcase->getDataFromSlot(slot);
}

int CharacterNode::getBuyIceSlot() const {
    const UserIceDataBase* showcase = CharacterManager::getShowcase();
    std::vector<int> stocked;
    std::vector<int> wanted;
    for (int slot = 0; slot < showcase->getSlotNum(); ++slot) {
        const _USER_ICE_DATA_PARAM* ice = showcase->getDataFromSlot(slot);
        if (!ice || ice->NUM <= 0) continue;
        stocked.push_back(slot);
        if (isSpecificIce(ice)) wanted.push_back(slot);
    }
    // A wish narrows the choice but never prevents a purchase. With slots 0, 2 and 3 stocked and
    // the wanted type only in 2, slot 2 is taken; if no slot has it, any of the three may be.
    const std::vector<int>& choices = wanted.empty() ? stocked : wanted;
    if (choices.empty()) return -1;
    return choices[static_cast<std::size_t>(lrand48() % static_cast<long>(choices.size()))];
}

bool CharacterNode::isSpecificIce(const _USER_ICE_DATA_PARAM* ice) const {
    return m_wantType >= 0 && hasFlavorType(ice, m_wantType + 1);
}

// A percentage, not a factor: 100 for ordinary ice, and with a bonus setting of 20, 120 for ice of
// the wanted type.
int CharacterNode::getMulSpecificType(int slot) const {
    if (!isSpecificIce(getBuyIce(slot))) return PERCENT;
    return PERCENT + SettingParamData::getValue(SETTING_WANTED_FLAVOR_BONUS);
}

// Today's type wins wherever it stands among the flavors, even if this customer has no wish.
// Otherwise the first filled position decides, and the result is 0 if that flavor has no known
// type. Sold-out and missing ices give 0 too.
int CharacterNode::getSlotIceSpecificID(int slot) const {
    const _USER_ICE_DATA_PARAM* ice = getBuyIce(slot);
    if (!ice || ice->NUM <= 0) return 0;
    const int today = UserData::getInstance()->getUserData()->DATE_WEEK + 1;
    if (hasFlavorType(ice, today)) return today;
    if (!ice->flavor) return 0;
    const int positions = flavorPositions(CharacterManager::getShowcase());
    for (int p = 0; p < positions; ++p) {
        if (ice->flavor[p].FLAVOR_ID > 0) return getFlavorType(ice->flavor[p].FLAVOR_ID);
    }
    return 0;
}

// Strictly more than the interval must have passed; a difference of exactly 1 is still too early.
bool CharacterNode::checkCanBuyIce() const {
    return engine::Clock::seconds() - m_buyTime > BUY_INTERVAL_SECONDS;
}

bool CharacterNode::checkEatFinish() const {
    return engine::Clock::seconds() - m_eatStartTime >= SettingParamData::getValue(SETTING_EAT_SECONDS);
}

void CharacterNode::setWalkToChair() {
    removeBubble();
    // The eating time is measured from here, not from sitting down, so the walk uses some of it
    // up: with 20 seconds set and a walk of 6, the customer sits for about 14.
    m_eatStartTime = engine::Clock::seconds();
    if (!m_manager) return;
    const engine::Vec2 chair = m_manager->getFreeEatPoint();
    const float c = m_nowLoc.x;
    const float r = m_nowLoc.y;
    engine::Vec2 start(c, r);
    // The first step leaves the register sideways to the direction faced, on the side nearer the
    // chair. At (5, 4) facing front right with a chair in row 2, the route starts at (5, 3); a
    // chair in the same row gives (5, 5).
    if (m_dir == DIR_FRONT_RIGHT || m_dir == DIR_BACK_LEFT)
        start.y = chair.y < r ? r - 1 : r + 1;
    else if (m_dir == DIR_FRONT_LEFT || m_dir == DIR_BACK_RIGHT)
        start.x = chair.x < c ? c - 1 : c + 1;
    if (searchEatRoute(start, chair) != AStar::ROUTE_FOUND) return;
    m_endLoc = chair;
    changeAnimation(CHARA_ANIM_WALK_EAT);
    // Raised only once a route is found, and lowered again in setWalkToExit. The two must stay
    // paired, or checkCanEat would count customers who are not there.
    m_manager->incEatingNumber();
    moveToNextCheckLoc();
}

int CharacterNode::searchEatRoute(const engine::Vec2& start, const engine::Vec2& chair) {
    if (!m_map || !m_manager) return AStar::ROUTE_NONE;
    AStar* search = AStar::getInstance();
    search->init(m_map);
    search->setBlockLoc(start);
    m_manager->addChairToBlockSearch(chair);
    const int result = search->searchRoute(start, chair);
    if (result == AStar::ROUTE_FOUND) {
        // The side step goes in front of the path found, so that the customer walks to it first.
        // The search object is shared, so its route is copied before cleanup, which runs whatever
        // the result.
        m_route.assign(1, start);
        m_route.insert(m_route.end(), search->getCurrentRoute().begin(), search->getCurrentRoute().end());
        m_routeIndex = 0;
    }
    search->cleanup();
    return result;
}

void CharacterNode::setEatIce() {
    setDirFromChair();
    changeAnimation(CHARA_ANIM_SIT_EAT);
    schedule([this](float dt) { updateWaitForEat(dt); }, WAIT_INTERVAL, EAT_WAIT_KEY);
}

void CharacterNode::updateWaitForEat(float) {
    if (m_actionType != STATE_EAT || !checkEatFinish()) return;
    unschedule(EAT_WAIT_KEY);
    runCharactorAction(STATE_WALK_TO_EXIT);
}

// The state is already the walk to the exit, so the manager counts the chair as free while the
// customer is still on it.
void CharacterNode::setWalkToExit() {
    if (!m_noBuy) addBubble(HOME_SHEET, THANKS_FRAME);
    if (!m_map) return;
    const engine::Vec2 exit = m_map->getExitTilePos();
    if (searchRoute(m_nowLoc, exit) != AStar::ROUTE_FOUND) return;
    // The route goes two tiles beyond the exit: from an exit at (10, 3) it ends at (12, 3). Only
    // there does the next state begin, in which the customer leaves the manager's list.
    for (int extra = 1; extra <= EXIT_EXTRA_TILES; ++extra)
        m_route.emplace_back(exit.x + float(extra), exit.y);
    m_endLoc = m_route.back();
    changeAnimation(CHARA_ANIM_WALK);
    if (!m_noBuy && m_manager) m_manager->decEatingNumber();
    moveToNextCheckLoc();
}

// Used by passers-by from the start and by shoppers after the exit. Both keep their column and
// walk to the row 10 beyond the map's height, so a map 12 high gives row 22.
void CharacterNode::setWalkToOutsize() {
    if (!m_map) return;
    m_route.clear();
    m_routeIndex = 0;
    appendStraightRoute(m_nowLoc, engine::Vec2(m_nowLoc.x, float(m_map->getHeight() + OUTSIDE_ROWS)));
    m_endLoc = m_route.back();
    changeAnimation(CHARA_ANIM_WALK);
    // From here on it neither blocks nor counts; the floor keeps it until it has walked off.
    if (m_manager) m_manager->removeCustomerFromManager(this);
    moveToNextCheckLoc();
}

void CharacterNode::update(float) {
    // The step is added once per call without regard to the time passed.
    setPosition(getPosition() + m_offset);
    refreshNowLocation();
    // Past the left edge the customer is removed before reaching its end tile. The return matters:
    // removal may drop the last reference, so no member may be touched afterwards.
    if (m_actionType == STATE_WALK_OUTSIDE && getPosition().x < 0) {
        removeBubble();
        removeFromParent();
        return;
    }
    if (getPosition().distance(m_nextPos) < STEP_REACHED) checkStepEnd();
}

// Stock and experience are settled before anything is drawn, so a missing layout or map costs only
// the picture of the sold ice. The check on NUM keeps the stock from going below 0.
void CharacterNode::sellIceProcess(int slot) {
    _USER_ICE_DATA_PARAM* ice = getBuyIce(slot);
    if (!ice || ice->NUM <= 0) return;
    --ice->NUM;
    addIceExp(ice->EXP);
    engine::Node* node = AvatarNode::createSoldIceNode(*ice);
    engine::Node* layout = getParent();
    if (!node || !layout || !m_map) return;
    const _MAP_DATA_PARAM* mascot = m_map->getAvatarMapParam();
    // The sold ice appears above the mascot's tile, not at the customer.
    node->setPosition(m_map->calcShopDrawPos(float(mascot->column), float(mascot->row)) +
                      engine::Vec2(0, SOLD_ICE_HEIGHT));
    layout->addChild(node, SOLD_ICE_PRIORITY);
    if (engine::studio::ActionTimeline* timeline =
            engine::studio::LayoutLoader::createTimeline(AvatarNode::SOLD_ICE_FILE)) {
        node->runAction(timeline);
        timeline->gotoFrameAndPlay(0, false);
        // The picture takes itself off the floor when its animation reaches the last frame.
        timeline->setLastFrameCallFunc([node] { node->removeFromParent(); });
    }
}
