// The home screen's work on its shop floor: the cleanliness display with its drop timer, the layout's
// brand character and the likes balloon over the mascot, and the flight of a sale to the header.
#include <cstdlib>

#include "data/NPCMasterData.h"
#include "data/SettingParamData.h"
#include "data/ShopTemplateMasterData.h"
#include "data/UserCleaningData.h"
#include "data/UserData.h"
#include "data/UserMissionCountData.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "home/AvatarNode.h"
#include "home/CharacterManager.h"
#include "home/HomeLayer.h"
#include "home/MapData.h"
#include "home/SpecialCharacterNode.h"
#include "manager/SoundManager.h"
#include "ui/HeaderLayer.h"
#include "ui/WidgetUtil.h"

namespace {

// Setting 229 counts the drop interval in hundredths of a second.
constexpr int CLEANING_INTERVAL_UNIT = 100;
// Two keys, so that the one-shot first drop and the repeating drop can be cancelled each on its
// own; restartCleaningDrop clears both.
constexpr const char* CLEANING_FIRST_DROP_KEY = "first cleanliness drop";
constexpr const char* CLEANING_DROP_KEY = "cleanliness drop";
// These names must match the layout's nodes letter for letter, odd spelling included: a mark that
// is not found is skipped without a word.
constexpr const char* VALUE_SIGN = "base_crean_value";
constexpr const char* VALUE_UP = "Sprite_crean_value_up";
constexpr const char* VALUE_DOWN = "Sprite_crean_value_down";
constexpr const char* VALUE_NORMAL = "Sprite_crean_value_normal";

// Brand character ids: 1..9999, where one ending in 999 stands for any of the brand's roster.
constexpr int BRAND_ID_MAX = 9999;
// The last three digits tell the two kinds of id apart: 2999 % 1000 is 999 and draws from the
// roster, 2001 % 1000 is 1 and names one character.
constexpr int BRAND_ROSTER_BLOCK = 1000;
constexpr int BRAND_ROSTER_ID = 999;
constexpr int BRAND_FACING = CharacterBaseNode::DIR_FRONT_LEFT;

constexpr const char* NOTICE_BALLOON_FILE = "notice_balloon.csb";
constexpr float NOTICE_BALLOON_HEIGHT = 245.0f;

constexpr float SALE_FADE_SECONDS = 0.2f;
constexpr float SALE_FLIGHT_SECONDS = 1.5f;
constexpr float SALE_STAR_DELAY = 0.5f;

// Gives null both for a missing node and for one that is not a loading bar, so a caller's single
// test covers both.
engine::ui::LoadingBar* asBar(engine::Node* node) {
    return dynamic_cast<engine::ui::LoadingBar*>(node);
}

}  // namespace

// --- The cleanliness.

void HomeLayer::initFloorHooks() {
    m_dirt = WidgetUtil::seekNodeByName(m_root, "Sprite_dirt");
    // A setting of 6000 gives a tick of 60 seconds. One below 100 gives a tick under 1, which
    // restartCleaningDrop takes as no drops at all.
    m_cleaningTick = SettingParamData::getValue(SETTING_CLEANING_INTERVAL) / CLEANING_INTERVAL_UNIT;
    m_cleaningSkip = false;
}

void HomeLayer::showCleanliness(int percent) {
    if (engine::ui::LoadingBar* bar = asBar(m_cleaningBar)) bar->setPercent(float(percent));
    // At the full percentage there is nothing left to clean, so the button goes away.
    if (m_cleaningButton) m_cleaningButton->setVisible(percent < CLEANING_PERCENT_MAX);
    showDirt(percent);
    showCleanParticle(percent);
    showValueUpInfo(percent);
}

// Exactly one of the three marks is meant to show. With thresholds of 80 and 30, for example, 80
// shows the up mark, 79 and 30 the normal one and 29 the down one: the high bound is inclusive,
// the low one is not.
void HomeLayer::showValueUpInfo(int percent) {
    engine::Node* sign = WidgetUtil::seekNodeByName(m_root, VALUE_SIGN);
    if (!sign) return;
    sign->setVisible(true);
    const char* shown = VALUE_NORMAL;
    if (percent >= SettingParamData::getIntValue(SETTING_CLEAN_HIGH, SETTING_CLEAN_HIGH_SIGN_DEFAULT))
        shown = VALUE_UP;
    else if (percent < SettingParamData::getIntValue(SETTING_CLEAN_LOW, SETTING_CLEAN_LOW_SIGN_DEFAULT))
        shown = VALUE_DOWN;
    // This compares pointers, not text. It holds because `shown` is assigned from these same
    // constants; a string from elsewhere would match none of them.
    for (const char* name : {VALUE_UP, VALUE_DOWN, VALUE_NORMAL})
        if (engine::Node* mark = WidgetUtil::seekNodeByName(sign, name)) mark->setVisible(name == shown);
}

// The first drop after `seconds` (at the next frame for 0), then one every cleanliness tick; none
// without a tick.
void HomeLayer::restartCleaningDrop(int seconds) {
    // Both timers go first, so a restart in mid-count never leaves two chains of drops running
    // side by side.
    unschedule(CLEANING_FIRST_DROP_KEY);
    unschedule(CLEANING_DROP_KEY);
    if (m_cleaningTick < 1) return;
    // The first drop starts the repeating one itself. With 25 seconds to go and a tick of 60, the
    // drops come at 25, 85 and 145 seconds. The tick's length is read when the first drop fires,
    // not when it is scheduled.
    scheduleOnce(
        [this](float dt) {
            updateCleaningPercent(dt);
            schedule([this](float tick) { updateCleaningPercent(tick); }, float(m_cleaningTick),
                     CLEANING_DROP_KEY);
        },
        float(seconds), CLEANING_FIRST_DROP_KEY);
}

// Takes off one point and stops at 0. The bar is set from the stored value read back, so it shows
// what the data kept.
void HomeLayer::updateCleaningPercent(float) {
    UserCleaningData* cleaning = UserCleaningData::getInstance();
    const int percent = cleaning->getUserCleaningPercent();
    if (percent > 0) cleaning->setUserCleaningPercent(percent - 1);
    if (engine::ui::LoadingBar* bar = asBar(m_cleaningBar))
        bar->setPercent(float(cleaning->getUserCleaningPercent()));
}

// --- The floor.

void HomeLayer::setHomeMap(bool centre) {
    // The balloon hangs on the mascot, which a new map replaces.
    if (m_noticeBalloon) m_noticeBalloon->release();
    // Cleared at once, since addNoticeBalloon may return early and would otherwise leave a pointer
    // to a released node. The release pairs with the retain made there.
    m_noticeBalloon = nullptr;
    // The base builds the map first: the two calls after it need the map, the floor and the
    // mascot, and do nothing where these are absent.
    HomeBaseLayer::setHomeMap(centre);
    addSpecialCharacter();
    addNoticeBalloon();
}

void HomeLayer::resetHomeMap() {
    // The map data is loaded and the old children are gone before setHomeMap fills the floor
    // again; otherwise the new nodes would be added among the old.
    initMapData(UserData::getInstance()->getShopData()->LAYOUT_ID, 0);
    if (m_floor) m_floor->removeAllChildren();
    setHomeMap(false);
}

void HomeLayer::addSpecialCharacter() {
    if (!m_manager || !m_map || !m_floor) return;
    const _SHOP_TEMPLATE_MASTER_DATA_PARAM* layout = ShopTemplateMasterData::getInstance()->getDataFromID(
        UserData::getInstance()->getShopData()->LAYOUT_ID);
    // An id below 1 means that the layout has no character. 9999 itself is let through here
    // because it is a roster id, resolved below.
    if (!layout || layout->MORVEL_ID < 1 || layout->MORVEL_ID > BRAND_ID_MAX) return;
    NPCMasterData* npcs = NPCMasterData::getInstance();
    int id = layout->MORVEL_ID;
    if (id % BRAND_ROSTER_BLOCK == BRAND_ROSTER_ID) {
        // A brand without characters has none to show.
        const int roster = npcs->getMorvelNum();
        // The test for a positive count also keeps the remainder from dividing by zero.
        const _NPC_MASTER_DATA_PARAM* drawn =
            roster > 0 ? npcs->getDataFromMorvelIndex(static_cast<int>(lrand48() % roster)) : nullptr;
        if (!drawn) return;
        id = drawn->NPC_ID;
    }
    // Checked again because a drawn id comes from the character table, not from the layout. The
    // upper bound is strict this time: 9999 has no meaning as a single character.
    if (id < 1 || id >= BRAND_ID_MAX) return;
    SpecialCharacterNode* character =
        m_manager->requestSpecialCharacter(id, layout->MORVEL_NUM, m_map.get(), this);
    if (!character) return;
    // The pace comes from the character's own row; without one, the node keeps what it was made
    // with.
    if (const _NPC_MASTER_DATA_PARAM* npc = npcs->getDataFromID(id))
        character->setAnimationInfo(npc->ANIMATION_SPEED, npc->STEP_DURATION, npc->MOVE_FACTOR);
    m_floor->addChild(character);
    // One tile past the map's width, in row 0: on a map 10 tiles wide that is tile (11, 0).
    character->setTilePos(engine::Vec2(float(m_map->getWidth() + 1), 0.0f));
    character->changeDir(BRAND_FACING);
    m_manager->setSpecialCharacter(character);
}

// The likes history it leads to has no screen yet, so its button is not bound.
void HomeLayer::addNoticeBalloon() {
    if (!m_avatar) return;
    engine::Node* balloon = engine::studio::LayoutLoader::createNode(NOTICE_BALLOON_FILE);
    if (!balloon) return;
    if (engine::studio::ActionTimeline* timeline =
            engine::studio::LayoutLoader::createTimeline(NOTICE_BALLOON_FILE)) {
        balloon->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
    // It starts hidden and is reached later through m_noticeBalloon.
    balloon->setVisible(false);
    balloon->setPosition(0.0f, NOTICE_BALLOON_HEIGHT);
    m_avatar->addChild(balloon);
    // Kept beyond the mascot's life: the status tick may still reach it before the next map is set.
    balloon->retain();
    // This pointer owns the reference retained above, and setHomeMap gives it back before the next
    // balloon is made.
    m_noticeBalloon = balloon;
}

// --- A sale's flight.

void HomeLayer::flySale(engine::Node* node, const engine::Vec2& from, int slot) {
    // The two sprites fly on their own timelines and settle different halves of the sale: the
    // gold's landing refreshes the gold, the star's landing brings the experience, the sale count
    // and the checks that follow.
    auto* gold = WidgetUtil::seekWidget<engine::Sprite>(node, "Sprite_gold");
    auto* star = WidgetUtil::seekWidget<engine::Sprite>(node, "Sprite_exp");
    if (!gold || !star || !m_header || !m_headerPanel) {
        // Nothing to see fly: the header and the challenges take the sale at once.
        setShowGold();
        saleArrived(slot);
        return;
    }
    // With the node's anchor and position at zero, its children's coordinates are the panel's own,
    // so start and targets can be converted straight into the panel's space.
    const engine::Vec2 start = m_headerPanel->convertToNodeSpace(from);
    node->setAnchorPoint(engine::Vec2::ZERO);
    node->setPosition(engine::Vec2::ZERO);
    for (engine::Sprite* sprite : {gold, star}) {
        sprite->setPosition(start);
        sprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        sprite->setVisible(true);
        sprite->setCascadeOpacityEnabled(true);
        // Transparent at first, so that the fade-in has something to do and the star stays unseen
        // during its delay.
        sprite->setOpacity(0);
    }
    gold->runAction(engine::Sequence::create(
        engine::FadeIn::create(SALE_FADE_SECONDS),
        engine::MoveTo::create(SALE_FLIGHT_SECONDS,
                               m_headerPanel->convertToNodeSpace(m_header->getGoldCenter())),
        engine::FadeOut::create(SALE_FADE_SECONDS), engine::CallFunc::create([this] {
            setShowGold();
            SoundManager::PlaySE(SE_MONEY, false);
        }),
        nullptr));
    // The star lands last: 0.5 + 0.2 + 1.5 + 0.2 = 2.4 seconds against the gold's 1.9. That is why
    // its callback may remove the node that holds both.
    star->runAction(engine::Sequence::create(
        engine::DelayTime::create(SALE_STAR_DELAY), engine::FadeIn::create(SALE_FADE_SECONDS),
        engine::MoveTo::create(SALE_FLIGHT_SECONDS,
                               m_headerPanel->convertToNodeSpace(m_header->getExpCenter())),
        engine::FadeOut::create(SALE_FADE_SECONDS), engine::CallFunc::create([this, node, slot] {
            saleArrived(slot);
            // Kept last, as it takes both sprites and their actions away with the node.
            node->removeFromParent();
        }),
        nullptr));
    // Above the floor.
    m_headerPanel->addChild(node);
}

void HomeLayer::saleArrived(int slot) {
    setShowExp();
    // Counted before the challenge check below, so that the check sees this sale too.
    addSellCount(slot);
    // checkRankUp does more than ask: it may send a level-up to the server. It is therefore not
    // even called while something covers the home, and when it returns true the challenges wait
    // for a later check.
    if (isOnTop() && !checkRankUp()) checkChallengeClear();
}

void HomeLayer::addSellCount(int slot) {
    UserMissionCountData::getInstance()->addIceSellCount(1, slot);
}
