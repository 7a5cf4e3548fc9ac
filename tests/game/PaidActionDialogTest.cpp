// The paid action dialogs in the real main scene against the fake server over loopback, on stand-ins for
// the screens they act on: adding a slot and finishing a flavour pay at OK, the boosts and the cleanings
// only on a reply without an error; every OK checks the balance again; the tutorial steps they move; a
// cleaning price that changed while the dialog was open; the friend cleaning's requests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/FriendDetailData.h"
#include "data/PlayerRequest.h"
#include "data/UserCleaningData.h"
#include "data/UserData.h"
#include "data/UserFlavorData.h"
#include "data/UserGoodCountData.h"
#include "data/UserIceData.h"
#include "data/UserIceStockData.h"
#include "engine/base/Clock.h"
#include "engine/render/Factory.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "home/HomeLayer.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "network/GameConnect.h"
#include "network/ServerAPI.h"
#include "tests/game/support/MainSceneFixture.h"
#include "tests/game/support/SceneSwitchProbe.h"
#include "ui/ConnectingLayer.h"
#include "ui/DefaultCheckDialog.h"
#include "ui/DefaultMessageBox.h"
#include "ui/PaidActionDialogs.h"
#include "ui/PaidActionTargets.h"

namespace {

using qor::test::findNode;

constexpr int FRIEND = 20001;   // a player of assets/devworld/others.json
constexpr int SLOT_PRICE = 10;  // slot 4 and 5 of every kind in the world's slot-level catalogue
constexpr int BOOST_PRICE = 5;
constexpr int NOW_COMPLETE_PRICE = 100;
// A saved record of this value also tells open() to enter the main scene as one whose tutorial is
// over.
constexpr int FINISHED_RECORD = 20;
constexpr int TANK = 0;  // the world's one flavour in the making

// What reached the stand-in screens, in order: "home.setShowHeader", "tank.changeSlot(0,2)", ...
std::vector<std::string>& screenCalls() {
    static std::vector<std::string> calls;
    return calls;
}

void note(const std::string& call) {
    screenCalls().push_back(call);
}

std::string flag(bool on) {
    return on ? "true" : "false";
}

template <class T>
T* make(T* node) {
    return engine::finishCreate(node, [](T* n) { return n->init(); });
}

// A real layer, so that dialogs can be added to it, which also implements the interfaces through
// which they act on the home. Its methods change nothing and only note the call.
class HomeStandIn : public engine::Layer, public HomeBaseTarget, public HomeTarget {
public:
    void setShowHeader() override { note("home.setShowHeader"); }
    void showCleanEffect() override { note("home.showCleanEffect"); }
    void checkCleaningData(bool request) override { note("home.checkCleaningData(" + flag(request) + ")"); }
    void showPlusButton(bool show) override { note("home.showPlusButton(" + flag(show) + ")"); }
    void showPopularity() override { note("home.showPopularity"); }
};

// Shares the base interface with the home. The prefix "shop." in the notes shows which of the two
// screens a dialog reached.
class FriendShopStandIn : public engine::Layer, public HomeBaseTarget, public FriendHomeTarget {
public:
    void setShowHeader() override { note("shop.setShowHeader"); }
    void showCleanEffect() override { note("shop.showCleanEffect"); }
    void reset(_FRIEND_DETAIL_DATA_PARAM* detail) override {
        // A missing profile is noted as 0, so the expected "shop.reset(20001)" also proves that a
        // profile was handed over.
        note("shop.reset(" + std::to_string(detail ? detail->RID : 0) + ")");
    }
};

// A production page inside a flow container on the home.
class PageStandIn : public engine::Layer {
public:
    // Set by addPage after the page is made, so it is still null during init. It is the page's
    // parent, and the page takes no reference to it.
    engine::Node* flow = nullptr;
};

class TankStandIn : public PageStandIn, public FlavorTankTarget {
public:
    engine::Node* getFlowLayer() override { return flow; }
    void unlockSlot(int index) override { note("tank.unlockSlot(" + std::to_string(index) + ")"); }
    void addLockSlot(int index) override { note("tank.addLockSlot(" + std::to_string(index) + ")"); }
    void changeSlot(int index, int kind) override {
        note("tank.changeSlot(" + std::to_string(index) + "," + std::to_string(kind) + ")");
    }
};

class ShowCaseStandIn : public PageStandIn, public ShowCaseTarget {
public:
    engine::Node* getFlowLayer() override { return flow; }
    void changeSlotType(int index, int kind, _USER_ICE_DATA_PARAM* ice) override {
        // Notes only whether an ice record came along, since the pointer itself would differ from
        // run to run.
        note("showcase.changeSlotType(" + std::to_string(index) + "," + std::to_string(kind) + "," +
             (ice ? "ice" : "none") + ")");
    }
};

class IceMakeStandIn : public PageStandIn, public IceMakeTarget {
public:
    engine::Node* getFlowLayer() override { return flow; }
    void setToppingSlotNum(int count) override {
        note("icemake.setToppingSlotNum(" + std::to_string(count) + ")");
    }
    void setFlavorSlotNum(int count) override {
        note("icemake.setFlavorSlotNum(" + std::to_string(count) + ")");
    }
    void resetNumberInputStatus() override { note("icemake.resetNumberInputStatus"); }
};

enum class Page { TANK, SHOWCASE, ICE_MAKE };

class PaidActionDialogTest : public mainscene::MainSceneFixture {
public:
    // Public so that tables of cases can drive the fixture from lambdas. A production page of that kind in a
    // flow container on the home.
    PageStandIn* addPage(Page kind) {
        // The nesting is home, flow container, page. Removing the page alone leaves the empty
        // container on the home, so clean-up that wants both removes the page's parent.
        engine::Layer* flow = engine::Layer::create();
        home->addChild(flow);
        PageStandIn* page = kind == Page::TANK       ? static_cast<PageStandIn*>(make(new TankStandIn))
                            : kind == Page::SHOWCASE ? static_cast<PageStandIn*>(make(new ShowCaseStandIn))
                                                     : static_cast<PageStandIn*>(make(new IceMakeStandIn));
        page->flow = flow;
        flow->addChild(page);
        return page;
    }

    FriendShopStandIn* visitFriend() {
        // Makes the friend the current player and keeps the own id aside. It must be undone with
        // restoreRID before the next case; TearDown does it for a test that ends during a visit.
        GameManager::getInstance()->backupRID(FRIEND);
        auto* shop = make(new FriendShopStandIn);
        layer->addChild(shop);
        return shop;
    }

    template <class Dialog>
    Dialog* addTo(engine::Node* parent, Dialog* dialog) {
        // A null dialog is reported here and returned as null. The result keeps the dialog's own
        // type, so a caller can go on with calls such as setRid.
        EXPECT_NE(dialog, nullptr);
        if (dialog && parent) parent->addChild(dialog);
        return dialog;
    }

    // Made anew by each open(). A test that removes it has to put another in its place before the
    // next case uses it.
    HomeStandIn* home = nullptr;

protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        srand48(2114);
        purgeSocialTables();
        screenCalls().clear();
    }
    void TearDown() override {
        // Only a test that visited a friend has an id to restore.
        if (GameManager::getInstance()->isBackupRID()) GameManager::getInstance()->restoreRID();
        purgeSocialTables();
        engine::SpriteFrameCache::destroyInstance();
        MainSceneFixture::TearDown();
    }

    // These tables are reached through singletons and outlive a test, so they are emptied both
    // before and after it.
    static void purgeSocialTables() {
        UserCleaningData::purge();
        FriendDetailData::purge();
        UserGoodCountData::purge();
    }

    // Nothing pending and no wait overlay left in the scene.
    bool idle() const {
        // Finished requests alone are not enough: an overlay may still be in the scene, and it
        // would change what the next look at the children finds.
        if (!GameConnect::getInstance()->isConnectFinished()) return false;
        // A std::function is used because the lambda has to call itself by name. It searches the
        // whole tree, as an overlay can hang under any screen.
        const std::function<bool(engine::Node*)> overlayIn = [&overlayIn](engine::Node* node) {
            if (dynamic_cast<ConnectingLayer*>(node)) return true;
            for (engine::Node* child : node->getChildren())
                if (overlayIn(child)) return true;
            return false;
        };
        return !overlayIn(runningScene());
    }

    bool settleAll() {
        // False means that the time ran out with something still pending. The two extra frames
        // leave room for work that the last reply started in the scene.
        if (!runUntil([this] { return idle(); })) return false;
        tickFrames(2);
        return true;
    }

    // The main scene at the saved tutorial record (finished by default) with its start-up replies in, the
    // world's settings, slot prices, status and flavour tanks loaded, and the home stand-in on it.
    void open(int savedRecord = FINISHED_RECORD) {
        // The reference to the earlier layer is given up before enter() sets up the next one.
        if (layer) layer->release();
        layer = nullptr;
        // A case that ended in a user-status error must not pass that state on to the scene
        // entered next.
        GameManager::getInstance()->setIsUserStatusError(false);
        // The second argument is true only for the finished record; a smaller record enters in the
        // middle of the tutorial.
        enter(savedRecord, savedRecord == FINISHED_RECORD);
        ASSERT_TRUE(settleAll()) << "the main scene's start-up requests should be answered";
        // The scene's own hub would take the fresh-cleanliness mark at its next status tick, which comes
        // or not by how long the loopback replies take; the stand-in home below is the dialogs' screen.
        for (engine::Node* child : layer->getChildren())
            if (auto* hub = dynamic_cast<HomeLayer*>(child)) hub->unschedule(HomeLayer::STATUS_TICK_KEY);
        // Loads the settings and the slot price rows. The add-slot dialog cannot be created for a
        // slot without such a row.
        GameConnect::getInstance()->requestMasterSelect(API_MASTER_SETTING_PARAM);
        GameConnect::getInstance()->requestMasterSelect(API_MASTER_SLOT_NUM_LEVEL);
        sendPlayerRequest(API_GET_USER_STATUS, nullptr, nullptr);
        ASSERT_TRUE(settleAll());
        // The first four words are the slot counts by kind. Owning three of each makes slot 4 the
        // next one to buy.
        const _USER_SLOT_INFO slots = {3, 3, 3, 3, 5, 5, 5, 5};
        *UserData::getInstance()->getSlotInfo() = slots;
        *GameManager::getInstance()->getDefaultSlotInfo() = slots;
        // The tables are set up before the flavour request is sent, so that the reply fills a
        // fresh table and is not overwritten by init.
        UserFlavorData::getInstance()->init();
        UserIceData::getInstance()->init();
        UserIceStockData::getInstance()->init();
        sendPlayerRequest(API_GET_USER_FLAVOR, nullptr, nullptr);
        ASSERT_TRUE(settleAll());
        // The finish-now cases edit this record, so a world without it should fail here and not in
        // the middle of a case.
        ASSERT_NE(UserFlavorData::getInstance()->getDataFromSlotNum(TANK), nullptr);
        home = make(new HomeStandIn);
        layer->addChild(home);
        // The traffic and the calls of the start-up are dropped, so the tests can compare whole
        // logs instead of searching in them.
        server->clearLog();
        screenCalls().clear();
        sceneprobe::created().clear();
    }

    // A missing button ends only this helper, not the calling test, which goes on with its own
    // checks.
    void tapOk(engine::Node* dialog) {
        engine::Node* ok = findNode(dialog, "Button_ok");
        ASSERT_NE(ok, nullptr) << dumpScene();
        tap(ok);
    }

    static _USER_STATUS_DATA_PARAM* status() { return UserData::getInstance()->getUserData(); }

    std::int64_t worldStatus(const char* key) {
        // The world is read inside withWorld, on the server's side, so this is the stored balance
        // and not the game's copy of it.
        return server->withWorld([key](devserver::World& world) {
            return world.player(loopbackworld::WORLD_PLAYER)->single("status").integer(key);
        });
    }
    void setWorldStatus(const char* key, std::int64_t value) {
        server->withWorld([key, value](devserver::World& world) {
            world.player(loopbackworld::WORLD_PLAYER)->single("status").set(key, value);
            // Gives withWorld a value to return; nothing reads it.
            return 0;
        });
    }
    // Local and world balances alike.
    void setBalance(int tickets, int gold) {
        // Both sides get the same figures, so a later difference between the game and the server
        // comes from the purchase. The shortage test lowers the local side alone on purpose.
        status()->COIN = tickets;
        status()->GOLD = gold;
        setWorldStatus("COIN", tickets);
        setWorldStatus("GOLD", gold);
    }

    std::vector<int> sentApis() const {
        std::vector<int> apis;
        for (const devserver::LogEntry& entry : server->log())
            apis.push_back(entry.api);
        return apis;
    }

    static int tutorialStep() { return GameManager::getInstance()->getTutorialStep(); }
    // The saved record counts differently from the running step: in the tutorial test, step 9 goes
    // with record 3 and step 20 with record 6.
    static int savedRecord() { return LocalSaveData::getInstance()->getIntegerData(LOCAL_KEY_TUTORIAL_STEP); }
};

template <class T>
T* childOf(engine::Node* parent) {
    // Looks at direct children only and gives the last match, which is the one added latest when
    // several fit. Types derived from T match too.
    T* found = nullptr;
    for (engine::Node* child : parent->getChildren())
        if (auto* typed = dynamic_cast<T*>(child)) found = typed;
    return found;
}

std::string messageOf(engine::Node* dialog) {
    // A missing dialog or text gives a fixed placeholder, so a comparison fails with a readable
    // message instead of a crash.
    auto* text = dialog ? dynamic_cast<engine::ui::Text*>(findNode(dialog, "Text_message")) : nullptr;
    return text ? text->getString() : "<no message>";
}

TEST_F(PaidActionDialogTest, AddingASlotPaysAtOkAndDressesTheScreenItWasBoughtOn) {
    // An ASSERT inside open() leaves only open(). This wrapper ends the test as well, so nothing
    // runs on a half-built scene.
    ASSERT_NO_FATAL_FAILURE(open());
    // The order matters, because bought slots stay bought: the showcase reaches 4 before it
    // reaches 5. The screens count from zero, so buying slot 4 changes index 3 and offers index 4,
    // while slot 5 changes index 4 and offers nothing more.
    const struct {
        const char* name;
        int kind;
        int slot;
        Page page;
        std::vector<std::string> calls;
        std::function<int()> count;  // the table's count of that kind afterwards
    } cases[] = {
        {"a flavour tank",
         SLOT_TYPE_FLAVOR,
         4,
         Page::TANK,
         {"tank.unlockSlot(3)", "tank.addLockSlot(4)", "home.setShowHeader"},
         [] { return UserFlavorData::getInstance()->getSlotNum(); }},
        {"a showcase slot below the maximum also offers the next",
         SLOT_TYPE_ICE,
         4,
         Page::SHOWCASE,
         {"showcase.changeSlotType(3,1,ice)", "showcase.changeSlotType(4,4,ice)", "home.setShowHeader"},
         [] { return UserIceData::getInstance()->getSlotNum(); }},
        {"the last showcase slot dresses only itself",
         SLOT_TYPE_ICE,
         5,
         Page::SHOWCASE,
         {"showcase.changeSlotType(4,1,ice)", "home.setShowHeader"},
         [] { return UserIceData::getInstance()->getSlotNum(); }},
        {"a topping position",
         SLOT_TYPE_TOPPING,
         4,
         Page::ICE_MAKE,
         {"icemake.setToppingSlotNum(4)"},
         [] { return UserIceStockData::getInstance()->getToppingSlotNum(); }},
        {"an ice's flavour position",
         SLOT_TYPE_ICE_FLAVOR,
         4,
         Page::ICE_MAKE,
         {"icemake.setFlavorSlotNum(4)"},
         [] { return UserIceData::getInstance()->getFlavorSlotNum(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so each one ends at 30 - 10 = 20 tickets on both sides.
        setBalance(30, 1000);
        screenCalls().clear();
        PageStandIn* page = addPage(c.page);
        AddSlotCheckDialog* dialog = addTo(page, DefaultCheckDialog::createAddSlotDialog(c.kind, c.slot));
        ASSERT_NE(dialog, nullptr);
        EXPECT_NE(messageOf(dialog).find(std::to_string(SLOT_PRICE)), std::string::npos)
            << "the message names the price: " << messageOf(dialog);
        tapOk(dialog);
        EXPECT_EQ(status()->COIN, 30 - SLOT_PRICE) << "the tickets go at OK, before any reply";
        EXPECT_EQ(dialog->getParent(), nullptr) << "the dialog closes at once";
        EXPECT_EQ(childOf<ConnectingLayer>(page), nullptr) << "no wait overlay: the reply is not awaited";
        EXPECT_EQ(screenCalls(), c.calls);
        // Reads the counts as consecutive ints from FLAVOR_SLOT on, kind 1 at index 0 and kind 4
        // at index 3. This holds only as long as the four fields stay next to each other in the
        // order of the kinds.
        const int* words = &UserData::getInstance()->getSlotInfo()->FLAVOR_SLOT;
        EXPECT_EQ(words[c.kind - 1], c.slot) << "the player's slot count of the kind";
        EXPECT_EQ(c.count(), c.slot);

        ASSERT_TRUE(settleAll());
        // The purchase was booked without waiting, so the request can be checked only after the
        // traffic has settled.
        const std::optional<devserver::LogEntry> sent = server->last(API_UPDATE_SLOT_INFO);
        ASSERT_TRUE(sent);
        // The request carries the kind, the new slot count and the change in tickets. The text
        // "-10" is the negative of SLOT_PRICE and has to change with it.
        EXPECT_EQ(sent->update, std::to_string(c.kind) + "," + std::to_string(c.slot) + ",-10");
        EXPECT_EQ(worldStatus("COIN"), 30 - SLOT_PRICE) << "the server took the same tickets";
        // Takes away the flow container and the page in it, leaving the home empty for the next
        // case.
        page->getParent()->removeFromParent();
    }

    // Creation itself fails for a slot without a price, so a caller has to expect null from it.
    EXPECT_EQ(DefaultCheckDialog::createAddSlotDialog(SLOT_TYPE_FLAVOR, 9), nullptr)
        << "a slot without a price row opens nothing";
    EXPECT_EQ(DefaultCheckDialog::createAddSlotDialog(5, 4), nullptr)
        << "a kind outside 1 to 4 opens nothing";
}

TEST_F(PaidActionDialogTest, FinishingNowNeedsMoreThanTenSecondsLeftAndPaysAtOk) {
    ASSERT_NO_FATAL_FAILURE(open());
    const struct {
        const char* name;
        int slot;
        int completesIn;
        int timeSaved;
        bool onTank;
        bool goesAhead;
        bool refusedBox;
    } cases[] = {
        {"ten seconds left", TANK, 10, 0, true, false, true},
        {"eleven seconds left", TANK, 11, 0, true, true, false},
        {"the stir game's saved seconds count as gone", TANK, 21, 11, true, false, true},
        {"a tank without a record", 5, 100, 0, true, false, false},
        {"on a screen that is not the tanks", TANK, 100, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With 1000 tickets the price of 100 can always be paid, so a refusal here is due to the
        // time or the screen and not to the balance.
        setBalance(1000, 0);
        screenCalls().clear();
        server->clearLog();
        // Written again for every case, because a purchase that went ahead has already changed the
        // record.
        if (_USER_FLAVOR_DATA_PARAM* flavor = UserFlavorData::getInstance()->getDataFromSlotNum(TANK)) {
            // The completion date is an absolute time, so it is worked out from the clock now,
            // just before the dialog opens, and not in the table.
            flavor->COMPLETION_DATE = static_cast<int>(engine::Clock::seconds()) + c.completesIn;
            flavor->TIME_SAVE_TIME = c.timeSaved;
        }
        // The last case puts the dialog on the home, which does not implement the tank interface.
        // OK then closes it without a payment or a box.
        engine::Node* parent = c.onTank ? static_cast<engine::Node*>(addPage(Page::TANK)) : home;
        DefaultCheckDialog* dialog = addTo(parent, DefaultCheckDialog::createNowCompleteDialog(c.slot));
        ASSERT_NE(dialog, nullptr);
        tapOk(dialog);
        EXPECT_EQ(dialog->getParent(), nullptr) << "OK always closes the dialog";
        EXPECT_EQ(status()->COIN, c.goesAhead ? 1000 - NOW_COMPLETE_PRICE : 1000)
            << "tickets go at OK or not at all";
        DefaultMessageBox* box = childOf<DefaultMessageBox>(parent);
        EXPECT_EQ(box != nullptr, c.refusedBox) << "the refusal box on the dialog's parent";
        if (box) {
            EXPECT_EQ(messageOf(box), "残り10秒以下のフレーバーは、すぐに完成させることができません。");
        }
        const std::vector<std::string> paid = {"tank.changeSlot(0,2)", "home.setShowHeader"};
        // An empty list is expected for every refused case: not even the header may be refreshed
        // when nothing was paid.
        EXPECT_EQ(screenCalls(), c.goesAhead ? paid : std::vector<std::string>{});
        ASSERT_TRUE(settleAll());
        EXPECT_EQ(server->count(API_SAVE_FLAVOR_COMP), c.goesAhead ? 1 : 0);
        if (c.goesAhead) {
            // The request names the tank and the price, here tank 0 and 100 tickets.
            EXPECT_EQ(server->last(API_SAVE_FLAVOR_COMP)->update, "0,100");
            EXPECT_EQ(worldStatus("COIN"), 1000 - NOW_COMPLETE_PRICE);
        }
        parent->removeFromParent();
        if (!c.onTank) {
            home = make(new HomeStandIn);
            layer->addChild(home);
        }
    }
}

TEST_F(PaidActionDialogTest, EveryOkChecksTheBalanceAgainAndOpensTheShortageDialogOnItsParent) {
    ASSERT_NO_FATAL_FAILURE(open());
    const struct {
        const char* name;
        // Returns the parent and not the dialog, because the box or dialog that reports the
        // shortage is looked for there after OK.
        std::function<engine::Node*(PaidActionDialogTest*)> openOn;  // adds the dialog, gives its parent
        bool gold;
        int price;
        int api;
    } cases[] = {
        {"add a slot",
         [](PaidActionDialogTest* t) {
             engine::Node* tank = t->addPage(Page::TANK);
             t->addTo(tank, DefaultCheckDialog::createAddSlotDialog(SLOT_TYPE_FLAVOR, 4));
             return tank;
         },
         false, SLOT_PRICE, API_UPDATE_SLOT_INFO},
        {"finish now",
         [](PaidActionDialogTest* t) {
             engine::Node* tank = t->addPage(Page::TANK);
             t->addTo(tank, DefaultCheckDialog::createNowCompleteDialog(TANK));
             return tank;
         },
         false, NOW_COMPLETE_PRICE, API_SAVE_FLAVOR_COMP},
        {"create-up",
         [](PaidActionDialogTest* t) {
             engine::Node* page = t->addPage(Page::ICE_MAKE);
             t->addTo(page, CreateUpCheckDialog::create());
             return page;
         },
         false, BOOST_PRICE, API_UPDATE_USER_BOOST},
        {"popularity-up",
         [](PaidActionDialogTest* t) {
             t->addTo(t->home, PopularityUpCheckDialog::create());
             return static_cast<engine::Node*>(t->home);
         },
         false, BOOST_PRICE, API_UPDATE_USER_BOOST},
        {"cleaning",
         [](PaidActionDialogTest* t) {
             t->addTo(t->home, CleaningCheckDialog::create());
             return static_cast<engine::Node*>(t->home);
         },
         true, 0, API_UPDATE_USER_CLEANING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Plenty of both currencies, so that each dialog opens in its normal form before the
        // balance drops.
        setBalance(100000, 90000);
        server->clearLog();
        // Ten minutes left keep the finish-now case clear of its ten-second rule, so only the
        // missing tickets can stop it.
        if (_USER_FLAVOR_DATA_PARAM* flavor = UserFlavorData::getInstance()->getDataFromSlotNum(TANK))
            flavor->COMPLETION_DATE = static_cast<int>(engine::Clock::seconds()) + 600;
        // The cleaning price depends on the shop's state, so it is read here; the 0 in that case's
        // row is not used.
        const int cleaningPrice = UserCleaningData::getInstance()->getCleaningGold();
        engine::Node* parent = c.openOn(this);
        engine::Layer* dialog = nullptr;
        // The dialogs are of different classes, so the right child is recognised by its OK button.
        for (engine::Node* child : parent->getChildren())
            if (findNode(child, "Button_ok")) dialog = static_cast<engine::Layer*>(child);
        ASSERT_NE(dialog, nullptr) << dumpScene();
        // Enough when the dialog opened; one short when OK is pressed.
        const int price = c.gold ? cleaningPrice : c.price;
        // A price of zero would make the balance below -1 and the case would say nothing about a
        // shortage.
        ASSERT_GT(price, 0);
        // Only the local balance drops, to one less than the price; a price of 5 leaves 4 tickets.
        // The check made at OK therefore has to read the present balance, not the one seen when
        // the dialog opened.
        if (c.gold)
            status()->GOLD = price - 1;
        else
            status()->COIN = price - 1;
        const int tickets = status()->COIN;
        const int gold = status()->GOLD;
        tapOk(dialog);
        EXPECT_EQ(dialog->getParent(), nullptr) << "the dialog gives way to the shortage dialog";
        // The two currencies differ: missing gold gives a plain message box, missing tickets a
        // dialog that offers to buy some. The first dialog has already left its parent, so the one
        // found here is the new one.
        if (c.gold) {
            DefaultMessageBox* box = childOf<DefaultMessageBox>(parent);
            ASSERT_NE(box, nullptr) << "the not-enough-gold box on the dialog's parent\n" << dumpScene();
            EXPECT_EQ(messageOf(box), "ゴールドが足りません。");
        } else {
            DefaultCheckDialog* shortage = childOf<DefaultCheckDialog>(parent);
            ASSERT_NE(shortage, nullptr) << "the not-enough-tickets dialog on the dialog's parent\n"
                                         << dumpScene();
            EXPECT_EQ(messageOf(shortage), "チケットが足りません。\nチケットを購入しますか？");
        }
        EXPECT_EQ(childOf<ConnectingLayer>(parent), nullptr) << "nothing waits for a reply";
        ASSERT_TRUE(settleAll());
        EXPECT_EQ(server->count(c.api), 0) << "a purchase the player cannot pay is not sent";
        EXPECT_EQ(status()->COIN, tickets);
        EXPECT_EQ(status()->GOLD, gold);
        // When the dialog stood on the home, the home is replaced; otherwise the page goes
        // together with its flow container.
        if (parent == home) {
            home->removeFromParent();
            home = make(new HomeStandIn);
            layer->addChild(home);
        } else {
            parent->getParent()->removeFromParent();
        }
    }
}

// How a boost or cleaning reply comes back.
enum class Reply { OK, USER_STATUS_ERROR, OTHER_ERROR };

TEST_F(PaidActionDialogTest, BoostsAndCleaningsAreBookedOnlyOnAReplyWithoutAnError) {
    struct Case {
        const char* name;
        // Opens the dialog on its screen and gives that screen.
        std::function<engine::Node*(PaidActionDialogTest*)> openOn;
        std::vector<int> apis;  // in order; the last one's reply closes the overlay
        bool gold;
        // A function and not a number, since the cleaning prices come from tables whose values are
        // known only when the case runs.
        int (*price)();
        std::vector<std::string> booked;  // the screen calls after a booked reply
    };
    // Popularity-up also cleans the shop, so it sends two requests and shows the clean effect. The
    // friend cleaning sends two as well, the second to load the friend's profile again. The lists
    // of calls give the exact order expected on the screen.
    const Case dialogs[] = {
        {"create-up",
         [](PaidActionDialogTest* t) {
             engine::Node* page = t->addPage(Page::ICE_MAKE);
             t->addTo(page, CreateUpCheckDialog::create());
             return page;
         },
         {API_UPDATE_USER_BOOST},
         false,
         [] { return BOOST_PRICE; },
         {"icemake.resetNumberInputStatus", "home.setShowHeader"}},
        {"popularity-up",
         [](PaidActionDialogTest* t) {
             t->addTo(t->home, PopularityUpCheckDialog::create());
             return static_cast<engine::Node*>(t->home);
         },
         {API_UPDATE_USER_BOOST, API_UPDATE_USER_CLEANING},
         false,
         [] { return BOOST_PRICE; },
         {"home.checkCleaningData(false)", "home.showCleanEffect", "home.showPlusButton(false)",
          "home.showPopularity", "home.setShowHeader"}},
        {"cleaning",
         [](PaidActionDialogTest* t) {
             t->addTo(t->home, CleaningCheckDialog::create());
             return static_cast<engine::Node*>(t->home);
         },
         {API_UPDATE_USER_CLEANING},
         true,
         [] { return UserCleaningData::getInstance()->getCleaningGold(); },
         {"home.checkCleaningData(false)", "home.showCleanEffect", "home.setShowHeader"}},
        {"friend cleaning",
         [](PaidActionDialogTest* t) {
             FriendShopStandIn* shop = t->visitFriend();
             t->addTo(shop, FriendCleaningCheckDialog::create())->setRid(FRIEND);
             return static_cast<engine::Node*>(shop);
         },
         {API_UPDATE_FRIEND_CLEANING, API_GET_FRIEND_DETAIL},
         true,
         [] { return FriendDetailData::getInstance()->getCleaningGold(); },
         {"shop.showCleanEffect", "shop.setShowHeader", "shop.reset(20001)"}},
    };
    // The good reply last: a bonus period once started stays on.
    const struct {
        const char* name;
        Reply reply;
    } replies[] = {{"another error", Reply::OTHER_ERROR},
                   {"a user-status error", Reply::USER_STATUS_ERROR},
                   {"a good reply", Reply::OK}};

    for (const Case& d : dialogs) {
        for (const auto& r : replies) {
            SCOPED_TRACE(std::string(d.name) + " with " + r.name);
            // Every pair of dialog and reply gets a new main scene, because a user-status error
            // leaves the old one for the title.
            ASSERT_NO_FATAL_FAILURE(open());
            setBalance(100, 90000);
            // 40 is a state that a cleaning visibly changes: 100 afterwards means booked, and 40
            // means left alone.
            UserCleaningData::getInstance()->setUserCleaningPercent(40);
            UserCleaningData::getInstance()->setReset(false);
            // Read before the purchase, since a booked cleaning changes the state that the price
            // depends on.
            const int price = d.price();
            devserver::Script script;
            // The reply is held back, so the test can look at the time between OK and the answer,
            // when nothing may have been booked yet.
            script.hold = true;
            if (r.reply != Reply::OK) {
                // The error number chooses the path on the game's side. The write is switched off
                // with it, so that the server refuses without taking payment and its balance still
                // matches the game's.
                script.errorId = r.reply == Reply::USER_STATUS_ERROR ? 3000 : 5;
                script.applyWrite = false;
            }
            // Only the last request gets the script. In a pair, the first is answered normally,
            // and that alone must not book anything.
            server->script(d.apis.back(), script);

            engine::Node* screen = d.openOn(this);
            // The dialog was added last, so it is the last child of its screen.
            engine::Node* dialog = screen->getChildren().back();
            tapOk(dialog);
            // Waits until all the requests have arrived before comparing their order; the held
            // reply keeps the purchase open meanwhile.
            ASSERT_TRUE(runUntil([&] { return server->log().size() == d.apis.size(); }));
            EXPECT_EQ(sentApis(), d.apis) << "the requests, in order";
            EXPECT_NE(childOf<ConnectingLayer>(screen), nullptr) << "the purchase waits behind an overlay";
            EXPECT_EQ(status()->COIN, 100) << "nothing is booked before the reply";
            EXPECT_EQ(status()->GOLD, 90000) << "nothing is booked before the reply";
            // A few more frames show that nothing is booked by the mere passing of time while the
            // reply is still out.
            tickFrames(3);
            EXPECT_EQ(screenCalls(), std::vector<std::string>{});

            server->releaseAll();
            ASSERT_TRUE(settleAll());
            const bool booked = r.reply == Reply::OK;
            // At most one currency changes. A booked create-up leaves 100 - 5 = 95 tickets and all
            // the gold; without a good reply both balances stay as they were.
            EXPECT_EQ(status()->COIN, 100 - (booked && !d.gold ? price : 0));
            EXPECT_EQ(status()->GOLD, 90000 - (booked && d.gold ? price : 0));
            EXPECT_EQ(screenCalls(), booked ? d.booked : std::vector<std::string>{});
            // The probe lists the scenes that were created, so an empty list also means that the
            // other replies switch no scene.
            EXPECT_EQ(sceneprobe::created(), r.reply == Reply::USER_STATUS_ERROR
                                                 ? std::vector<std::string>{"TitleScene"}
                                                 : std::vector<std::string>{})
                << "a user-status error ends on the title";
            // The screen is looked at only here, where the main scene is still the running one;
            // after a user-status error it has been left for the title.
            if (r.reply == Reply::OTHER_ERROR) {
                EXPECT_EQ(status()->COIN, worldStatus("COIN"))
                    << "a refused purchase leaves what the server has";
                EXPECT_EQ(status()->GOLD, worldStatus("GOLD"))
                    << "a refused purchase leaves what the server has";
                EXPECT_EQ(findNode(screen, "Button_ok"), nullptr) << "the dialog is gone";
            }
            const std::string name = d.name;
            if (name == "create-up") {
                EXPECT_EQ(GameManager::getInstance()->isDoubleCreate(), booked) << "the create-up period";
            }
            if (name == "popularity-up") {
                EXPECT_EQ(GameManager::getInstance()->isDoublePopularity(), booked)
                    << "the popularity-up period";
            }
            // Both of these clean the own shop, so both set the cleanliness to 100 and the reset
            // mark. Without a booking, the values set at the start of the case must still be
            // there.
            if (name == "popularity-up" || name == "cleaning") {
                EXPECT_EQ(UserCleaningData::getInstance()->getUserCleaningPercent(), booked ? 100 : 40);
                EXPECT_EQ(UserCleaningData::getInstance()->getReset(), booked);
            }
            // Dropped so that a held or refused reply does not carry over to the requests of the
            // next case.
            server->clearScripts();
            // The friend is still the current player after a visit, and the next open() has to
            // load the player's own data.
            if (GameManager::getInstance()->isBackupRID()) GameManager::getInstance()->restoreRID();
        }
    }
}

TEST_F(PaidActionDialogTest, TheTutorialStepsTheDialogsMove) {
    using Opener = std::function<engine::Node*(PaidActionDialogTest*)>;
    const Opener createUp = [](PaidActionDialogTest* t) {
        return static_cast<engine::Node*>(
            t->addTo(t->addPage(Page::ICE_MAKE), CreateUpCheckDialog::create()));
    };
    const Opener finishNow = [](PaidActionDialogTest* t) {
        // Five seconds would be refused outside the tutorial, where more than ten are needed. The
        // purchase still goes through here, so the time rule does not apply to this step.
        UserFlavorData::getInstance()->getDataFromSlotNum(TANK)->COMPLETION_DATE =
            static_cast<int>(engine::Clock::seconds()) + 5;
        return static_cast<engine::Node*>(
            t->addTo(t->addPage(Page::TANK), DefaultCheckDialog::createNowCompleteDialog(TANK)));
    };
    const Opener popularityUp = [](PaidActionDialogTest* t) {
        return static_cast<engine::Node*>(t->addTo(t->home, PopularityUpCheckDialog::create()));
    };
    const Opener cleaning = [](PaidActionDialogTest* t) {
        return static_cast<engine::Node*>(t->addTo(t->home, CleaningCheckDialog::create()));
    };
    const Opener friendCleaning = [](PaidActionDialogTest* t) {
        FriendCleaningCheckDialog* dialog = t->addTo(t->visitFriend(), FriendCleaningCheckDialog::create());
        // The dialog has to be told whom to clean for before OK is pressed.
        dialog->setRid(FRIEND);
        return static_cast<engine::Node*>(dialog);
    };
    // Three step numbers are followed in each case: where the dialog is opened, where showing it
    // moves the tutorial, and where the finished purchase leaves it. The saved record moves too,
    // but by one; create-up goes through the steps 7, 8 and 9 while the record goes from 2 to 3.
    const struct {
        const char* name;
        int record;   // the saved progress the main scene starts from
        int offered;  // the step the dialog is opened at
        Opener open;
        int shown;          // the step once it is shown
        const char* price;  // how the message names the price
        std::vector<int> apis;
        int after;  // the step once the purchase is through
        int recordAfter;
    } cases[] = {
        {"create-up at 7 is free, shows 8 and its reply moves to 9",
         2,
         7,
         createUp,
         8,
         "チケット0枚",
         {API_UPDATE_USER_BOOST_TUTORIAL},
         9,
         3},
        {"finish-now at 18 is free and moves to 19 before any press; OK records 20",
         5,
         18,
         finishNow,
         19,
         "チケット0枚",
         {API_SAVE_FLAVOR_COMP_TUTORIAL},
         20,
         6},
        {"popularity-up at 41 is free and shows 42, whose tap gives 43; the reply moves to 44",
         12,
         41,
         popularityUp,
         42,
         "チケット0枚",
         {API_UPDATE_USER_BOOST_TUTORIAL, API_UPDATE_USER_CLEANING},
         44,
         13},
        {"cleaning shows 65, free, and its reply moves to 66",
         16,
         63,
         cleaning,
         65,
         "0ゴールド",
         {API_UPDATE_USER_CLEANING},
         66,
         17},
        {"friend cleaning shows 79 and its reply moves to 80",
         18,
         75,
         friendCleaning,
         79,
         "（0ゴールド）",
         {API_UPDATE_FRIEND_CLEANING, API_GET_FRIEND_DETAIL},
         80,
         19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open(c.record));
        // Empty on both sides, so any price above zero would end in the shortage dialog and not in
        // a purchase.
        setBalance(0, 0);
        // open() starts from the coarse saved record, so the exact step is set afterwards.
        GameManager::getInstance()->setTutorial(c.offered);
        ASSERT_EQ(tutorialStep(), c.offered);
        engine::Node* dialog = c.open(this);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(tutorialStep(), c.shown) << "showing the dialog moves the tutorial";
        // The texts name the price as 0 tickets or 0 gold, which shows that the dialog itself
        // knows it is free at this step.
        EXPECT_NE(messageOf(dialog).find(c.price), std::string::npos) << "free here: " << messageOf(dialog);
        tick(1.1);  // the step's overlay takes taps after its first second, as for the player
        tapOk(dialog);
        ASSERT_TRUE(settleAll());
        // Create-up and finish-now use tutorial requests of their own here, so the ordinary
        // purchase requests must not appear in the log.
        EXPECT_EQ(sentApis(), c.apis);
        EXPECT_EQ(tutorialStep(), c.after);
        // The record is read from local storage, so this checks what a restart of the game would
        // continue from.
        EXPECT_EQ(savedRecord(), c.recordAfter) << "the progress record of step " << c.after;
        EXPECT_EQ(status()->COIN, 0);
        EXPECT_EQ(status()->GOLD, 0);
        if (GameManager::getInstance()->isBackupRID()) GameManager::getInstance()->restoreRID();
    }
}

TEST_F(PaidActionDialogTest, ACleaningPriceThatChangedWhileTheDialogWasOpenIsNotPaid) {
    ASSERT_NO_FATAL_FAILURE(open());
    setBalance(100, 90000);
    UserCleaningData* cleanliness = UserCleaningData::getInstance();
    cleanliness->setUserCleaningPercent(40);
    // Taken at 40 percent; it is the price that the first dialog shows.
    const int shownPrice = cleanliness->getCleaningGold();
    CleaningCheckDialog* dialog = addTo(home, CleaningCheckDialog::create());
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(messageOf(dialog).find(std::to_string(shownPrice)), std::string::npos) << messageOf(dialog);
    cleanliness->setUserCleaningPercent(20);  // the shop got dirtier while the dialog stood
    // Makes sure that the two states really have different prices, as the test would prove nothing
    // otherwise.
    ASSERT_NE(cleanliness->getCleaningGold(), shownPrice);

    tapOk(dialog);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // This box goes on the main layer and not on the dialog's parent, unlike the shortage box; the
    // check on the home below confirms it.
    DefaultMessageBox* box = childOf<DefaultMessageBox>(layer);
    ASSERT_NE(box, nullptr) << "the box goes on the screen under the home\n" << dumpScene();
    EXPECT_EQ(messageOf(box), "お掃除の料金が変わりました。\nもう一度お試しください。");
    EXPECT_EQ(childOf<DefaultMessageBox>(home), nullptr);
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(server->count(API_UPDATE_USER_CLEANING), 0) << "neither price is paid";
    EXPECT_EQ(status()->GOLD, 90000);
    // Still the 20 set above: the refused OK has not cleaned the shop either.
    EXPECT_EQ(cleanliness->getUserCleaningPercent(), 20);

    // A second dialog shows the new price and pays it.
    box->removeFromParent();
    // Read again after the change, so this is the price at 20 percent, which a dialog created now
    // shows and finds unchanged at OK.
    const int newPrice = cleanliness->getCleaningGold();
    tapOk(addTo(home, CleaningCheckDialog::create()));
    ASSERT_TRUE(settleAll());
    ASSERT_EQ(server->count(API_UPDATE_USER_CLEANING), 1);
    // The request carries the price that the player agreed to, so it has to be the new one.
    EXPECT_EQ(server->last(API_UPDATE_USER_CLEANING)->where, std::to_string(newPrice));
    EXPECT_EQ(status()->GOLD, 90000 - newPrice);
    EXPECT_EQ(worldStatus("GOLD"), 90000 - newPrice) << "the server took the same gold";
    EXPECT_EQ(cleanliness->getUserCleaningPercent(), 100);
}

TEST_F(PaidActionDialogTest, AFriendCleaningAsksWithTheOwnIdThenReloadsTheFriendsProfile) {
    ASSERT_NO_FATAL_FAILURE(open());
    setBalance(100, 90000);
    FriendShopStandIn* shop = visitFriend();
    // While the friend is current, a request that took the current id would go out in the friend's
    // name. This is what the check of the senders below relies on.
    ASSERT_EQ(GameManager::getInstance()->getRID(), FRIEND) << "the visit makes the friend current";
    FriendCleaningCheckDialog* dialog = addTo(shop, FriendCleaningCheckDialog::create());
    ASSERT_NE(dialog, nullptr);
    dialog->setRid(FRIEND);
    tapOk(dialog);
    EXPECT_EQ(dialog->getParent(), nullptr) << "the dialog closes at OK";
    ASSERT_TRUE(settleAll());

    const std::vector<devserver::LogEntry> log = server->log();
    // Exactly two requests: the cleaning first, then the profile, which can show the new
    // cleanliness only if it is loaded after the cleaning.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].api, API_UPDATE_FRIEND_CLEANING);
    // The first value is the price and the second is the friend's id.
    EXPECT_EQ(log[0].where, "0,20001") << "free, for the friend";
    EXPECT_EQ(log[1].api, API_GET_FRIEND_DETAIL);
    EXPECT_EQ(log[1].where, "20001");
    for (const devserver::LogEntry& entry : log) {
        EXPECT_EQ(entry.userId, loopbackworld::WORLD_PLAYER) << entry.api << " goes with the player's own id";
        EXPECT_FALSE(entry.ownExpected) << entry.api;
        EXPECT_FALSE(entry.rejected) << entry.reason;
    }
    EXPECT_EQ(screenCalls(),
              (std::vector<std::string>{"shop.showCleanEffect", "shop.setShowHeader", "shop.reset(20001)"}));
    EXPECT_EQ(status()->GOLD, 90000) << "cleaning for a friend costs nothing";
    // Read from the friend's own record in the server's world, so it shows that the cleaning was
    // written to the friend and not to the player.
    const std::int64_t friendCleanliness = server->withWorld([](devserver::World& world) {
        return world.player(FRIEND)->single("cleaning").integer("CLEANING_PERCENT");
    });
    EXPECT_EQ(friendCleanliness, 100) << "the friend's shop is clean on the server";
    // The game's copy of the profile comes from the second request, so 100 here means that the
    // reload brought the state after the cleaning.
    ASSERT_NE(FriendDetailData::getInstance()->getData(0), nullptr);
    EXPECT_EQ(FriendDetailData::getInstance()->getData(0)->CLEANING_PERCENT, 100)
        << "the fresh profile is in";
}

}  // namespace
