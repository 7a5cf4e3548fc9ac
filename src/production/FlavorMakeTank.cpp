/*
 * Turns a slot record and the clock into a tank state, and the state into marks, a tray picture, a
 * cover and a touch setting. initFlavorSlot picks the first state; while a batch is in the making,
 * update counts it down frame by frame and hands the finished tank to changeSlotType. The results
 * are also written into the record's complete and stir flags, which anyone holding the same record
 * sees. Tray, cover and screen come in through setters, and the tray has to be set before
 * initFlavorSlot, which hooks the tap to it.
 */
#include "production/FlavorMakeTank.h"

#include <new>

#include "data/SettingParamData.h"
#include "data/UserData.h"
#include "data/UserFlavorData.h"
#include "data/UserItemData.h"
#include "data/UserItemDataParams.h"
#include "engine/base/Clock.h"
#include "engine/label/FormatText.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "manager/GameManager.h"
#include "manager/Utility.h"
#include "production/FlavorMakeLayer.h"
#include "ui/ItemHelper.h"
#include "ui/LocalizationUtil.h"
#include "ui/WidgetUtil.h"

namespace {

// The front row of tanks draws its flavour at 1.0, the back row larger.
constexpr int FRONT_ROW_TANKS = 4;
// Slots count from 0, so slots 0 to 3 take this scale and slot 4 onwards takes the larger one.
constexpr float FRONT_ROW_SCALE = 1.0f;
constexpr float BACK_ROW_SCALE = 1.18f;

}  // namespace

FlavorMakeTank* FlavorMakeTank::create() {
    return engine::finishCreate(new (std::nothrow) FlavorMakeTank(),
                                [](FlavorMakeTank* tank) { return tank->init(); });
}

bool FlavorMakeTank::init() {
    if (!Layout::init()) return false;
    // Read once, so a tank keeps the cooldown it was created with even if the setting changes
    // later. The value is in seconds, as checkCanTimeSave adds it to a clock time.
    m_stirCooldown = SettingParamData::getIntValue(SETTING_TIME_SAVE_COOLDOWN, DEFAULT_STIR_COOLDOWN);
    return true;
}

void FlavorMakeTank::onEnter() {
    Layout::onEnter();
    // Leaving the screen's page cleaned the countdown up.
    if (m_updateScheduled) scheduleUpdate();
}

void FlavorMakeTank::initFlavorSlot(_USER_FLAVOR_DATA_PARAM* record, int index,
                                    const engine::Size& panelSize) {
    m_record = record;
    m_slotNo = index;
    setContentSize(panelSize);
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (m_root) {
        m_textMessage = WidgetUtil::seekWidget<engine::ui::Text>(m_root, "Text_message");
        if (m_textMessage) m_textMessage->enableOutline(engine::Color4B(255, 255, 255, 255), 1);
        m_spriteStir = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_konekone");
        m_spriteTicket = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_ticket");
        m_spriteTankBase = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_tankbase");
        m_spriteAddTank = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_add_tank");
        m_spriteComplete = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_complete");
    }
    const _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
    if (!slots) return;

    // A record decides before the index does: with one, the recipe ID and the clock give the
    // state. Without one the index is compared with the player's slots. With FLAVOR_SLOT 3 and
    // FLAVOR_SLOT_MAX 6, index 3 can be unlocked next, 4 and 5 are locked, and 6 lies beyond the
    // maximum.
    if (record && record->ICE_RECIPE_ID != 0) {
        // Only the plain finish time is compared here, without the seconds saved by stirring. A
        // batch that is finished only thanks to those savings therefore starts as creating, and
        // the first update turns it to complete.
        record->complete = engine::Clock::seconds() >= record->COMPLETION_DATE;
        // While the tutorial holds the batch it must stay in the making, whatever the clock says.
        if (FlavorMakeLayer::isTutorialHold()) record->complete = false;
        if (record->complete) {
            initCompleteSlot();
            m_state = TANK_COMPLETE;
        } else {
            initCreatingSlot();
            m_state = TANK_CREATING;
        }
    } else if (record) {
        initEmptySlot();
        m_state = TANK_EMPTY;
    } else if (index == slots->FLAVOR_SLOT) {
        initCanUnlockSlot();
        m_state = TANK_UNLOCKABLE;
    } else if (index < slots->FLAVOR_SLOT_MAX) {
        initLockedSlot();
        m_state = TANK_LOCKED;
    } else {
        initLockedSlot();
        m_state = TANK_BEYOND_MAX;
    }

    // The listener is the same for every state, because onSelectedEvent reads m_state at the
    // moment of the tap. A later changeSlotType needs no new listener.
    if (m_tray)
        m_tray->addTouchEventListener(
            [this](engine::Ref* sender, TouchEventType type) { onSelectedEvent(sender, type); });
    if (m_root) {
        m_root->setPosition(engine::Vec2::ZERO);
        m_root->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        addChild(m_root);
    }
}

// The state is stored in every case, but the look is redrawn only for the three states that go
// with a record, or for an unlockable slot without one. Other combinations leave the marks as they
// were.
void FlavorMakeTank::changeSlotType(int kind) {
    m_state = kind;
    if (m_record) {
        switch (kind) {
            case TANK_EMPTY:
                initEmptySlot();
                break;
            case TANK_CREATING:
                initCreatingSlot();
                break;
            case TANK_COMPLETE:
                m_record->complete = true;
                // The finish time is moved to now, so that initFlavorSlot, which compares it with
                // the clock, also finds this batch complete when the tank is built again from the
                // same record.
                m_record->COMPLETION_DATE = static_cast<int>(engine::Clock::seconds());
                initCompleteSlot();
                break;
            default:
                break;
        }
    } else if (kind == TANK_UNLOCKABLE) {
        initCanUnlockSlot();
    }
}

void FlavorMakeTank::setTrayTouchable(bool touchable) {
    if (m_tray) m_tray->setTouchEnabled(touchable);
}

void FlavorMakeTank::setClickEnabled(bool enabled) {
    setTrayTouchable(enabled);
}

void FlavorMakeTank::showCover(bool shown) {
    if (m_cover) m_cover->setVisible(shown);
}

void FlavorMakeTank::hideMarks() {
    // The casts give the list one element type, since it mixes sprites with a text. A mark that
    // the layout lacks is null and is passed over.
    for (engine::Node* mark :
         {static_cast<engine::Node*>(m_spriteAddTank), static_cast<engine::Node*>(m_spriteComplete),
          static_cast<engine::Node*>(m_spriteStir), static_cast<engine::Node*>(m_spriteTicket),
          static_cast<engine::Node*>(m_textMessage)}) {
        if (mark) mark->setVisible(false);
    }
}

void FlavorMakeTank::showFlavor() {
    if (!m_tray || !m_record) return;
    // A tank that goes from making to finished shows one picture, not two.
    m_tray->removeAllChildren();
    ItemHelper::addFlavorToTank(m_tray, m_record->ICE_RECIPE_ID,
                                m_slotNo < FRONT_ROW_TANKS ? FRONT_ROW_SCALE : BACK_ROW_SCALE);
}

void FlavorMakeTank::initEmptySlot() {
    setTrayTouchable(true);
    if (m_tray) m_tray->removeAllChildren();
    hideMarks();
    showCover(false);
}

// Touch stays on under the cover, because a tap here leads to the screen's unlocking step.
void FlavorMakeTank::initCanUnlockSlot() {
    setTrayTouchable(true);
    showCover(true);
    if (m_spriteAddTank) m_spriteAddTank->setVisible(true);
}

// Touch is off in these states, and onSelectedEvent has no case for them either.
void FlavorMakeTank::initLockedSlot() {
    setTrayTouchable(false);
    showCover(true);
}

void FlavorMakeTank::initCompleteSlot() {
    setTrayTouchable(true);
    showCover(false);
    const UserItemDataParams* recipes = UserItemData::getInstance()->getRecipeData();
    // Touch and cover are already set at this point. A recipe the catalogue does not know leaves
    // the marks and the tray picture unchanged.
    if (!m_record || !recipes || !recipes->getDataFromID(m_record->ICE_RECIPE_ID)) return;
    for (engine::Node* mark :
         {static_cast<engine::Node*>(m_textMessage), static_cast<engine::Node*>(m_spriteTicket),
          static_cast<engine::Node*>(m_spriteStir)}) {
        if (mark) mark->setVisible(false);
    }
    if (m_spriteComplete) m_spriteComplete->setVisible(true);
    showFlavor();
}

void FlavorMakeTank::initCreatingSlot() {
    setTrayTouchable(true);
    showCover(false);
    const UserItemDataParams* recipes = UserItemData::getInstance()->getRecipeData();
    if (m_record && recipes && recipes->getDataFromID(m_record->ICE_RECIPE_ID)) {
        // The batch can already be over here when stirring saved the rest of its time. The text
        // then stays as it is, since the next update replaces this look with the finished one.
        const bool finished = checkShowCreatingCounter();
        if (m_textMessage && !finished) m_textMessage->setVisible(true);
        showFlavor();
    }
    // Scheduled even when the recipe was not found, because update is what moves the tank on to
    // complete. The flag below lets onEnter resume the countdown, and update does nothing without
    // it.
    scheduleUpdate();
    m_updateScheduled = true;
}

// The caller must have checked m_record. With COMPLETION_DATE 1000, the clock at 900 and 30
// seconds saved, 70 remain; the result turns negative once the batch is overdue.
long FlavorMakeTank::remainingSeconds() const {
    return long(m_record->COMPLETION_DATE) - long(engine::Clock::seconds()) - long(m_record->TIME_SAVE_TIME);
}

bool FlavorMakeTank::checkShowCreatingCounter() {
    if (!m_record) return false;
    long remaining = remainingSeconds();
    // A held batch never reports itself finished: its time is raised to at least 11 seconds and
    // the text is set from that. Outside the hold, 0 seconds still sets the text, and the batch
    // counts as finished from -1.
    if (FlavorMakeLayer::isTutorialHold()) {
        if (remaining < TAP_MIN_SECONDS) remaining = TAP_MIN_SECONDS;
    } else if (remaining < 0) {
        return true;
    }
    if (m_textMessage) {
        char time[Utility::TIMER_STRING_SIZE];
        m_textMessage->setString(
            engine::formatText(LocalizationUtil::getInstance()->getStringForKey("FlavorCountTime"),
                               Utility::converTimerToString(remaining, time)));
    }
    return false;
}

bool FlavorMakeTank::checkCanTimeSave() {
    GameManager* manager = GameManager::getInstance();
    bool allowed = false;
    if (m_record &&
        !(manager->isTutorial() && manager->getTutorialStep() <= FlavorMakeLayer::TUTORIAL_LAST_HOLD_STEP)) {
        // The first stir needs no waiting. After that the cooldown must have fully passed: last
        // stirred at 1000 with a cooldown of 180, the next is allowed from 1181, not at 1180.
        allowed = m_record->TIME_SAVE_NUM < 1 ||
                  long(m_record->TIME_SAVE_UPDATE_DATE) + m_stirCooldown < long(engine::Clock::seconds());
    }
    if (m_record) m_record->stir = allowed;
    return allowed;
}

bool FlavorMakeTank::checkCanUseTicket() {
    if (!m_record) return false;
    GameManager* manager = GameManager::getInstance();
    // Up to the last hold step the ticket is offered whatever time is left. Otherwise 11 seconds
    // is the least that still allows it.
    if (manager->isTutorial() && manager->getTutorialStep() <= FlavorMakeLayer::TUTORIAL_LAST_HOLD_STEP)
        return true;
    return remainingSeconds() > NOW_COMPLETE_MIN_SECONDS;
}

void FlavorMakeTank::update(float) {
    // A slot emptied while the countdown is still scheduled has recipe ID 0, and the frame then
    // changes nothing.
    if (!m_updateScheduled || !m_record || m_record->ICE_RECIPE_ID == 0) return;
    if (checkShowCreatingCounter()) {
        // A record already marked complete is not switched a second time.
        if (m_record->complete) return;
        m_record->complete = true;
        changeSlotType(TANK_COMPLETE);
        unscheduleUpdate();
        m_updateScheduled = false;
        return;
    }
    m_record->complete = false;
    // Done before the marks are tested, so the record's stir flag is kept up to date even if the
    // layout has no stir or ticket sprite.
    m_stirAllowed = checkCanTimeSave();
    if (!m_spriteStir || !m_spriteTicket) return;
    m_spriteStir->setVisible(m_stirAllowed);
    if (!m_stirAllowed) {
        m_completeNowAllowed = checkCanUseTicket();
        m_spriteTicket->setVisible(m_completeNowAllowed);
    }
}

void FlavorMakeTank::onSelectedEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    if (!m_screen) return;
    switch (m_state) {
        case TANK_EMPTY:
            m_screen->selectdEmptySlot(m_slotNo, m_state, m_record);
            break;
        case TANK_CREATING:
            m_screen->selectdCreatingSlot(m_slotNo, m_state, m_record);
            break;
        case TANK_COMPLETE: {
            // Touch goes off before the screen is told, so that a second tap cannot collect the
            // same batch again.
            setTrayTouchable(false);
            FlavorMakeLayer* screen = m_screen;
            screen->selectdCompleteSlot(m_slotNo, m_state, m_record);
            GameManager* manager = GameManager::getInstance();
            // The tutorial moves on only from its collecting step, and only after the screen has
            // handled the tap. From here on just the manager is used, nothing of the tank.
            if (manager->getTutorialStep() == FlavorMakeLayer::TUTORIAL_COLLECT_STEP) {
                manager->recordTutorial(FlavorMakeLayer::TUTORIAL_COLLECTED_STEP);
                manager->setTutorial(FlavorMakeLayer::TUTORIAL_COLLECTED_STEP);
            }
            break;
        }
        case TANK_UNLOCKABLE:
            m_screen->selectdCanUnlockSlot(m_slotNo, m_state, m_record);
            break;
        default:
            break;
    }
}
