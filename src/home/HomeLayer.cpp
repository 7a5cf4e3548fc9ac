/*
 * Runs the home screen. Touches from the layout reach a root node by name, and at the end of a
 * touch it calls its parent screen, which mostly answers by adding another layer as its own child.
 * init looks up the layout's nodes once, and later methods work on those stored pointers. After
 * the entering transition a repeating tick re-reads the user data singletons and redraws what
 * depends on them, with members remembering the last cleanliness and day shown so that unchanged
 * values are left alone. A sale takes a portion from the showcase record, prices it by cleanliness
 * and buyer, and is booked before its animation starts.
 */
#include "home/HomeLayer.h"

#include <climits>
#include <cstdlib>
#include <new>

#include "data/PlayerRequest.h"
#include "data/TelopMasterData.h"
#include "data/UserCleaningData.h"
#include "data/UserDailyMissionData.h"
#include "data/UserData.h"
#include "data/UserFlavorData.h"
#include "data/UserGoodCountAllData.h"
#include "data/UserIceData.h"
#include "data/UserMissionData.h"
#include "data/UserPresentGetData.h"
#include "data/UserSalesData.h"
#include "engine/base/Clock.h"
#include "engine/base/PrintfText.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "home/BulletinView.h"
#include "home/CharacterManager.h"
#include "home/CharacterNode.h"
#include "home/HomeMenuDialog.h"
#include "home/OtherLayer.h"
#include "manager/ADGConnectionForAndroid.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "manager/SoundManager.h"
#include "network/WebPage.h"
#include "production/IceFlowLayer.h"
#include "production/SelectFlavorCreate.h"
#include "scene/MainScene.h"
#include "ui/ConnectingLayer.h"
#include "ui/HeaderLayer.h"
#include "ui/PaidActionDialogs.h"
#include "ui/TutorialLayer.h"
#include "ui/WidgetUtil.h"

namespace {

using engine::ui::Text;
using engine::ui::Widget;

// Divisor for multipliers given in percent, so a multiplier of 100 leaves a price as it is.
constexpr long long PERCENT = 100;
constexpr const char* EVENT_CALLBACK = "onEvent";
constexpr const char* RANK_UP_KEY = "rank-up check";
constexpr const char* DEFAULT_ANIME = "Default_anime";
constexpr const char* HINT_ANIME = "Text_hint_anime";
// Both the news title and the daily ice pictures are frames of this sheet.
constexpr const char* COMMON_SHEET = "00_common.plist";
constexpr const char* NEWS_TITLE = "00_common/00_common_0072.png";
// The number is the day index plus one, see showDailyIce.
constexpr const char* DAILY_ICE_FORMAT = "00_common/00_common_ice%d.png";
constexpr int FLAVOR_BUTTON_Z = 1;
constexpr int MENU_BUTTONS_Z = 10;
constexpr float BONUS_TIME_INDENT = 20.0f;
constexpr int INTERSTITIAL_AFTER = 10;
constexpr int TUTORIAL_FIRST_STEP = 1;
constexpr int TUTORIAL_MENU_STEP = 69;
constexpr int TUTORIAL_RESUME_MENU = 100;
constexpr int TUTORIAL_RESUME_MENU_NEXT = 101;
// The steps a restarted tutorial may go on from, offered in this order.
constexpr int TUTORIAL_OFFERS[] = {36, 39, 40, 46, 55, 57, 63, 68, 86};
// The server holds no time to the next cleanliness drop.
constexpr int CLEANING_REST_NONE = -1;

void showNode(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void setUpTime(engine::Node* panel, const std::string& time) {
    if (Text* text = WidgetUtil::seekWidget<Text>(panel, "up_time")) text->setString(time);
}

using NodeHandler = void (HomeLayerNode::*)(engine::Ref*, Widget::TouchEventType);

// One row ties a name used in the layout to a member function. A new touch name needs a row in the
// table below, or its lookup ends in null.
struct TouchName {
    const char* name;
    NodeHandler handler;
};

// The touch names of the layout whose screens the game has; the others find no handler.
constexpr TouchName TOUCH_NAMES[] = {
    {"onTouchBGPanel", &HomeLayerNode::onTouchBGPanel},
    {"onTouchMakeFlavor", &HomeLayerNode::onTouchMakeFlavor},
    {"onTouchMakeIce", &HomeLayerNode::onTouchMakeIce},
    {"onTouchShowCase", &HomeLayerNode::onTouchShowCase},
    {"onTouchMenu", &HomeLayerNode::onTouchMenu},
    {"onTouchEvent", &HomeLayerNode::onTouchEvent},
    {"onTouchOther", &HomeLayerNode::onTouchOther},
    {"onTouchPrev", &HomeLayerNode::onTouchPrev},
    {"onTouchNext", &HomeLayerNode::onTouchNext},
};

}  // namespace

// --- The layout's root.

Widget::ccWidgetTouchCallback HomeLayerNode::onLocateTouchCallback(const std::string& name) {
    // The handler pointer is copied into the lambda, while the node itself is captured by address,
    // so the callback must not be called after this node is gone.
    for (const TouchName& touch : TOUCH_NAMES)
        if (name == touch.name)
            return [this, handler = touch.handler](engine::Ref* sender, Widget::TouchEventType type) {
                (this->*handler)(sender, type);
            };
    return nullptr;
}

// The layout gets no click handlers; its buttons work through the touch callbacks alone.
Widget::ccWidgetClickCallback HomeLayerNode::onLocateClickCallback(const std::string&) {
    return nullptr;
}

Widget::ccWidgetEventCallback HomeLayerNode::onLocateEventCallback(const std::string& name) {
    // This one name resolves to a handler that does nothing; other event names resolve to null.
    if (name == EVENT_CALLBACK) return [](engine::Ref*, int) {};
    return nullptr;
}

HomeLayer* HomeLayerNode::endedOnHome(engine::Ref* sender, Widget::TouchEventType type, bool sound) {
    // A touch that has not ended yields null before the effect, so one press makes one sound
    // however many touch phases are reported.
    if (!WidgetUtil::isTouchEnded(sender, type)) return nullptr;
    if (sound) SoundManager::PlaySE(SE_TAB_CHANGE, false);
    // The cast gives null when the node has no parent or hangs under something other than a home
    // screen. The effect has been started by then, so only the action is dropped.
    return dynamic_cast<HomeLayer*>(getParent());
}

// The background's name is in the table, so it resolves to a handler, but touching it has no
// effect.
void HomeLayerNode::onTouchBGPanel(engine::Ref*, Widget::TouchEventType) {}

void HomeLayerNode::onTouchMakeFlavor(engine::Ref* sender, Widget::TouchEventType type) {
    if (HomeLayer* home = endedOnHome(sender, type, true)) home->showFlavorMake();
}

void HomeLayerNode::onTouchMakeIce(engine::Ref* sender, Widget::TouchEventType type) {
    if (HomeLayer* home = endedOnHome(sender, type, true)) home->showIceMake();
}

void HomeLayerNode::onTouchShowCase(engine::Ref* sender, Widget::TouchEventType type) {
    if (HomeLayer* home = endedOnHome(sender, type, true)) home->showShowCase();
}

void HomeLayerNode::onTouchMenu(engine::Ref* sender, Widget::TouchEventType type) {
    HomeLayer* home = endedOnHome(sender, type, true);
    if (!home) return;
    home->showMenu();
    // The tutorial moves on only after the menu has been opened. Outside a resumed tutorial the
    // menu step is handed over; in a resumed one only step 100 goes on, to 101, and a resumed
    // tutorial at another step is left where it is.
    GameManager* manager = GameManager::getInstance();
    if (!manager->isBackTutorial()) {
        manager->setTutorial(TUTORIAL_MENU_STEP);
    } else if (manager->getTutorialStep() == TUTORIAL_RESUME_MENU) {
        manager->setTutorial(TUTORIAL_RESUME_MENU_NEXT);
    }
}

void HomeLayerNode::onTouchEvent(engine::Ref* sender, Widget::TouchEventType type) {
    if (HomeLayer* home = endedOnHome(sender, type, true)) home->showEventPage();
}

void HomeLayerNode::onTouchOther(engine::Ref* sender, Widget::TouchEventType type) {
    if (HomeLayer* home = endedOnHome(sender, type, true)) home->showOther();
}

void HomeLayerNode::onTouchPrev(engine::Ref* sender, Widget::TouchEventType type) {
    if (HomeLayer* home = endedOnHome(sender, type, true)) home->bannerScrollToPrevPage();
}

void HomeLayerNode::onTouchNext(engine::Ref* sender, Widget::TouchEventType type) {
    if (HomeLayer* home = endedOnHome(sender, type, true)) home->bannerScrollToNextPage();
}

// --- Creation and lifecycle.

HomeLayer* HomeLayer::create() {
    return engine::finishCreate(new (std::nothrow) HomeLayer(), [](HomeLayer* home) { return home->init(); });
}

HomeLayer::~HomeLayer() {
    // onExit removes the listeners too; doing it here as well covers a home that is destroyed
    // without having been on stage.
    removeSessionListeners();
    // Counterpart of allocIcePlacements in init. After a failed init the record is still all zero
    // from its member initialiser.
    resetIceRecord(m_tempIce);
    // The home holds a reference of its own to the balloon and gives it up here.
    if (m_noticeBalloon) m_noticeBalloon->release();
}

bool HomeLayer::init() {
    if (!HomeBaseLayer::init()) return false;
    m_totalGoodCount = LocalSaveData::getInstance()->getIntegerData(LOCAL_KEY_TOTAL_GOOD_COUNT);
    // The order matters from here on: bindHomeButtons and placeBonusTimes use the pointers found
    // by bindNodes, and bindHomeButtons also reads m_popularityUpShown to decide whether the plus
    // button shows.
    bindNodes();
    GameManager* manager = GameManager::getInstance();
    m_createUpShown = manager->isDoubleCreate();
    m_popularityUpShown = manager->isDoublePopularity();
    bindHomeButtons();
    placeBonusTimes();
    showDailyIce();
    if (m_root) {
        // The root takes the size of the visible area first, then the layout pass places its
        // children by that size.
        m_root->setContentSize(engine::Director::getInstance()->getVisibleSize());
        engine::ui::Helper::doLayout(m_root);
    }
    startTimelines();
    // The scratch record gets room for the highest slot counts, not the player's present ones, so
    // setTempIceParam can copy a record into it after more slots have been added.
    const _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
    allocIcePlacements(m_tempIce, slots->ICE_FLAVOR_SLOT_MAX, slots->TOPPING_SLOT_MAX);
    m_recipeOpen = true;
    initFloorHooks();
    return true;
}

void HomeLayer::bindNodes() {
    m_flavorButton = WidgetUtil::seekWidget<Widget>(m_root, "Button_make_flavor");
    m_giftBadge = WidgetUtil::seekWidget<engine::Node>(m_root, "Sprite_gift");
    m_giftCount = WidgetUtil::seekWidget<Text>(m_root, "gift_num_txt");
    m_plusButton = WidgetUtil::seekWidget<Widget>(m_root, "bottun_plus");
    m_plusFreeButton = WidgetUtil::seekWidget<engine::Node>(m_root, "bottun_plus_free");
    m_soldOutBadge = WidgetUtil::seekWidget<engine::Node>(m_root, "Sprite_soldout");
    m_soldOutCount = WidgetUtil::seekWidget<Text>(m_root, "soldout_num_txt");
    m_popularityText = WidgetUtil::seekWidget<Text>(m_root, "Text_number_popularity");
    m_createUpPanel = WidgetUtil::seekWidget<engine::Node>(m_root, "up_mix_deko");
    m_popularityUpPanel = WidgetUtil::seekWidget<engine::Node>(m_root, "up_popularity");
    m_cleaningBar = WidgetUtil::seekWidget<engine::Node>(m_root, "LoadingBar_cleaning");
    m_cleaningButton = WidgetUtil::seekWidget<Widget>(m_root, "Button_cleaning");
    m_flavorBadge = WidgetUtil::seekWidget<engine::Node>(m_root, "Sprite_make_case");
    m_flavorCount = WidgetUtil::seekWidget<Text>(m_root, "case_num_txt");
    m_challengeBadge = WidgetUtil::seekWidget<engine::Node>(m_root, "Sprite_clear");
    m_challengeCount = WidgetUtil::seekWidget<Text>(m_root, "clear_num_txt");

    if (m_flavorButton) m_flavorButton->setLocalZOrder(FLAVOR_BUTTON_Z);
    engine::Node* giftButton = WidgetUtil::seekWidget<engine::Node>(m_root, "Node_button_gift");
    engine::Node* menuButton = WidgetUtil::seekWidget<engine::Node>(m_root, "Button_menu");
    // The two buttons are raised together or not at all, and only when there is a floor panel.
    // Their order of 10 puts them above the flavour button's 1 among siblings.
    if (giftButton && menuButton && m_floorPanel) {
        giftButton->setLocalZOrder(MENU_BUTTONS_Z);
        menuButton->setLocalZOrder(MENU_BUTTONS_Z);
    }
}

void HomeLayer::bindHomeButtons() {
    if (m_popularity) {
        m_popularity->setVisible(true);
        if (m_plusButton) {
            // The button offers the popularity boost, so it is hidden while one runs;
            // checkDoubleStatus brings it back when the boost ends.
            m_plusButton->setVisible(!m_popularityUpShown);
            m_plusButton->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                if (!WidgetUtil::isTouchEnded(sender, type)) return;
                if (PopularityUpCheckDialog* dialog = PopularityUpCheckDialog::create()) addChild(dialog);
            });
        }
    }
    showNode(m_plusFreeButton, false);
    if (m_cleaningButton)
        m_cleaningButton->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            if (!WidgetUtil::isTouchEnded(sender, type)) return;
            if (CleaningCheckDialog* dialog = CleaningCheckDialog::create()) addChild(dialog);
        });
}

// Each panel's time text starts 20 units in from the left where the panel's layout centred it.
void HomeLayer::placeBonusTimes() {
    for (engine::Node* panel : {m_createUpPanel, m_popularityUpPanel}) {
        Text* time = WidgetUtil::seekWidget<Text>(panel, "up_time");
        if (!time) continue;
        // Anchor and size are read before the anchor is overwritten, because the shift below needs
        // the old values. For a text 80 wide, anchored at 0.5 and placed at x 100, the left edge
        // is at 60; with the new anchor it is put at 60 and then moved to 80. Left alignment keeps
        // that edge still as the countdown's width changes.
        const engine::Vec2 anchor = time->getAnchorPoint();
        const engine::Size size = time->getContentSize();
        time->setAnchorPoint(engine::Vec2::ZERO);
        time->setPosition(time->getPosition() - engine::Vec2(size.width * anchor.x, size.height * anchor.y));
        time->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
        time->setPositionX(time->getPositionX() + BONUS_TIME_INDENT);
    }
}

void HomeLayer::startTimelines() {
    // The root and the hint node each get a timeline of their own from the same file, so that the
    // two animations can loop side by side without one replacing the other.
    engine::studio::ActionTimeline* anime =
        m_root ? engine::studio::LayoutLoader::createTimeline(HOME_FILE) : nullptr;
    if (anime && anime->IsAnimationInfoExists(DEFAULT_ANIME)) {
        m_root->runAction(anime);
        anime->play(DEFAULT_ANIME, true);
    }
    engine::Node* hintNode = WidgetUtil::seekWidget<engine::Node>(m_root, "Node_hint");
    if (GameManager::getInstance()->isBackupRID() || !hintNode) return;
    engine::studio::ActionTimeline* hint = engine::studio::LayoutLoader::createTimeline(HOME_FILE);
    if (!hint || !hint->IsAnimationInfoExists(HINT_ANIME)) return;
    hintNode->runAction(hint);
    hint->play(HINT_ANIME, true);
    // The text is changed at the last frame of the hint animation, so a new hint comes in between
    // two rounds and not in the middle of one.
    hint->setLastFrameCallFunc([this] { showHint(); });
}

void HomeLayer::showHint() {
    Text* text = WidgetUtil::seekWidget<Text>(m_root, "Text_hint");
    if (!text) return;
    const TelopMasterData* hints = TelopMasterData::getInstance();
    // The empty table is dealt with first, since the random pick takes a remainder by the table's
    // size. With 12 hints a random number of 30 picks index 6. A hidden text is not given a new
    // hint, and nothing in this method makes it visible again.
    if (hints->size() == 0) {
        text->setVisible(false);
    } else if (text->isVisible()) {
        text->setString(hints->getData(static_cast<int>(lrand48() % hints->size()))->HINT);
    }
}

void HomeLayer::onEnterTransitionDidFinish() {
    HomeBaseLayer::onEnterTransitionDidFinish();
    // The tick starts only once the screen has fully arrived; onExit stops it under the same key.
    schedule([this](float dt) { updateStatus(dt); }, STATUS_SECONDS, STATUS_TICK_KEY);
    GameManager* manager = GameManager::getInstance();
    // A player still at the first tutorial step is not shown the login bonus chain; from the
    // second step on it runs as usual.
    if (!manager->isTutorial() || manager->getTutorialStep() > TUTORIAL_FIRST_STEP) checkLoginBonus();
    changeBGM(BGM_BASE);
}

void HomeLayer::onExit() {
    unschedule(STATUS_TICK_KEY);
    removeSessionListeners();
    HomeBaseLayer::onExit();
}

// --- What other screens ask of the home.

void HomeLayer::pauseAll() {
    if (m_manager) m_manager->pause();
    pause();
}

void HomeLayer::resumeAll() {
    resume();
    if (m_manager) m_manager->resume();
}

void HomeLayer::setShowShop(bool show) {
    showNode(m_floorPanel, show);
}

void HomeLayer::changeBGM(int no) {
    // The music belongs to the main scene, so the request is dropped when the home is not its
    // direct child.
    if (auto* scene = dynamic_cast<MainScene*>(getParent())) scene->changeBGM(no);
}

void HomeLayer::enableFlavorButton(bool enabled) {
    if (!m_flavorButton) return;
    WidgetUtil::setButtonStatus(m_flavorButton, enabled);
    // The button stays on screen when it is disabled; only its status differs.
    m_flavorButton->setVisible(true);
}

void HomeLayer::setTempIceParam(const _USER_ICE_DATA_PARAM* ice) {
    if (!ice) return;
    const UserIceData* showcase = UserIceData::getInstance();
    const _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
    // The two maximums are the same ones that sized the scratch record in init and must stay so,
    // or the copy would not match the room allocated.
    copyIceRecord(m_tempIce, *ice, true, slots->ICE_FLAVOR_SLOT_MAX, slots->TOPPING_SLOT_MAX,
                  showcase->getFlavorSlotNumMax(), showcase->getToppingSlotNumMax());
}

void HomeLayer::removeAllCustomer() {
    if (m_manager) m_manager->removeAllCustomer();
}

void HomeLayer::initUserData() {
    if (m_header) m_header->initUserData();
}

void HomeLayer::checkTutorial() {
    for (int step : TUTORIAL_OFFERS)
        GameManager::getInstance()->setTutorial(step);
}

void HomeLayer::updateADG(float) {
    // The count is raised before the test: calls 1 to 10 return here, and the eleventh shows the
    // ad and ends the schedule. The counter is not reset, so a later schedule would show an ad on
    // its first call.
    if (++m_interstitialCount <= INTERSTITIAL_AFTER) return;
    ADGConnectionForAndroid::showInterADG();
    unschedule(schedule_selector(HomeLayer::updateADG));
}

void HomeLayer::checkRankUpNextFrame() {
    scheduleOnce(
        [this](float) {
            if (!checkRankUp()) checkChallengeClear();
        },
        0.0f, RANK_UP_KEY);
}

// --- Screens.

void HomeLayer::showFlavorMake() {
    showProduction(ICE_FLOW_FLAVOR);
}

void HomeLayer::showIceMake() {
    showProduction(ICE_FLOW_ICE_MAKE);
}

void HomeLayer::showShowCase() {
    showProduction(ICE_FLOW_SHOWCASE);
}

void HomeLayer::showProduction(int page) {
    IceFlowLayer* flow = IceFlowLayer::createWithStatus(page);
    if (!flow) return;
    // The page receives the address of the home's record, not a copy, and as a child of the home
    // it is tied to the record's owner. It gets the record before it is added, so it is there when
    // the page enters the scene.
    flow->setIceParam(&m_tempIce);
    addChild(flow);
}

void HomeLayer::showFlavorPopup() {
    if (SelectFlavorCreate* popup = SelectFlavorCreate::createLayer()) addChild(popup);
}

void HomeLayer::showMenu() {
    if (HomeMenuDialog* menu = HomeMenuDialog::create()) addChild(menu);
}

void HomeLayer::showOther() {
    if (OtherLayer* other = OtherLayer::create()) addChild(other);
}

void HomeLayer::showInfo() {
    if (BulletinView* view = createNewsList()) addChild(view);
}

BulletinView* HomeLayer::createNewsList() {
    BulletinView* view = BulletinView::create();
    if (!view) return nullptr;
    view->setTitleImage(NEWS_TITLE, COMMON_SHEET);
    view->addWebView(WebPage::getUrl(WebPage::NEWS_LIST));
    return view;
}

// --- The status tick.

void HomeLayer::updateStatus(float dt) {
    checkGiftStatus();
    checkFlavorStatus();
    checkCaseStatus();
    checkChallengeStatus();
    checkDoubleStatus();
    // This call may draw the new cleanliness itself, so it comes before the comparison below. The
    // tick counts as a tick call and can be passed over by the skip flag.
    checkCleaningData(true);
    const UserCleaningData* cleaning = UserCleaningData::getInstance();
    // Popularity depends on cleanliness, so it is redrawn when the percentage differs from the
    // last one noted. The size is tested first because an empty table has no percentage to
    // compare.
    if (cleaning->size() > 0 && cleaning->getUserCleaningPercent() != m_lastCleaning) {
        m_lastCleaning = cleaning->getUserCleaningPercent();
        showPopularity();
    }
    showDailyIce();
    if (!GameManager::getInstance()->isTutorial()) checkZeroHour();
    showNode(m_plusFreeButton, false);
    if (m_noticeBalloon) {
        UserGoodCountAllData* likes = UserGoodCountAllData::getInstance();
        GameManager::getInstance()->sendAsOwnPlayer([likes, dt] { likes->setDelta(dt); });
        const _USER_GOOD_COUNT_ALL_DATA_PARAM* total = likes->getData();
        // The balloon is hidden both while no total has been received and while the total is 0.
        m_noticeBalloon->setVisible(total && total->GOOD_ALL_COUNT > 0);
    }
}

void HomeLayer::showBadge(engine::Node* badge, Text* count, int number) {
    if (!badge || !count) return;
    // The text is written at 0 too, so a hidden badge never keeps an old count.
    WidgetUtil::setTextNumber(count, number);
    badge->setVisible(number > 0);
}

void HomeLayer::checkGiftStatus() {
    showBadge(m_giftBadge, m_giftCount, UserPresentGetData::getInstance()->size());
}

void HomeLayer::checkFlavorStatus() {
    const UserFlavorData* flavors = UserFlavorData::getInstance();
    const int slots = UserData::getInstance()->getSlotInfo()->FLAVOR_SLOT;
    int ready = 0;
    for (int slot = 0; slot < slots; ++slot) {
        const _USER_FLAVOR_DATA_PARAM* tank = flavors->getDataFromSlotNum(slot);
        // Counts the tanks that wait for the player: empty ones, with recipe 0, and finished ones.
        // With one empty, one finished and one still running tank the badge shows 2. A slot
        // without a record is not counted.
        if (tank && (tank->ICE_RECIPE_ID == 0 || tank->complete)) ++ready;
    }
    showBadge(m_flavorBadge, m_flavorCount, ready);
}

void HomeLayer::checkCaseStatus() {
    const UserIceData* showcase = UserIceData::getInstance();
    int soldOut = 0;
    for (int slot = 0; slot < showcase->getSlotNum(); ++slot) {
        const _USER_ICE_DATA_PARAM* ice = showcase->getDataFromSlot(slot);
        // A slot counts as sold out when it has no cup or no portions left; a slot without a
        // record does not count.
        if (ice && (ice->CUP_ID == 0 || ice->NUM == 0)) ++soldOut;
    }
    showBadge(m_soldOutBadge, m_soldOutCount, soldOut);
}

void HomeLayer::checkChallengeStatus() {
    showBadge(m_challengeBadge, m_challengeCount,
              UserMissionData::getInstance()->countMissionClearNum() +
                  UserDailyMissionData::getInstance()->countMissionClearNum());
}

void HomeLayer::checkDoubleStatus() {
    if (!m_createUpPanel || !m_popularityUpPanel) return;
    GameManager* manager = GameManager::getInstance();
    // The popularity panel's place is worked out afresh from the upper panel each time, so it does
    // not drift. With the upper panel at 400 it sits at 374 while both boosts run, and at 400 when
    // it runs alone.
    float popularityY = m_createUpPanel->getPositionY();
    if (manager->isDoubleCreate()) {
        setUpTime(m_createUpPanel, manager->getDoubleCreateCountTime());
        m_createUpPanel->setVisible(true);
        popularityY -= BONUS_PANEL_STEP;
    } else {
        m_createUpPanel->setVisible(false);
    }
    m_popularityUpPanel->setPositionY(popularityY);
    if (manager->isDoublePopularity()) {
        m_popularityUpPanel->setVisible(true);
        setUpTime(m_popularityUpPanel, manager->getDoublePopularityCountTime());
    } else if (m_popularityUpShown) {
        m_popularityUpPanel->setVisible(false);
        showPlusButton(true);
        showPopularity();
    }
}

void HomeLayer::showPopularity() {
    WidgetUtil::setTextNumber(m_popularityText, CharacterManager::getPopularity());
}

void HomeLayer::showPlusButton(bool show) {
    showNode(m_plusButton, show);
    // The flag is the opposite of the button's visibility. Hiding the button at the start of a
    // boost is therefore what lets checkDoubleStatus notice its end.
    m_popularityUpShown = !show;
}

void HomeLayer::checkCleaningData(bool fromTick) {
    UserCleaningData* cleaning = UserCleaningData::getInstance();
    if (cleaning->size() == 0) {
        // The overlay is in place before the request goes out, and its callback runs this check
        // again to draw what has arrived. If no overlay can be made the request is still sent, and
        // a later tick picks up the data.
        if (ConnectingLayer* overlay = ConnectingLayer::create()) {
            overlay->setCallback([this](ReceiveData*) { checkCleaningData(true); });
            addChild(overlay);
        }
        GameManager::getInstance()->sendAsOwnPlayer([cleaning] { cleaning->getUserCleaningData(); });
        return;
    }
    // A skip covers one tick and no more. Direct calls do not look at the flag and go straight on.
    if (fromTick && m_cleaningSkip) {
        m_cleaningSkip = false;
        return;
    }
    // A direct call makes the next tick pass, so the display is not worked on twice in a row.
    // While there is no map, tick calls set the flag too, so only every second tick does the work.
    if (!fromTick || !m_map) m_cleaningSkip = true;
    const bool fresh = cleaning->getReset();
    if (fresh) {
        const int rest = cleaning->getUserRestCleaningTime();
        // A remaining time from the server is used once: with 40 seconds left and a full tick of
        // 300, the next drop comes after 40. The value is then set to -1, so a later fresh mark
        // without a new time starts a full tick of 300.
        restartCleaningDrop(rest >= 0 ? rest : m_cleaningTick);
        cleaning->setUserRestCleaningTime(CLEANING_REST_NONE);
    }
    const int percent = cleaning->getUserCleaningPercent();
    // A fresh reply is drawn even at an unchanged percentage. The mark is cleared only after it
    // has been used here.
    if (percent != m_lastCleaning || fresh) showCleanliness(percent);
    cleaning->setReset(false);
}

void HomeLayer::showDailyIce() {
    const int day = UserData::getInstance()->getUserData()->DATE_WEEK;
    // Called every second, but the work below is done only when the day differs from the last one
    // seen. The initial -1 lets the first call through.
    if (day == m_lastDailyIceDay) return;
    m_lastDailyIceDay = day;
    auto* panel = WidgetUtil::seekWidget<Widget>(m_root, "daily_ice");
    // The picture is looked up by frame name in the cache, so its sheet has to be loaded
    // beforehand.
    if (!panel || !engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(COMMON_SHEET))
        return;
    engine::Sprite* ice =
        engine::Sprite::createWithSpriteFrameName(engine::printfText(DAILY_ICE_FORMAT, day + 1));
    if (!ice) return;
    // One picture: a new day's replaces the last.
    if (m_dailyIce) m_dailyIce->removeFromParent();
    // The pointer holds no reference; the panel keeps the picture alive as its child, and the
    // pointer is replaced as soon as the old picture is removed.
    m_dailyIce = ice;
    ice->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    const engine::Size& size = panel->getContentSize();
    ice->setPosition(size.width / 2, size.height / 2);
    panel->addChild(ice);
    panel->setVisible(true);
    panel->setTouchEnabled(true);
    panel->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
        if (!WidgetUtil::isTouchEnded(sender, type)) return;
        if (TutorialLayer* book = TutorialLayer::create()) {
            book->initTutorial(TUTORIAL_BOOK_CUSTOMER);
            addChild(book);
        }
    });
}

void HomeLayer::checkFlavorCreateStatus() {
    if (!m_flavorTimeText) return;
    const UserFlavorData* flavors = UserFlavorData::getInstance();
    const long now = static_cast<long>(engine::Clock::seconds());
    // LONG_MAX stands for no running tank. If it is still there after the loop, the text keeps
    // what it showed before.
    long shortest = LONG_MAX;
    for (int slot = 0; slot < flavors->getSlotNum(); ++slot) {
        const _USER_FLAVOR_DATA_PARAM* tank = flavors->getDataFromSlotNum(slot);
        if (tank && tank->ICE_RECIPE_ID != 0 && !tank->complete)
            shortest = std::min(shortest, long(tank->COMPLETION_DATE) - now - tank->TIME_SAVE_TIME);
    }
    if (shortest == LONG_MAX) return;
    // A tank past its completion time but not yet marked complete would give a negative time,
    // which is shown as zero. As an example, completion at 10000, now 6000 and 275 seconds saved
    // leave 3725, shown as 01:02:05.
    shortest = std::max(shortest, 0L);
    m_flavorTimeText->setString(
        engine::printfText("%02ld:%02ld:%02ld", shortest / 3600, shortest / 60 % 60, shortest % 60));
}

// --- Sales on the floor.

void HomeLayer::setSellAnimation(engine::Node* node, const engine::Vec2& position, int slot) {
    // Without its node nothing would be booked, so nothing is taken either.
    _USER_ICE_DATA_PARAM* ice = UserIceData::getInstance()->getDataFromSlot(slot);
    // The checks come before the portion is taken, so the stock cannot fall below 0 here. The
    // reduced number is written to the showcase record itself, where the sold-out badge finds it
    // on the next tick.
    if (!node || !ice || ice->NUM <= 0) return;
    --ice->NUM;
    setSellAnimation(node, position, slot, ice->PRICE, ice->EXP);
}

void HomeLayer::setSellAnimation(engine::Node* node, const engine::Vec2& position, int slot, int price,
                                 int exp) {
    // Without a node the whole sale is dropped, booking included, which is why the overload above
    // tests it before touching the stock.
    if (!node) return;
    CharacterNode::addIceExp(exp);
    long long value = UserCleaningData::getInstance()->getIceValue(price, CLEANING_PERCENT_CURRENT);
    // The multiplication comes before the division to lose as little as possible: 125 at 150
    // percent gives 187, the half being cut off. Without a buying customer the value after
    // cleanliness stands.
    if (m_buyCharacter) value = value * m_buyCharacter->getMulSpecificType(slot) / PERCENT;
    const int sale = static_cast<int>(value);
    WidgetUtil::setTextNumber(WidgetUtil::seekWidget<Text>(node, "Text_gold"), sale);
    // The booking does not wait for the animation, so the sale counts even if the flight is cut
    // short. The amount booked is the same rounded figure that the node shows.
    UserSalesData::getInstance()->addSales(sale);
    flySale(node, position, slot);
}
