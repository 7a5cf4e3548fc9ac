// The home screen: the hub over the shop floor (its base). Its buttons open the game's screens over it,
// its status tick refreshes the badges, the bonus periods, the popularity and the daily ice every
// second, and it counts the sub-screens and popups open over it. It owns the scratch ice record it hands
// to the production screens.
#pragma once

#include <functional>
#include <string>

#include "data/UserIceDataParam.h"
#include "engine/base/Vec2.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"
#include "home/HomeBaseLayer.h"
#include "ui/CSNodeReaderBase.h"
#include "ui/PaidActionTargets.h"

namespace engine {
class EventCustom;
class EventListenerCustom;
}  // namespace engine
namespace engine::ui {
class Text;
}  // namespace engine::ui

class BulletinView;
class CharacterNode;
class HomeLayer;

// The root of "home.csb": hands the layout's buttons the home screen's handlers by name. Each acts at the
// end of its touch, and only on a home screen.
class HomeLayerNode : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    engine::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& name) override;
    engine::ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override;
    engine::ui::Widget::ccWidgetEventCallback onLocateEventCallback(const std::string& name) override;

    void onTouchBGPanel(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchMakeFlavor(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchMakeIce(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchShowCase(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchMenu(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchOther(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchPrev(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchNext(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    // The home screen at the end of the touch, after the effect; null otherwise.
    HomeLayer* endedOnHome(engine::Ref* sender, engine::ui::Widget::TouchEventType type, bool sound);
};

class HomeLayerNodeReader : public CSNodeReaderBase<HomeLayerNodeReader, HomeLayerNode> {};

class HomeLayer : public HomeBaseLayer, public HomeTarget {
public:
    static constexpr float STATUS_SECONDS = 1.0f;
    static constexpr const char* STATUS_TICK_KEY = "status tick";
    // The popularity-up panel sits this far below the create-up panel while both boosts run.
    static constexpr float BONUS_PANEL_STEP = 26.0f;

    static HomeLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    ~HomeLayer() override;

    // Sub-screens and popups count themselves while they are open; the home is on top at 0.
    int addTopLayer() { return ++m_topLayerCount; }
    int subTopLayer() { return m_topLayerCount = m_topLayerCount > 0 ? m_topLayerCount - 1 : 0; }
    bool isOnTop() const { return m_topLayerCount == 0; }
    int getTopLayerCount() const { return m_topLayerCount; }

    // The floor's figures, then the home (its timers and actions); resuming in the other order.
    void pauseAll();
    void resumeAll();
    void setShowShop(bool show);
    // The music changes with a fade through the main scene.
    void changeBGM(int no);

    // --- The status tick and what it shows.
    void updateStatus(float dt);
    void checkGiftStatus();
    void checkFlavorStatus();
    void checkCaseStatus();
    void checkChallengeStatus();
    void checkDoubleStatus();
    // Avatar and decoration points at the current cleanliness, with the popularity boost.
    void showPopularity() override;
    void showPlusButton(bool show) override;
    // The cleanliness display: the bar, the cleaning button, the dirt, the sparkles and the sign, redrawn
    // on a change or a fresh reply, which also restarts the drop timer. With the table empty it asks the
    // server instead. `fromTick`: the status tick's call, which a set skip flag passes over once.
    void checkCleaningData(bool fromTick) override;
    void showDailyIce();
    // The shortest flavour time left; the home shows it only where a layout gives it a text.
    void checkFlavorCreateStatus();
    void enableFlavorButton(bool enabled);
    // Counts its calls and shows the interstitial ad after the tenth.
    void updateADG(float dt);
    void checkChallengeDelay(float) {}
    void initUserData();

    // --- Leaving and returning, the day change, the rank-up and the arrival chain
    // (HomeLayerSession.cpp).

    // Local notification ids: one per flavour slot (0 to 7), and the showcase selling out.
    static constexpr int NOTIFY_FLAVOR_SLOTS = 8;
    static constexpr int NOTIFY_SOLD_OUT = 10;
    // Away this long or less, nothing was sold.
    static constexpr long AWAY_SALES_AFTER = 60;

    // Keeps the time and cleanliness of leaving, clears the floor and schedules the notifications of the
    // last flavour to finish and of the showcase selling out.
    void didEnterBackground();
    // Cancels the notifications, books the away sales, saves and refreshes, and sets the floor up again.
    void willEnterForeground();
    // Sells from the showcase what `away` seconds would have sold, `doubleSeconds` of them during the
    // popularity boost, into the pending sales; opens the away report when something was sold.
    void showSleepOfflineSales(long away, long doubleSeconds);
    // Counts the seconds to the server's midnight; at 0 the day-change requests go out.
    void checkZeroHour();
    void requestUserStatus();
    void requestLoginTime();
    // True when a level-up was started. The level rises only when the server has confirmed it; while
    // one is in flight a further check sends nothing.
    virtual bool checkRankUp();
    bool isRankUpRunning() const;
    // The level reached: the level-bound caps and the header. The flags tell which slots were added.
    void createLevelUpDialog(bool showcaseSlot, bool iceSlot, bool flavorSlot);
    // What follows a rank-up check that found none; it has nothing to do.
    bool checkChallengeClear() { return false; }
    // The rank-up check, and what follows a negative one, one frame later: a check started inside a
    // wait overlay's callback would lose its listener when the overlay goes.
    void checkRankUpNextFrame();
    // The arrival chain: the login bonus, then the away report of the login, then the news.
    void checkLoginBonus();
    void updateCheckLoginBonus(float) { checkLoginBonus(); }
    void checkOfflineSales();
    // The next news popup that is due, if any.
    void showNews();
    // Saves the status with the pending sales and the missions, then checks for a rank-up.
    void getChallengeStatus();
    // The status save (2030) and, when sales are pending, their report (2280), after which they count
    // in the gold.
    static void saveStatusWithSales();
    // The mission check, the missions and their counters (2350, 3180, 3190).
    static void requestMissions();
    // A wait overlay on the home for the requests sent in this frame: once they are answered, a
    // user-status error returns to the title and anything else runs `then`.
    void waitForReplies(std::function<void()> then);
    // Adds the new-arrivals popup, held (closing it checks for no rank-up), its back button (effect 17)
    // closing it and going on with showNews; false when none could be made.
    bool showNewArrivals();

    // --- Tutorial and news.
    // Offers the tutorial the steps the player may have stopped at; at most one fits the saved record.
    void checkTutorial();
    bool isShowNews() const { return m_newArrivalsDue || m_bulletinDue; }

    // --- The screens opened from the home that the game has.
    // The production flow on its flavour-making or ice-making page, with the scratch ice record.
    void showFlavorMake();
    void showIceMake();
    void showShowCase();
    // The flavour-slot popup, and through it the blend screen. No button of the home calls it: flavours
    // are made on the production screen.
    void showFlavorPopup();
    void showMenu();
    void showOther();
    // The news list in a framed page with its title.
    void showInfo();

    // --- What other screens keep on the home.
    void inTicketLayer(bool open) { m_ticketLayerOpen = open; }
    bool isTicketLayer() const { return m_ticketLayerOpen; }
    // Deep copy into the scratch record.
    void setTempIceParam(const _USER_ICE_DATA_PARAM* ice);
    _USER_ICE_DATA_PARAM* getTempIceParam() { return &m_tempIce; }
    void setTempRecipeOpenFlag(bool open) { m_recipeOpen = open; }
    bool getTempRecipeOpenFlag() const { return m_recipeOpen; }
    void removeAllCustomer();

    // The customer whose purchase the mascot is selling; its wanted flavour prices the sale. The
    // customer clears it when it leaves the floor.
    void setBuyCharacterNode(CharacterNode* node) { m_buyCharacter = node; }
    CharacterNode* getBuyCharacterNode() const { return m_buyCharacter; }
    // A sale of one portion of the player's showcase slot, shown by `node` ("sold_ice_animation.csb")
    // from `position` (world space). Nothing when the slot has no record or no portion left.
    void setSellAnimation(engine::Node* node, const engine::Vec2& position, int slot);
    // Books the sale at once: the experience, and the value at the current cleanliness, priced by the
    // buying customer, into the pending sales. Then its coin and star fly to the header, which shows
    // the new figures as they arrive; the star's arrival counts the sale for the challenges.
    void setSellAnimation(engine::Node* node, const engine::Vec2& position, int slot, int price, int exp);

    // --- The floor's hooks: the cleanliness drop, the special character and the likes balloon.
    // One point less cleanliness (none below 0) on the bar; the next drop a cleanliness tick later.
    void updateCleaningPercent(float dt);
    // The sign by the bar: up from the high mark, down below the low mark, level between.
    void showValueUpInfo(int percent);
    // Seconds between two drops; 0 when the settings give none.
    int getCleaningTick() const { return m_cleaningTick; }
    // The base's floor, then the layout's brand character and the likes balloon over the mascot.
    void setHomeMap(bool centre) override;
    // The floor drawn afresh from the player's layout.
    void resetHomeMap();
    engine::Node* getNoticeBalloon() const { return m_noticeBalloon; }
    // The sale counted for the challenges.
    void addSellCount(int slot);

protected:
    HomeLayer() = default;

private:
    // The production flow on that page.
    void showProduction(int page);
    void bindNodes();
    void bindHomeButtons();
    void placeBonusTimes();
    void startTimelines();
    void showHint();
    // Shows the badge with the count when it is above 0.
    static void showBadge(engine::Node* badge, engine::ui::Text* count, int number);

    engine::ui::Widget* m_flavorButton = nullptr;
    engine::Node* m_giftBadge = nullptr;
    engine::ui::Text* m_giftCount = nullptr;
    engine::ui::Widget* m_plusButton = nullptr;
    engine::Node* m_plusFreeButton = nullptr;
    engine::Node* m_soldOutBadge = nullptr;
    engine::ui::Text* m_soldOutCount = nullptr;
    engine::ui::Text* m_popularityText = nullptr;
    engine::Node* m_createUpPanel = nullptr;
    engine::Node* m_popularityUpPanel = nullptr;
    engine::Node* m_cleaningBar = nullptr;
    engine::ui::Widget* m_cleaningButton = nullptr;
    engine::Node* m_flavorBadge = nullptr;
    engine::ui::Text* m_flavorCount = nullptr;
    engine::Node* m_challengeBadge = nullptr;
    engine::ui::Text* m_challengeCount = nullptr;
    engine::ui::Text* m_flavorTimeText = nullptr;
    engine::Sprite* m_dailyIce = nullptr;
    // Made when the map is set up; the likes history opens from it.
    engine::Node* m_noticeBalloon = nullptr;

    int m_topLayerCount = 0;
    bool m_ticketLayerOpen = false;
    bool m_newArrivalsDue = true;
    bool m_bulletinDue = true;
    bool m_createUpShown = false;
    bool m_popularityUpShown = false;
    int m_lastCleaning = -1;
    int m_lastDailyIceDay = -1;
    int m_interstitialCount = 0;
    CharacterNode* m_buyCharacter = nullptr;
    _USER_ICE_DATA_PARAM m_tempIce = {};
    bool m_recipeOpen = true;
    int m_totalGoodCount = 0;
    int m_cleaningTick = 0;
    bool m_cleaningSkip = false;

    void initFloorHooks();
    void showCleanliness(int percent);
    void restartCleaningDrop(int seconds);
    void addSpecialCharacter();
    void addNoticeBalloon();
    // The coin and the star of a sale fly from `from` (world space) to the header.
    void flySale(engine::Node* node, const engine::Vec2& from, int slot);
    // The star has reached the header: its figure, the challenges' count and the rank-up check.
    void saleArrived(int slot);

    // Leaving and returning, the day change and the rank-up (HomeLayerSession.cpp).
    void scheduleNotifications();
    void onZeroHourReply(engine::EventCustom* event);
    void onRankUpReply(engine::EventCustom* event, int newLevel, int expected, bool showcaseSlot,
                       bool iceSlot, bool flavorSlot);
    void removeSessionListeners();
    // The news popups the away report takes the place of.
    void removeNewsPopups();
    // The news list page with its title, not yet added.
    BulletinView* createNewsList();

    long m_leaveTime = 0;
    int m_leaveCleaning = 100;
    int m_rankUpReplies = 0;
    int m_rankUpFailures = 0;
    engine::EventListenerCustom* m_rankUpListener = nullptr;
    engine::EventListenerCustom* m_zeroHourListener = nullptr;
};
