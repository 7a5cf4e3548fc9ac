/*
 * Runs a timed stirring game in a scene layer. init loads the layout and builds four hidden touch
 * zones over the bowl; once the enter transition ends, the slot's record and recipe are fetched
 * and a white flash leads to startGame, which adds the bowl's own listener. The first touch that
 * listener receives fixes m_endTime and schedules update, which redraws the displays each frame
 * while moves over the zones add hits, laps and seconds. When time is up, endGame clears m_active,
 * books the total and opens the result dialog, whose OK handler removes the whole layer. The slot
 * number must be set before the transition ends.
 */
#include "production/FlavorBlendAction.h"

#include <cstdio>
#include <new>
#include <string>

#include "data/IceRecipeMasterData.h"
#include "data/SettingParamData.h"
#include "data/UserFlavorData.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "production/IceFlowLayer.h"
#include "ui/ItemHelper.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr std::int64_t MICROS_PER_SECOND = 1000000;
constexpr const char* LAP_DIGIT_FRAME = "flavor_blend_gage_2/MIX_gage_count_%i.png";
constexpr const char* CAP_DIGIT_FRAME = "flavor_blend_gage_2/MIX_gage_count_s_%i.png";
constexpr const char* TIME_DIGIT_FRAME = "flavor_blend_gage_2/MIX_gage_time_%i.png";
// m_timeCount has six entries, for seconds 0 to 5, so raising this value needs a larger array in
// the class.
constexpr int LAST_COUNTDOWN_SECOND = 5;
// Most significant digit first, the same order as the digits array in showStatus, which pairs the
// two by index.
constexpr const char* TIME_DIGIT_NAMES[6] = {"Sprite_gage_hour_10",   "Sprite_gage_hour_1",
                                             "Sprite_gage_minute_10", "Sprite_gage_minute_1",
                                             "Sprite_gage_second_10", "Sprite_gage_second_1"};
// The zones around the bowl's centre: lower-left corner and size.
constexpr float ZONE_NEAR = 50.0f;
// Equals ZONE_NEAR + ZONE_LENGTH (50 + 200). The left and lower zones start at this distance
// because a rectangle's origin is its lower-left corner, here the end away from the centre.
constexpr float ZONE_FAR = 250.0f;
// Smaller than ZONE_NEAR, so neighbouring zones never overlap: the upper zone reaches 25 to the
// right of the centre, the right zone starts at 50.
constexpr float ZONE_HALF_WIDTH = 25.0f;
constexpr float ZONE_LENGTH = 200.0f;
constexpr std::uint8_t ZONE_OPACITY = 64;

// The frame of that format and number, when the frame cache has it.
engine::SpriteFrame* numberedFrame(const char* format, int number) {
    char name[96];
    std::snprintf(name, sizeof name, format, number);
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// Ties the timeline to the node without choosing what it plays; callers do that on the returned
// pointer, which is null when the node or the timeline is missing.
engine::studio::ActionTimeline* runTimeline(engine::Node* node, const char* file) {
    engine::studio::ActionTimeline* timeline =
        node ? engine::studio::LayoutLoader::createTimeline(file) : nullptr;
    if (timeline) node->runAction(timeline);
    return timeline;
}

template <class T>
T* widget(engine::Node* root, const char* name) {
    return WidgetUtil::seekWidget<T>(root, name);
}

}  // namespace

FlavorBlendAction* FlavorBlendAction::create() {
    return engine::finishCreate(new (std::nothrow) FlavorBlendAction(),
                                [](FlavorBlendAction* game) { return game->init(); });
}

bool FlavorBlendAction::init() {
    if (!Layer::init()) return false;
    // Active from the start, while m_started waits for the first touch; the clock runs only while
    // both are true.
    m_active = true;
    m_started = false;
    m_hits = m_laps = m_total = 0;
    for (int& state : m_zoneState)
        state = 0;
    m_countMax = SettingParamData::getIntValue(SETTING_STIR_COUNT_MAX, UNCAPPED_COUNT_MAX);
    m_gameSeconds = SettingParamData::getIntValue(SETTING_STIR_SECONDS, DEFAULT_GAME_SECONDS);

    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    // A layer without its layout still counts as created. m_root and the pointers looked up below
    // then stay null, which is why later code tests them before use.
    if (!m_root) return true;
    m_gauge = WidgetUtil::seekNodeByName(m_root, "ProjectNode_gauge");
    m_panelStatus = WidgetUtil::seekNodeByName(m_root, "Panel_status");
    m_minusCount = WidgetUtil::seekNodeByName(m_root, "ProjectNode_minus_count");
    for (int s = 0; s <= LAST_COUNTDOWN_SECOND; ++s)
        m_timeCount[s] = widget<engine::Sprite>(m_root, ("MIX_time_count_" + std::to_string(s)).c_str());
    for (int d = 0; d < 6; ++d)
        m_timeDigits[d] = widget<engine::Sprite>(m_root, TIME_DIGIT_NAMES[d]);
    m_panelBowl = widget<engine::ui::Layout>(m_root, "Panel_bowl");
    m_textCount = widget<engine::ui::Text>(m_root, "Text_count");
    m_textTime = widget<engine::ui::Text>(m_root, "Text_time");
    m_textCountUpper = widget<engine::ui::Text>(m_root, "Text_count_upper");
    m_nodeCount = WidgetUtil::seekNodeByName(m_root, "Node_count");
    m_lapTens = widget<engine::Sprite>(m_root, "Sprite_gage_count_10");
    m_lapOnes = widget<engine::Sprite>(m_root, "Sprite_gage_count_1");

    auto* capTens = widget<engine::Sprite>(m_root, "Sprite_max_count_10");
    // A cap below 10 shows one digit with the tens picture hidden; 99 gives 9 and 9.
    if (m_countMax < 10) {
        if (capTens) capTens->setVisible(false);
    } else {
        setDigit(capTens, CAP_DIGIT_FRAME, m_countMax / 10);
    }
    setDigit(widget<engine::Sprite>(m_root, "Sprite_max_count_1"), CAP_DIGIT_FRAME, m_countMax % 10);

    if (engine::studio::ActionTimeline* gauge = runTimeline(m_gauge, GAUGE_TIMELINE))
        gauge->gotoFrameAndPlay(0, true);
    WidgetUtil::setNodeSpriteTextureAliasTexParameters(m_root, "gage_base");
    if (auto* bar = widget<engine::ui::LoadingBar>(m_root, "gage_bar_green")) bar->setPercent(100);

    ModalDialog::setButtonEvent(m_root, "Button_skip",
                                ModalDialog::handlerOf(this, &FlavorBlendAction::buttonSkipEvent));
    if (m_textCount) m_textCount->setString("0");
    if (m_textCountUpper) m_textCountUpper->setString(std::to_string(m_countMax));

    if (m_panelBowl) {
        const engine::Size& panel = m_panelBowl->getContentSize();
        if ((m_bowl = engine::studio::LayoutLoader::createNode(BOWL_FILE))) {
            m_bowlTimeline = runTimeline(m_bowl, BOWL_FILE);
            m_bowl->setPosition(panel.width / 2, panel.height / 2);
            m_panelBowl->addChild(m_bowl);
            // The zones become children of this picture, so their rectangles are in its
            // coordinates and follow it wherever the bowl is placed.
            dispTouchArea(WidgetUtil::seekNodeByName(m_bowl, "bowl_back"));
        }
        if ((m_arrow = engine::studio::LayoutLoader::createNode(ARROW_FILE))) {
            m_arrow->setPosition(panel.width / 2, ARROW_RISE + panel.height / 2);
            m_panelBowl->addChild(m_arrow);
        }
    }

    // The root takes the visible size first, because doLayout places the widgets according to it.
    m_root->setContentSize(engine::Director::getInstance()->getVisibleSize());
    engine::ui::Helper::doLayout(m_root);
    WidgetUtil::setSpriteTextureAliasTexParameters(m_root);
    addChild(m_root);
    return true;
}

// When the frame cache lacks the frame, the sprite keeps its previous picture.
void FlavorBlendAction::setDigit(engine::Sprite* sprite, const char* frameFormat, int digit) {
    if (!sprite) return;
    if (engine::SpriteFrame* frame = numberedFrame(frameFormat, digit)) sprite->setSpriteFrame(frame);
}

// For a centre of (300, 300) the right zone covers x 350 to 550 and y 275 to 325, and the lower
// one x 275 to 325 and y 50 to 250. Index 0 holds the centre square, for which dispTouchArea makes
// no sprite.
void FlavorBlendAction::initTouchArea(const engine::Vec2& point) {
    m_touchRects[0] = engine::Rect(point.x - ZONE_HALF_WIDTH, point.y - ZONE_HALF_WIDTH, 2 * ZONE_HALF_WIDTH,
                                   2 * ZONE_HALF_WIDTH);
    m_touchRects[ZONE_RIGHT] =
        engine::Rect(point.x + ZONE_NEAR, point.y - ZONE_HALF_WIDTH, ZONE_LENGTH, 2 * ZONE_HALF_WIDTH);
    m_touchRects[ZONE_BELOW] =
        engine::Rect(point.x - ZONE_HALF_WIDTH, point.y - ZONE_FAR, 2 * ZONE_HALF_WIDTH, ZONE_LENGTH);
    m_touchRects[ZONE_LEFT] =
        engine::Rect(point.x - ZONE_FAR, point.y - ZONE_HALF_WIDTH, ZONE_LENGTH, 2 * ZONE_HALF_WIDTH);
    m_touchRects[ZONE_ABOVE] =
        engine::Rect(point.x - ZONE_HALF_WIDTH, point.y + ZONE_NEAR, 2 * ZONE_HALF_WIDTH, ZONE_LENGTH);
}

// Each zone is a sprite with its own listener, so the event's current target tells touchCallback
// which zone it is dealing with. The tag doubles as the index into m_touchRects, m_zones and
// m_zoneState.
void FlavorBlendAction::dispTouchArea(engine::Node* node) {
    if (!node) return;
    const engine::Size& size = node->getContentSize();
    initTouchArea(engine::Vec2(size.width / 2, size.height / 2));
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    if (!listener) return;
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return touchBeganCallback(touch, event);
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
        touchCallback(touch, event);
    };
    for (int tag = ZONE_RIGHT; tag <= ZONE_ABOVE; ++tag) {
        engine::Sprite* zone = engine::Sprite::create();
        if (!zone) continue;
        const engine::Rect& rect = m_touchRects[tag];
        zone->setTextureRect(engine::Rect(0, 0, rect.size.width, rect.size.height));
        // With the anchor at the lower-left corner, the rectangle's origin can serve directly as
        // the position.
        zone->setAnchorPoint(engine::Vec2::ZERO);
        zone->setPosition(rect.origin);
        zone->setColor(engine::Color3B(0, 255, 255));
        zone->setOpacity(ZONE_OPACITY);
        zone->setGlobalZOrder(1);
        // The sprite only supplies a rectangle and an event target; its colour and opacity matter
        // only if it is made visible.
        zone->setVisible(false);
        zone->setTag(tag);
        node->addChild(zone);
        m_zones[tag] = zone;
        // A listener can be registered for one node only, so each zone gets a clone carrying the
        // same two callbacks.
        if (engine::EventListenerTouchOneByOne* copy = listener->clone())
            getEventDispatcher()->addEventListenerWithSceneGraphPriority(copy, zone);
    }
}

engine::Sprite* FlavorBlendAction::getZone(int tag) const {
    return tag >= ZONE_RIGHT && tag <= ZONE_ABOVE ? m_zones[tag] : nullptr;
}

void FlavorBlendAction::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The slot is read here rather than in init, so setSlotNo may be called between create and
    // this point. Without a record the recipe is null too and a hit earns 0 seconds.
    m_record = UserFlavorData::getInstance()->getDataFromSlotNum(m_slotNo);
    m_recipe =
        m_record ? IceRecipeMasterData::getInstance()->getDataFromID(m_record->ICE_RECIPE_ID) : nullptr;
    m_secondsPerHit = m_recipe ? m_recipe->NORMAL : 0;

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (m_flowLayer) {
        m_flowLayer->enableTabControl(true);
        m_flowLayer->showTab(false);
    }
    if (engine::LayerColor* white =
            engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), visible.width, visible.height)) {
        white->setPosition(engine::Vec2::ZERO);
        addChild(white);
        // The order matters: the flash fades, then startGame opens the game to the bowl's touches,
        // then the flash removes itself. The nullptr ends the variadic list.
        white->runAction(engine::Sequence::create(engine::FadeOut::create(WHITE_FLASH_SECONDS),
                                                  engine::CallFunc::create([this] { startGame(); }),
                                                  engine::RemoveSelf::create(), nullptr));
    }
    // Shows the full game time and the recipe's unreduced time before play. A 3 second game
    // displays the picture for 3 at once; one longer than 5 seconds leaves the countdown pictures
    // as they are.
    showStatus(std::int64_t(m_gameSeconds) * MICROS_PER_SECOND, m_recipe ? m_recipe->TIME : 0);
}

// Starts the hint animations and listens for the first touch, but not the clock: that belongs to
// touchBegan, so the player loses no time by waiting.
void FlavorBlendAction::startGame() {
    if (m_arrow) {
        if (engine::studio::ActionTimeline* arrow = runTimeline(m_arrow, ARROW_FILE))
            arrow->play("start", true);
    }
    if (m_bowlTimeline) m_bowlTimeline->play("start", false);
    // Without the bowl there is no node to bind the listener to, so touchBegan is never reached
    // from here and the countdown does not begin.
    if (!m_bowl) return;
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    if (!listener) return;
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return touchBegan(touch, event);
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { touchMoved(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { touchEnded(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, m_bowl);
}

// Undoes the showTab(false) of the entry, whichever way the layer leaves the scene.
void FlavorBlendAction::onExit() {
    if (m_flowLayer) m_flowLayer->showTab(true);
    Layer::onExit();
}

// Starts the game once; later touches change nothing. It returns true in either case, because a
// one-by-one listener gets the moves of a touch only if it claimed its beginning. The position is
// not tested, so the touch need not lie on the bowl.
bool FlavorBlendAction::touchBegan(engine::Touch*, engine::Event*) {
    if (m_started || !m_active) return true;
    m_hits = 0;
    m_started = true;
    // The hint is no longer needed. The pointer is cleared because removal can destroy the node.
    if (m_arrow) {
        m_arrow->stopAllActions();
        m_arrow->removeFromParentAndCleanup(true);
        m_arrow = nullptr;
    }
    if (m_gauge) m_gauge->setVisible(true);
    // An absolute end keeps the length independent of the frame rate: 3 seconds give now +
    // 3000000. The cast comes before the product, which would overflow a 32-bit int from 2148
    // seconds on.
    m_endTime = engine::Clock::micros() + std::int64_t(m_gameSeconds) * MICROS_PER_SECOND;
    GameManager* manager = GameManager::getInstance();
    // Up to the tutorial's free-lap step the count starts at 1, so one full round already shows 2.
    m_laps = manager->isTutorial() && manager->getTutorialStep() <= TUTORIAL_FREE_LAP_STEP ? 1 : 0;
    SoundManager::PlaySE(SE_FLAVORSHAKE_G, true);
    scheduleUpdate();
    if (m_nodeCount) m_nodeCount->setVisible(true);
    return true;
}

// Only drives the pictures; the scoring is done by touchCallback on the zones. Each "mix"
// animation is restarted only after it has finished, since restarting it on every move event would
// hold it at its first frames.
void FlavorBlendAction::touchMoved(engine::Touch*, engine::Event*) {
    if (!m_started || !m_active) return;
    if (m_bowlTimeline && !m_bowlTimeline->isPlaying()) m_bowlTimeline->play("mix", false);
    // The effect is loaded at the first rub and kept in m_stirEffect, so later moves reuse it.
    if (!m_stirEffect && m_panelBowl &&
        (m_stirEffect = engine::studio::LayoutLoader::createNode(STIR_EFFECT_FILE))) {
        m_stirTimeline = runTimeline(m_stirEffect, STIR_EFFECT_FILE);
        const engine::Size& panel = m_panelBowl->getContentSize();
        m_stirEffect->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        m_stirEffect->setPosition(panel.width / 2, panel.height / 2);
        m_panelBowl->addChild(m_stirEffect);
    }
    if (m_stirTimeline && !m_stirTimeline->isPlaying()) m_stirTimeline->play("mix", false);
}

void FlavorBlendAction::touchEnded(engine::Touch*, engine::Event*) {}

// Claims every touch, even one that begins outside the zone. This lets a single stroke be counted
// by all four zones as it passes over them.
bool FlavorBlendAction::touchBeganCallback(engine::Touch*, engine::Event*) {
    return true;
}

// Scores a move over a zone. Touching right, below and left sets their states to 1 with m_hits at
// 3; above makes it 4, which adds a lap, resets the others to 0 and leaves above at -1. Staying in
// above then scores nothing until another zone is hit.
void FlavorBlendAction::touchCallback(engine::Touch* touch, engine::Event* event) {
    engine::Node* zone = event ? event->getCurrentTarget() : nullptr;
    const int tag = zone ? zone->getTag() : 0;
    if (!m_active || tag < ZONE_RIGHT || tag > ZONE_ABOVE) return;
    engine::Node* bowl = zone->getParent();
    // The bounding box is in the parent's coordinates, so the touch is converted to the parent's
    // space and not to the zone's own.
    if (!bowl || !zone->getBoundingBox().containsPoint(bowl->convertToNodeSpace(touch->getLocation())))
        return;
    if (m_zoneState[tag] != 0) return;

    m_zoneState[tag] = 1;
    ++m_hits;
    // A hit elsewhere reopens the zone that closed the last lap; it is then needed for the new lap
    // like the others.
    for (int other = ZONE_RIGHT; other <= ZONE_ABOVE; ++other) {
        if (m_zoneState[other] == -1) m_zoneState[other] = 0;
    }
    // Only the number of different zones counts, not their order or the direction of the stroke.
    if (m_hits == ZONE_COUNT) {
        ++m_laps;
        m_hits = 0;
        for (int other = ZONE_RIGHT; other <= ZONE_ABOVE; ++other)
            m_zoneState[other] = 0;
        // The zone that closes a lap cannot open the next one.
        m_zoneState[tag] = -1;
    }
    // Seconds are earned per zone, not per lap: at 30 per hit a full lap adds 120. The lap cap in
    // update does not limit this sum.
    m_total += m_secondsPerHit;
    showMinusSeconds();
}

// m_minusCount serves as a place marker: each hit adds a fresh node to its parent at its position,
// so the animations of quick hits can overlap.
void FlavorBlendAction::showMinusSeconds() {
    SoundManager::PlaySE(SE_KONEKONE_HIT, false);
    if (!m_minusCount || !m_minusCount->getParent()) return;
    engine::Node* minus = engine::studio::LayoutLoader::createNode(MINUS_COUNT_FILE);
    if (!minus) return;
    auto* tens = widget<engine::Sprite>(minus, "Sprite_minus_second_10");
    // One-digit values hide the tens picture; 25 shows 2 and 5.
    if (m_secondsPerHit > -10 && m_secondsPerHit < 10) {
        if (tens) tens->setVisible(false);
    } else {
        setDigit(tens, TIME_DIGIT_FRAME, m_secondsPerHit / 10);
    }
    setDigit(widget<engine::Sprite>(minus, "Sprite_minus_second_1"), TIME_DIGIT_FRAME, m_secondsPerHit % 10);
    minus->setPosition(m_minusCount->getPosition());
    m_minusCount->getParent()->addChild(minus);
    if (engine::studio::ActionTimeline* timeline = runTimeline(minus, MINUS_COUNT_FILE))
        timeline->gotoFrameAndPlay(0, false);
}

void FlavorBlendAction::update(float) {
    // Only a running game counts down.
    if (!m_started || !m_active) return;
    // Measured against the clock instead of adding up frame times, so a slow frame cannot lengthen
    // the game. Clamping to 0 makes the end test below hold however late the frame comes.
    std::int64_t remaining = m_endTime - engine::Clock::micros();
    if (remaining < 0) remaining = 0;
    showStatus(remaining, (m_recipe ? m_recipe->TIME : 0) - m_total);
    // Capped before drawing and before endGame, so neither the display nor the saved count exceeds
    // the maximum.
    if (m_laps > m_countMax) m_laps = m_countMax;
    setLapDigits();
    // Comes last, so the final zero, seconds and laps are already on screen when the dialog opens.
    if (remaining == 0) endGame();
}

// 7 laps hide the tens and show 7; 12 show 1 and 2. The tens picture must be made visible again
// from 10 on, as it was hidden below that.
void FlavorBlendAction::setLapDigits() {
    if (m_laps < 10) {
        if (m_lapTens) m_lapTens->setVisible(false);
    } else {
        if (m_lapTens) m_lapTens->setVisible(true);
        setDigit(m_lapTens, LAP_DIGIT_FRAME, m_laps / 10);
    }
    setDigit(m_lapOnes, LAP_DIGIT_FRAME, m_laps % 10);
}

void FlavorBlendAction::showStatus(std::int64_t remainingMicros, int seconds) {
    // Rounds up to whole seconds: 2400000 microseconds show 3, exactly 2000000 show 2, and 0
    // appears only when no time is left.
    const std::int64_t whole = (remainingMicros + MICROS_PER_SECOND - 1) / MICROS_PER_SECOND;
    // Above 5 seconds no picture exists, so the visibility of all six stays as it was.
    if (whole >= 0 && whole <= LAST_COUNTDOWN_SECOND) {
        for (int s = 0; s <= LAST_COUNTDOWN_SECOND; ++s) {
            if (m_timeCount[s]) m_timeCount[s]->setVisible(s == whole);
        }
    }
    // Savings can exceed the recipe's time; the display then stays at zero.
    if (seconds < 0) seconds = 0;
    // Splits seconds into hh:mm:ss. 45296 gives 1, 2, 3, 4, 5, 6, that is 12:34:56. The tens of
    // minutes and seconds wrap at 6, and hours above 99 lose their hundreds.
    const int digits[6] = {seconds / 36000 % 10, seconds / 3600 % 10, seconds / 600 % 6,
                           seconds / 60 % 10,    seconds / 10 % 6,    seconds % 10};
    for (int d = 0; d < 6; ++d)
        setDigit(m_timeDigits[d], TIME_DIGIT_FRAME, digits[d]);
}

void FlavorBlendAction::endGame() {
    // Cleared first, so touchMoved and touchCallback ignore the finger that may still be down and
    // the total no longer changes.
    m_active = false;
    unscheduleUpdate();
    SoundManager::stopSE();
    stopEffect();
    GameManager::getInstance()->stopTutorial();
    // Without a record or recipe nothing is booked and no dialog opens.
    if (!m_record || !m_recipe) return;
    // Booked before the dialog is filled, because initRecipeInfo reads the record's
    // TIME_SAVE_TIME, which has to include this game.
    setSaveTime(m_total, m_laps);
    FlavorBlendActionResultDialog* result = FlavorBlendActionResultDialog::create();
    if (!result) return;
    result->initRecipeInfo(m_record, m_laps);
    // Replaces the dialog's own handler, which would close only the dialog. Removing this layer
    // takes the dialog, its child, along; as that can destroy this object, no member may be used
    // after it.
    result->setOkEvent([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (!WidgetUtil::isTouchEnded(sender, type)) return;
        SoundManager::PlaySE(SE_TAB_CHANGE, false);
        removeFromParentAndCleanup(true);
        GameManager::getInstance()->setTutorial(TUTORIAL_DONE_STEP);
    });
    addChild(result);
}

// The record in memory gets the new sum, while saveTimeSaving is passed only this game's share:
// 100 seconds saved before and 120 now make 220 in the record and 120 in the call.
void FlavorBlendAction::setSaveTime(int seconds, int laps) {
    if (!m_record) return;
    m_record->TIME_SAVE_NUM += 1;
    m_record->TIME_SAVE_TIME += seconds;
    UserFlavorData::getInstance()->saveTimeSaving(m_slotNo, seconds, laps);
}

void FlavorBlendAction::stopEffect() {
    if (!m_stirEffect) return;
    // stopAllActions affects only the node it is called on, so the named parts are stopped one by
    // one before their root.
    for (const char* name : {"effect_01", "effect_02", "effect_03"}) {
        if (engine::Node* effect = WidgetUtil::seekNodeByName(m_stirEffect, name)) effect->stopAllActions();
    }
    m_stirEffect->stopAllActions();
}

// Leaves without endGame, so nothing is booked and no result is shown. The sound has to be stopped
// here for the same reason.
void FlavorBlendAction::buttonSkipEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SoundManager::stopSE();
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    GameManager::getInstance()->setTutorial(TUTORIAL_DONE_STEP);
    removeFromParentAndCleanup(true);
}

void FlavorBlendAction::showGaugeText(const std::string& file) {
    if (!m_panelStatus) return;
    engine::Node* text = engine::studio::LayoutLoader::createNode(file);
    if (!text) return;
    // The old content goes only after the new layout has loaded, so a failed load leaves the panel
    // unchanged.
    m_panelStatus->removeAllChildren();
    const engine::Size& size = m_panelStatus->getContentSize();
    text->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    text->setPosition(size.width / 2, size.height / 2);
    m_panelStatus->addChild(text);
    if (engine::studio::ActionTimeline* timeline = runTimeline(text, file.c_str()))
        timeline->gotoFrameAndPlay(0, false);
}

void FlavorBlendAction::whiteFadeOut() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::LayerColor* white =
        engine::LayerColor::create(engine::Color4B(255, 255, 255, 0), visible.width, visible.height);
    if (!white) return;
    addChild(white);
    white->runAction(engine::Sequence::create(
        engine::FadeOut::create(WHITE_FADE_OUT_SECONDS),
        engine::CallFunc::create([this] { removeFromParentAndCleanup(true); }), nullptr));
}

// Couples a slider and the clock. With 3000000 microseconds of which 1500000 have passed, the
// clock stands at 50 percent: a slider at 30 is moved up to 50, while one at 80 sets the end to
// now + 600000. Before the first touch there is no valid m_endTime, hence the test of m_started.
void FlavorBlendAction::sliderValueChanged(engine::ui::Slider* slider) {
    if (!slider || !m_started) return;
    const std::int64_t length = std::int64_t(m_gameSeconds) * MICROS_PER_SECOND;
    if (length <= 0) return;
    const std::int64_t now = engine::Clock::micros();
    std::int64_t elapsed = now - (m_endTime - length);
    if (elapsed < 0) elapsed = 0;
    const int percent = static_cast<int>(elapsed * 100 / length);
    if (slider->getPercent() <= percent) {
        slider->setPercent(percent);
    } else {
        // The slider ahead of the clock moves the end so that the elapsed part matches it.
        m_endTime = now + length - length * slider->getPercent() / 100;
    }
}

// --- Result.

FlavorBlendActionResultDialog* FlavorBlendActionResultDialog::create() {
    return engine::finishCreate(new (std::nothrow) FlavorBlendActionResultDialog(),
                                [](FlavorBlendActionResultDialog* dialog) { return dialog->init(); });
}

bool FlavorBlendActionResultDialog::init() {
    if (!Layer::init()) return false;
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (!m_root) return true;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    m_root->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    m_root->setPosition(visible.width / 2, visible.height / 2);
    WidgetUtil::setSpriteTextureAliasTexParameters(m_root);
    addChild(m_root);
    m_buttonOk = WidgetUtil::seekWidget<engine::ui::Widget>(m_root, "Button_ok");
    if (m_buttonOk) {
        // The default closes just the dialog; it applies until setOkEvent installs another
        // handler.
        m_buttonOk->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                if (WidgetUtil::isTouchEnded(sender, type)) removeFromParentAndCleanup(true);
            });
    }
    WidgetUtil::setSwallowTouches(this);
    if (engine::studio::ActionTimeline* timeline = runTimeline(m_root, LAYOUT_FILE)) {
        // Moves the tutorial on when the animation reaches its last frame. The callback is set
        // before playback starts.
        timeline->setLastFrameCallFunc(
            [] { GameManager::getInstance()->setTutorial(FlavorBlendAction::TUTORIAL_RESULT_STEP); });
        timeline->gotoFrameAndPlay(0, false);
    }
    return true;
}

void FlavorBlendActionResultDialog::initRecipeInfo(const _USER_FLAVOR_DATA_PARAM* record, int) {
    if (!m_root || !record) return;
    if (auto* name = widget<engine::ui::Text>(m_root, "Text_name")) name->setString(record->NAME);
    const _ICE_RECIPE_MASTER_DATA_PARAM* recipe =
        IceRecipeMasterData::getInstance()->getDataFromID(record->ICE_RECIPE_ID);
    ItemHelper::addItemIconToPanel(WidgetUtil::seekNodeByName(m_root, "Panel_tumbnail"),
                                   record->ICE_RECIPE_ID);
    if (recipe) ItemHelper::addItemRareToSprite(widget<engine::Sprite>(m_root, "Sprite_rare"), recipe->RARE);
    WidgetUtil::setTextNumber(widget<engine::ui::Text>(m_root, "Text_quantity_number"), record->NUM);
    // This is the sum over the batch's games, not only the one just played.
    ModalDialog::formatOwnText(widget<engine::ui::Text>(m_root, "Text_result"), record->TIME_SAVE_TIME);
    engine::Node* excellent = WidgetUtil::seekNodeByName(m_root, "Sprite_excelent");
    engine::Node* good = WidgetUtil::seekNodeByName(m_root, "Sprite_good");
    if (excellent && good) {
        excellent->setVisible(false);
        good->setVisible(false);
        if (engine::Node* failure = WidgetUtil::seekNodeByName(m_root, "Sprite_failure"))
            failure->setVisible(true);
        if (engine::Node* message = WidgetUtil::seekNodeByName(m_root, "Sprite_message"))
            message->setVisible(record->TIME_SAVE_TIME > 0);
    }
}

void FlavorBlendActionResultDialog::setOkEvent(engine::ui::Widget::ccWidgetTouchCallback handler) {
    if (m_buttonOk) m_buttonOk->addTouchEventListener(std::move(handler));
}
