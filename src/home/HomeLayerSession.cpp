// The home screen around its status tick: leaving the app and coming back (notifications, away sales,
// the saves), the server's midnight, the rank-up confirmed by the server, and the chain of popups that
// greets the player on arrival.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "data/LevelUPEXPMasterData.h"
#include "data/PlayerRequest.h"
#include "data/SettingParamData.h"
#include "data/SlotNumLevelMasterData.h"
#include "data/UserCleaningData.h"
#include "data/UserDailyMissionData.h"
#include "data/UserData.h"
#include "data/UserFlavorData.h"
#include "data/UserGoodCountAllData.h"
#include "data/UserGoodCountData.h"
#include "data/UserIceData.h"
#include "data/UserMissionCheckData.h"
#include "data/UserMissionCountData.h"
#include "data/UserMissionData.h"
#include "data/UserSalesData.h"
#include "engine/base/Clock.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Director.h"
#include "home/BulletinView.h"
#include "home/CharacterNode.h"
#include "home/HomeLayer.h"
#include "home/LoginBonus.h"
#include "home/NewArrivalsPopup.h"
#include "home/OfflineSalesReport.h"
#include "manager/GameManager.h"
#include "manager/LocalNotification.h"
#include "manager/SoundManager.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "ui/ConnectingLayer.h"
#include "ui/PaidActionDialogs.h"
#include "ui/WidgetUtil.h"

namespace {

using engine::ui::Widget;

constexpr int SECONDS_PER_DAY = 86400;
// Parked above a day: the counter waits for the server's time.
constexpr int SECONDS_TO_MIDNIGHT_UNKNOWN = SECONDS_PER_DAY + 1;
// The rank-up listener takes its replies with the wait overlays; the day change comes after them.
constexpr int RANK_UP_PRIORITY = 1;
constexpr int ZERO_HOUR_PRIORITY = 2;
// A 64-bit type, so that prices multiplied by a percentage are worked out in 64 bits.
constexpr long long PERCENT = 100;
// The popups the away report takes the place of, by their layouts' root names.
constexpr const char* NEW_ARRIVALS_ROOT = "Layer_new_arrivals";
constexpr const char* BULLETIN_ROOT = "Layer_bulletin";
constexpr const char* WEB_VIEW_ROOT = "Layer_webview";
constexpr const char* LICENSE_ROOT = "Layer_license";

// Whole seconds, the unit in which the leave time, the flavours' completion dates and the end of
// the boost are compared.
long nowSeconds() {
    return static_cast<long>(engine::Clock::seconds());
}

// A listener of the replies, retained so that the home can tell whether it is still registered.
engine::EventListenerCustom* listenToReplies(engine::Node* owner, int priority,
                                             engine::EventListenerCustom::Callback callback) {
    // The caller owns the reference retained here and gives it back through dropListener. That
    // reference keeps the object valid for isRegistered even after the dispatcher has let go of
    // it.
    engine::EventListenerCustom* listener =
        engine::EventListenerCustom::create(EVENT_PHP_COMPLETED, callback);
    if (!listener) return nullptr;
    listener->retain();
    listener->setOwner(owner);
    owner->getEventDispatcher()->addEventListenerWithFixedPriority(listener, priority);
    return listener;
}

// Takes the pointer by reference and clears it, so a second call does nothing. A listener that the
// dispatcher has already removed is just released.
void dropListener(engine::EventListenerCustom*& listener) {
    if (!listener) return;
    if (listener->isRegistered())
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    listener->release();
    listener = nullptr;
}

// Removes the root's parent, not the root: the popup is the layer that holds the layout, and
// taking away the layout alone would leave an empty layer behind. A name that is not found changes
// nothing.
void removeParentOf(engine::Node* home, const char* name) {
    engine::Node* root = WidgetUtil::seekNodeByName(home, name);
    if (root && root->getParent()) root->getParent()->removeFromParentAndCleanup(true);
}

}  // namespace

// --- Leaving and coming back.

void HomeLayer::didEnterBackground() {
    // Set before scheduleNotifications, which counts its delays from this moment.
    // willEnterForeground later measures the absence from it, and the away sales are priced by the
    // cleanliness kept on the next line.
    m_leaveTime = nowSeconds();
    m_leaveCleaning = UserCleaningData::getInstance()->getUserCleaningPercent();
    removeAllCustomer();
    scheduleNotifications();
}

void HomeLayer::scheduleNotifications() {
    // Old notices are cancelled before new ones are set, so a repeated departure does not leave an
    // outdated one waiting. A flavour's notice uses its slot number as id, the showcase's has one
    // of its own.
    LocalNotification::cancel(NOTIFY_SOLD_OUT);
    // Only the flavour that finishes last is announced; of equal times the lower slot's.
    const UserFlavorData* flavors = UserFlavorData::getInstance();
    // Starting from 0 leaves out flavours whose time has already run out, as their remainder is
    // zero or negative.
    long latest = 0;
    int latestSlot = 0;
    for (int slot = 0; slot < NOTIFY_FLAVOR_SLOTS; ++slot) {
        LocalNotification::cancel(slot);
        const _USER_FLAVOR_DATA_PARAM* tank = flavors->getDataFromSlotNum(slot);
        if (!tank || tank->complete) continue;
        // The time saved shortens the wait: a completion at 10000, left at 9000 with 300 saved,
        // leaves 700 seconds.
        const long left = long(tank->COMPLETION_DATE) - m_leaveTime - long(tank->TIME_SAVE_TIME);
        if (left > latest) {
            latest = left;
            latestSlot = slot;
        }
    }
    if (latest > 0 && SettingParamData::hasData(SETTING_NOTIFY_FLAVOR_TEXT))
        LocalNotification::show(SettingParamData::getTextValue(SETTING_NOTIFY_FLAVOR_TEXT), int(latest),
                                latestSlot);

    // The showcase sells a portion every S2 seconds while the popularity boost lasts, every S1 after.
    const long portions = UserIceData::getInstance()->getTotalIceNumber();
    const long perSale = SettingParamData::getValue(SETTING_OFFLINE_SALE_SECONDS);
    const long perDoubleSale = SettingParamData::getValue(SETTING_OFFLINE_SALE_SECONDS_DOUBLE);
    // A boost that ended before the player left counts as 0 seconds, not as a negative stretch.
    const long doubleLeft =
        std::max(long(GameManager::getInstance()->getDoublePopularityEndTime()) - m_leaveTime, 0L);
    const long doubleSales = doubleLeft / perDoubleSale;
    // Say 100 seconds of boost remain, with a sale every 10 seconds during it and every 20 after:
    // 10 boosted sales. Then 6 portions are gone in 60 seconds, while 25 take 10 * 10 + 20 * 15 =
    // 400.
    const long soldOutIn = portions < doubleSales
                               ? perDoubleSale * portions
                               : perDoubleSale * doubleSales + perSale * (portions - doubleSales);
    // An empty showcase comes out at 0 seconds and gets no notice.
    if (soldOutIn >= 1 && SettingParamData::hasData(SETTING_NOTIFY_SOLD_OUT_TEXT))
        LocalNotification::show(SettingParamData::getTextValue(SETTING_NOTIFY_SOLD_OUT_TEXT), int(soldOutIn),
                                NOTIFY_SOLD_OUT);
}

void HomeLayer::willEnterForeground() {
    const long now = nowSeconds();
    GameManager* manager = GameManager::getInstance();
    // During a visit all of this is the player's own business.
    manager->sendAsOwnPlayer([this, manager, now] {
        // The player is back, so whatever was still waiting to be announced is called off.
        LocalNotification::cancel(NOTIFY_SOLD_OUT);
        for (int slot = 0; slot < NOTIFY_FLAVOR_SLOTS; ++slot)
            LocalNotification::cancel(slot);

        const long away = now - m_leaveTime;
        // A short absence earns no away sales, and without them the status is not saved here
        // either.
        const bool save = away > AWAY_SALES_AFTER;
        if (save) {
            // The boosted part of the absence lies between nothing and all of it. Away for 3600
            // seconds, a boost that ended 900 seconds after leaving gives 900, one still running
            // gives 3600, one over beforehand gives 0.
            const long doubleSeconds =
                std::clamp(long(manager->getDoublePopularityEndTime()) - m_leaveTime, 0L, away);
            // Comes before saveStatusWithSales, which sends the sales that this call piles up.
            showSleepOfflineSales(away, doubleSeconds);
        }
        // The overlay is put up before the requests go out, so that it is in place for their
        // replies. The three checks wait for it because they depend on fresh data.
        waitForReplies([this] {
            checkGiftStatus();
            checkFlavorStatus();
            checkCaseStatus();
        });
        if (save) saveStatusWithSales();
        requestMissions();
        UserGoodCountData::getInstance()->requestTodayGood();
        UserGoodCountAllData::getInstance()->requestGoodCountAll();
        UserCleaningData::getInstance()->getUserCleaningData();
        sendPlayerRequest(API_GET_PRESENT_LIST, nullptr, nullptr);
        // Builds the floor anew, after didEnterBackground took the customers off it.
        resetHomeMap();
    });
}

// Plays the absence through one portion at a time, until the time's worth of sales or the stock
// runs out. It changes the showcase, the experience and the pending sales even when no report is
// shown.
void HomeLayer::showSleepOfflineSales(long away, long doubleSeconds) {
    // Each stretch is rounded down by itself. Away for 3600 seconds, 900 of them boosted, with
    // settings of 30 and 60 seconds: 900 / 30 + 2700 / 60 = 75 sales. Both settings are divisors
    // and must not be zero.
    long sales = doubleSeconds / SettingParamData::getValue(SETTING_OFFLINE_SALE_SECONDS_DOUBLE) +
                 (away - doubleSeconds) / SettingParamData::getValue(SETTING_OFFLINE_SALE_SECONDS);

    UserIceData* showcase = UserIceData::getInstance();
    // Slot numbers of what still has portions. The loop below relies on no empty slot staying in
    // this list.
    std::vector<int> stocked;
    for (int slot = 0; slot < showcase->getSlotNum(); ++slot) {
        const _USER_ICE_DATA_PARAM* ice = showcase->getDataFromSlot(slot);
        if (ice && ice->NUM > 0) stocked.push_back(slot);
    }
    // The stored weekday counts from one less than the flavour types, so a 0 asks for type 1.
    const int wantedType = UserData::getInstance()->getUserData()->DATE_WEEK + 1;
    const int wantedPercent = SettingParamData::getValue(SETTING_WANTED_FLAVOR_PERCENT);
    const int wantedBonus = SettingParamData::getValue(SETTING_WANTED_FLAVOR_BONUS);
    const UserCleaningData* cleaning = UserCleaningData::getInstance();
    long long totalValue = 0;
    long long totalExp = 0;
    while (sales > 0 && !stocked.empty()) {
        // The draw is among slots, not portions: a slot with one portion left is as likely to sell
        // as one with fifty.
        const std::size_t pick = static_cast<std::size_t>(lrand48() % static_cast<long>(stocked.size()));
        _USER_ICE_DATA_PARAM* ice = showcase->getDataFromSlot(stocked[pick]);
        --ice->NUM;
        CharacterNode::addIceExp(ice->EXP);
        long long percent = PERCENT;
        // The remainder runs from 0 to 99, so a setting of 30 passes in about 30 cases of 100. The
        // flavour must then also be of the day's type for the bonus to count.
        if (lrand48() % PERCENT < wantedPercent && CharacterNode::hasFlavorType(ice, wantedType))
            percent += wantedBonus;
        // Multiplied before dividing, so that the percentage is not lost to rounding: a value of
        // 150 at 120 percent is 18000 / 100 = 180. The price follows the cleanliness at leaving,
        // not the present one.
        const long long value = percent * cleaning->getIceValue(ice->PRICE, m_leaveCleaning) / PERCENT;
        // Goes to the pending sales, not to the gold; saveStatusWithSales moves it over.
        UserSalesData::getInstance()->addSales(static_cast<int>(value));
        totalExp += ice->EXP;
        totalValue += value;
        --sales;
        if (ice->NUM <= 0) {
            // The last entry takes the place of the sold-out one, which is cheap and harmless
            // since order means nothing to a random draw: of slots 0, 2 and 5, running out of 0
            // leaves 5 and 2.
            stocked[pick] = stocked.back();
            stocked.pop_back();
        }
    }

    GameManager* manager = GameManager::getInstance();
    // Without both money and experience there is nothing to report, though the header is refreshed
    // below in either case.
    if (!manager->isTutorial() && totalValue > 0 && totalExp > 0) {
        removeNewsPopups();
        manager->stopTutorial();
        if (OfflineSalesReport* report = OfflineSalesReport::create()) {
            report->setOfflineInfo(static_cast<int>(totalValue), static_cast<int>(totalExp));
            addChild(report);
        }
    }
    setShowExp();
    setShowGold();
}

void HomeLayer::removeNewsPopups() {
    // A flag still set means that showNews has not come to that popup yet, so there is none to
    // take away. It also stays due and can appear later.
    if (!m_newArrivalsDue) removeParentOf(this, NEW_ARRIVALS_ROOT);
    if (!m_bulletinDue) removeParentOf(this, BULLETIN_ROOT);
    removeParentOf(this, WEB_VIEW_ROOT);
    removeParentOf(this, LICENSE_ROOT);
}

void HomeLayer::saveStatusWithSales() {
    // The status goes with the gold as saved; the sales come after it, and the server adds them.
    UserSalesData* sales = UserSalesData::getInstance();
    // Read before the save and kept, because the pending amount is cleared below before it is
    // sent.
    const int pending = sales->getSales();
    UserData::getInstance()->saveUserStatus();
    if (pending > 0) {
        sales->setSales(0);
        sales->update(pending);
        // Raised after the status was saved, or the server would count the sales twice. With 1000
        // gold and 250 pending, the status says 1000, the sales update says 250, and the gold here
        // becomes 1250.
        UserData::getInstance()->getUserData()->GOLD += pending;
    }
}

void HomeLayer::requestMissions() {
    // The check is sent ahead of the two requests that read the missions and their counts.
    UserMissionCheckData::getInstance()->missionCheck();
    UserMissionData::getInstance()->getUserMissionData();
    UserMissionCountData::getInstance()->getUserMissionCount();
}

// Puts up a wait overlay and runs `then` from its callback, so callers create it first and send
// their requests after. If the overlay cannot be made, `then` does not run.
void HomeLayer::waitForReplies(std::function<void()> then) {
    ConnectingLayer* overlay = ConnectingLayer::create();
    if (!overlay) return;
    overlay->setCallback([then = std::move(then)](ReceiveData*) {
        GameManager* manager = GameManager::getInstance();
        // A broken user status leads back to the title, and `then` is skipped: it would work on
        // data that cannot be relied on.
        if (manager->isUserStatusError()) {
            manager->ChangeScene(nullptr, SCENE_TITLE, 0);
            return;
        }
        if (then) then();
    });
    addChild(overlay);
}

void HomeLayer::getChallengeStatus() {
    // The same round of requests as on coming back, but saving whatever sales are pending without
    // working out any for an absence. The rank-up check is put off to the next frame, out of the
    // overlay's own callback.
    waitForReplies([this] { checkRankUpNextFrame(); });
    saveStatusWithSales();
    requestMissions();
    sendPlayerRequest(API_GET_PRESENT_LIST, nullptr, nullptr);
}

// --- The server's midnight.

void HomeLayer::checkZeroHour() {
    UserData* user = UserData::getInstance();
    const int left = user->getSecondsToMidnight();
    // The parked value, 86401, is above a day and stops here, so nothing counts down until the
    // server's time has replaced it.
    if (left > SECONDS_PER_DAY) return;
    // One second per call: the countdown is right only if this runs once a second.
    user->setSecondsToMidnight(left - 1);
    if (left - 1 > 0) return;
    // Parked again at once, so that midnight sets off one chain. Left at 0, the counter would go
    // below it and ask the server again at each call.
    user->setSecondsToMidnight(SECONDS_TO_MIDNIGHT_UNKNOWN);
    requestUserStatus();
    // A listener still registered from a running chain is kept. One that the dispatcher dropped is
    // released before its pointer is overwritten, or its reference would be lost.
    if (!m_zeroHourListener || !m_zeroHourListener->isRegistered()) {
        dropListener(m_zeroHourListener);
        m_zeroHourListener = listenToReplies(this, ZERO_HOUR_PRIORITY,
                                             [this](engine::EventCustom* event) { onZeroHourReply(event); });
    }
}

void HomeLayer::requestUserStatus() {
    GameManager* manager = GameManager::getInstance();
    // Sent as the player's own even during a visit, like the other links of the chain.
    manager->sendAsOwnPlayer([manager] { sendPlayerUpdate(API_GET_USER_STATUS, manager->getUUID()); });
}

void HomeLayer::requestLoginTime() {
    GameManager* manager = GameManager::getInstance();
    manager->sendAsOwnPlayer([manager] { sendPlayerUpdate(API_REQUEST_LOGIN_TIME, manager->getUUID()); });
}

void HomeLayer::onZeroHourReply(engine::EventCustom* event) {
    // The reply is owned from here on, so each way out of this method frees it.
    const std::unique_ptr<ReceiveData> reply = takeReply(event);
    if (!reply) return;
    GameManager* manager = GameManager::getInstance();
    switch (reply->getPhpId()) {
        case API_GET_USER_STATUS:
            // The chain moves by its own replies: the status brings the request for the daily
            // missions, those bring the one for the login time, and that one ends in the date
            // change dialog.
            manager->sendAsOwnPlayer([] { UserDailyMissionData::getInstance()->getUserMissionData(); });
            return;
        case API_GET_DAILY_MISSION:
            requestLoginTime();
            return;
        case API_REQUEST_LOGIN_TIME:
            // The chain is over: later replies of others are none of its business.
            dropListener(m_zeroHourListener);
            if (DateChangeCheckDialog* dialog = DateChangeCheckDialog::create()) addChild(dialog);
            return;
        default:
            break;
    }
    // Another reply while the chain runs ends it only when it tells of a failure.
    if (reply->getPhpId() != 0 && !manager->isMaintain() && !manager->needUpdateApp()) return;
    // Maintenance is told first, then a needed update; a failure of any other kind goes back to
    // the title.
    if (manager->isMaintain()) {
        manager->showMaintain();
    } else if (manager->needUpdateApp()) {
        manager->showAppUpdate();
    } else {
        manager->ChangeScene(nullptr, SCENE_TITLE, 0);
        // No reply still on its way should reach listeners of a screen being left. The home's own
        // pointers stay valid, being retained, and dropListener later just releases them.
        getEventDispatcher()->removeCustomEventListeners(EVENT_PHP_COMPLETED);
    }
}

void HomeLayer::removeSessionListeners() {
    // Both callbacks hold a bare pointer to this home, so they must not outlive it. This also
    // gives back the references that listenToReplies retained.
    dropListener(m_rankUpListener);
    dropListener(m_zeroHourListener);
}

// --- The rank-up.

bool HomeLayer::isRankUpRunning() const {
    // The pointer alone is not enough: the dispatcher can drop a listener while the home still
    // holds it.
    return m_rankUpListener && m_rankUpListener->isRegistered();
}

bool HomeLayer::checkRankUp() {
    // The level-up under way already sent what a second one would.
    if (isRankUpRunning()) return true;
    // True means that a level-up is under way or has just been sent, and callers hold back what
    // would compete with it. False means that the experience does not suffice or that a level's
    // row is missing, as at the top level.
    UserData* user = UserData::getInstance();
    _USER_STATUS_DATA_PARAM* status = user->getUserData();
    const int level = status->LEVEL;
    const LevelUPEXPMasterData* levels = LevelUPEXPMasterData::getInstance();
    const _LEVELUP_EXP_MASTER_DATA_PARAM* reached = levels->getDataFromLevel(level);
    const _LEVELUP_EXP_MASTER_DATA_PARAM* next = levels->getDataFromLevel(level + 1);
    if (!reached || !next) return false;
    // Progress within the level against the level's length, in 64 bits. With 1250 experience, a
    // level that starts at 1000 and the next at 1200, that is 250 against 200, and the level is
    // reached.
    if (static_cast<long long>(status->EXP) - reached->EXP < static_cast<long long>(next->EXP) - reached->EXP)
        return false;

    // The server hears of the new level and its slots; the level rises here once it has confirmed.
    m_rankUpReplies = 0;
    // Both counts start afresh, as an earlier refused attempt may have left its own.
    m_rankUpFailures = 0;
    // Raised just for the save and put back right after. Left raised, the game would treat the new
    // level as reached before the server has agreed.
    status->LEVEL = level + 1;
    user->saveUserStatus();
    status->LEVEL = level;
    const _USER_SLOT_INFO* slots = user->getSlotInfo();
    const SlotNumLevelMasterData* table = SlotNumLevelMasterData::getInstance();
    bool showcaseSlot = false;
    bool iceSlot = false;
    bool flavorSlot = false;
    struct SlotChange {
        const _SLOTNUM_LEVEL_MASTER_DATA_PARAM* row;
        int held;
        // Points at the flag to set when the row brings a slot. The flavour and topping rows of
        // the ice share one flag.
        bool* added;
    };
    const SlotChange changes[] = {
        {table->getIceSlotData(level + 1), slots->ICE_SLOT, &showcaseSlot},
        {table->getIceFlavorSlotData(level + 1), slots->ICE_FLAVOR_SLOT, &iceSlot},
        {table->getToppingSlotData(level + 1), slots->TOPPING_SLOT, &iceSlot},
        {table->getFlavarSlotData(level + 1), slots->FLAVOR_SLOT, &flavorSlot},
    };
    // Counts the replies to wait for: one for the status, plus one for each slot update sent. A
    // level that brings two new slots waits for 3.
    int expected = 1;
    for (const SlotChange& change : changes) {
        // A row that grants no more than the player already holds sends nothing, so it must not be
        // counted either.
        if (!change.row || change.row->SLOT_NUM <= change.held) continue;
        user->updateSlotInfo(change.row->TYPE, change.row->SLOT_NUM, 0);
        *change.added = true;
        ++expected;
    }

    // Releases a listener that is no longer registered before the pointer is overwritten. The new
    // one comes after the loop because it copies the final count and flags.
    dropListener(m_rankUpListener);
    m_rankUpListener =
        listenToReplies(this, RANK_UP_PRIORITY,
                        [this, level, expected, showcaseSlot, iceSlot, flavorSlot](engine::EventCustom* e) {
                            onRankUpReply(e, level + 1, expected, showcaseSlot, iceSlot, flavorSlot);
                        });
    return true;
}

void HomeLayer::onRankUpReply(engine::EventCustom* event, int newLevel, int expected, bool showcaseSlot,
                              bool iceSlot, bool flavorSlot) {
    // Only its own replies: the others are left to the listeners after it (the day change's among them).
    const ReceiveData* seen = peekReply(event);
    if (!seen || (seen->getPhpId() != API_SAVE_USER_STATUS && seen->getPhpId() != API_UPDATE_SLOT_INFO))
        return;
    // Taken out of the event only once it is known to be its own; a foreign reply has been looked
    // at and left where it was.
    const std::unique_ptr<ReceiveData> reply = takeReply(event);
    // A refusal is counted too, otherwise one failed request would keep the rank-up waiting for
    // good.
    if (reply->getErrorId() > 0) {
        ++m_rankUpFailures;
    } else {
        ++m_rankUpReplies;
    }
    // The level rises only when each request succeeded. Of 3 expected, 3 successes raise it; 2
    // successes and 1 failure also add up to 3, but end in the branch below.
    if (m_rankUpReplies == expected) {
        // Dropped before the dialog, so that isRankUpRunning is already false when it opens. The
        // values used next came in as copies and do not depend on the listener.
        dropListener(m_rankUpListener);
        UserData::getInstance()->getUserData()->LEVEL = newLevel;
        createLevelUpDialog(showcaseSlot, iceSlot, flavorSlot);
    } else if (m_rankUpReplies + m_rankUpFailures >= expected) {
        // Refused: the level stays, and a later check asks again.
        dropListener(m_rankUpListener);
    }
}

// The level-up dialog, which tells of the slots added, is not built yet: the level reached shows in the
// header.
void HomeLayer::createLevelUpDialog(bool, bool, bool) {
    // Runs once the new level is stored, so that the data and the header are worked out from it.
    UserData::getInstance()->initDataFromRank();
    setShowRank();
    setShowExp();
}

// --- Arrival.

void HomeLayer::checkLoginBonus() {
    const _USER_LOGIN_BONUS_DATA_PARAM* row = UserData::getInstance()->getLoginBonusRow();
    // All three values must be set for a bonus to exist. The bonus is shown alone: the away sales
    // are looked at here only if there is none or its popup could not be made.
    if (row && row->ITEM_ID >= 1 && row->CATEGORY_ID >= 1 && row->NUM >= 1) {
        if (LoginBonus* bonus = LoginBonus::create()) {
            bonus->setLoginBonusInfo(row);
            addChild(bonus);
            return;
        }
    }
    checkOfflineSales();
}

void HomeLayer::checkOfflineSales() {
    const _USER_LOGIN_BONUS_DATA_PARAM* row = UserData::getInstance()->getLoginBonusRow();
    // Either sales or experience is enough here, unlike on coming back, where the report needs
    // both. The report is given no totals, as these stand in the login row and not in a local
    // count.
    if (row && (row->SALES >= 1 || row->EXP >= 1)) {
        if (OfflineSalesReport* report = OfflineSalesReport::create()) {
            report->setOfflineInfo();
            addChild(report);
            return;
        }
    }
    if (isShowNews()) showNews();
}

void HomeLayer::showNews() {
    if (m_newArrivalsDue) {
        // Cleared before the popup is tried, so the news is offered once even if it cannot be
        // created; in that case the bulletin follows directly.
        m_newArrivalsDue = false;
        if (showNewArrivals()) return;
    }
    if (!m_bulletinDue) return;
    // Cleared first here too, which also tells removeNewsPopups that a bulletin may now be on
    // screen.
    m_bulletinDue = false;
    BulletinView* view = createNewsList();
    if (!view) return;
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    // The view is captured as a bare pointer, which holds because its own button calls back. After
    // the removal nothing touches it again.
    view->setBackEvent([view](engine::Ref* sender, Widget::TouchEventType type) {
        if (!WidgetUtil::isTouchEnded(sender, type)) return;
        SoundManager::PlaySE(SE_BUTTON_B, false);
        view->removeFromParentAndCleanup(true);
        GameManager::getInstance()->checkLoginBackTutorial();
    });
    addChild(view);
}

bool HomeLayer::showNewArrivals() {
    NewArrivalsPopup* popup = NewArrivalsPopup::createLayer();
    if (!popup) return false;
    // The news that follows it comes before any rank-up.
    popup->setHoldFlag(true);
    SoundManager::PlaySE(SE_TAB_CHANGE, false);
    // Closing leads back into showNews, where the flag is already down, so the second pass goes on
    // to the bulletin.
    popup->setBackEvent([this, popup](engine::Ref* sender, Widget::TouchEventType type) {
        if (!WidgetUtil::isTouchEnded(sender, type)) return;
        SoundManager::PlaySE(SE_BUTTON_B, false);
        popup->removeFromParentAndCleanup(true);
        showNews();
    });
    addChild(popup);
    // Tells showNews to stop here and leave the bulletin until this popup is closed.
    return true;
}
