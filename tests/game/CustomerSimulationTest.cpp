// Customers on the virtual clock: when they come, a whole life from the street to the exit with the
// request it leads to, the queue at the register while the chairs are taken or the showcase runs dry,
// passers-by, the wanted flavour's price, the tutorial's rules, a floor without a map, the same seed
// giving the same day twice, and an hour of the busiest floor the settings allow.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/UserCleaningData.h"
#include "data/UserSalesData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/ActionTimeline.h"
#include "home/SpecialCharacterNode.h"
#include "manager/GameManager.h"
#include "tests/game/support/ShopFloorFixture.h"

namespace {

using namespace shopfloor;
using engine::Vec2;

// Cuts the coordinates to whole numbers, so use it on tile positions and not on pixel positions.
// The failure messages and the daily trace of the seed test both print through it.
std::string tile(const Vec2& v) {
    return "(" + std::to_string(int(v.x)) + ", " + std::to_string(int(v.y)) + ")";
}

// Whether the customer's bubble shows the cached frame of that name.
bool bubbleShows(const CharacterNode* customer, const std::string& frame) {
    // Frames can share one texture, so the texture and the rectangle must both match. A customer
    // without a bubble, or a frame name that is not in the cache, gives false and not a crash.
    const engine::Sprite* bubble = customer->getBubble();
    const engine::SpriteFrame* cached = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    return bubble && cached && bubble->getTexture() == cached->getTexture() &&
           bubble->getTextureRect().equals(cached->getRect());
}

// What a customer does when it enters a state.
struct Moment {
    // Read at the first poll that sees the new state, so the position and animation are those of
    // entering it, not of leaving it.
    int state;
    Vec2 at;
    int animation;
    int dir;
    double second;  // of the test's virtual time
};

// The base of the tests below. They steer the floor through the settings, the popularity and the
// stock, let the virtual clock run, and read the results from the customers, the stock and the
// sales. SetUp leaves every test with a fixed random seed and no wishes.
class CustomerSimulationTest : public ShopFloorFixture {
protected:
    void SetUp() override {
        ShopFloorFixture::SetUp();
        srand48(3143);
        // At 0 percent no customer has a wish, so sales are at the plain price unless a test
        // raises this row. The row has to exist here because later tests fetch it by ID and change
        // its value in place. With the bonus of 20, a wanted ice counts as 120 percent.
        setSetting(SETTING_WANTED_FLAVOR_PERCENT, 0);
        setSetting(SETTING_WANTED_FLAVOR_BONUS, 20);
    }

    // frameTime() is in microseconds. The result is an absolute time, so tests that measure a
    // duration subtract two readings.
    double now() const { return double(frameTime()) / 1e6; }

    // Runs until the tick has made `count` customers in all.
    bool awaitCustomers(int count, double seconds = 60) {
        return playUntil(seconds, [&] { return customersMade >= count; });
    }

    // The newest arrival, or null before the first one. The tests call awaitCustomers() first and
    // then use the result without a null check.
    CharacterNode* lastArrival() const { return arrivals.empty() ? nullptr : arrivals.back(); }

    // The customer's life, a moment for each state it enters, until it has left the floor.
    std::vector<Moment> follow(CharacterNode* customer, double seconds) {
        // Polls the state and adds a moment only when it differs from the last one recorded, so a
        // state entered a second time would appear twice. The run ends once the customer has no
        // parent, or when the seconds are over; a caller has to check the length of the life to
        // know that it is complete. The customer is still read after it has left the floor, so
        // something other than the floor must keep it alive.
        std::vector<Moment> life;
        playUntil(seconds, [&] {
            const int state = customer->getActionType();
            if (life.empty() || life.back().state != state)
                life.push_back({state, customer->getNowLocation(), customer->getAnimationId(),
                                customer->getDir(), now()});
            return customer->getParent() == nullptr;
        });
        return life;
    }

    // The chairs taken (by customers eating or walking to them) and a customer waiting at the register.
    void fillTheChairs() {
        // Eating for 40 seconds keeps both chairs taken long enough for a third customer to reach
        // the register. Popularity 100 brings the arrival interval down to 1. The setting, the
        // popularity and the caller's stock all have to be in place before the floor opens and the
        // customers start to come.
        setSetting(SETTING_EAT_SECONDS, 40);
        setPopularity(100);
        openFloor();
        // A failed ASSERT leaves only this helper and not the test that called it, which is why
        // the callers check the waiting customer for null themselves.
        ASSERT_TRUE(playUntil(120, [&] {
            for (CharacterNode* c : manager->getCustomers()) {
                if (c->getActionType() == CharacterNode::STATE_WAIT_FOR_BUY &&
                    manager->getEatingNumber() == 2)
                    return true;
            }
            return false;
        })) << "two customers should sit and a third wait at the register";
    }

    // The first one in the manager's order if several are waiting, null if nobody is.
    CharacterNode* waitingAtTheRegister() const {
        for (CharacterNode* c : manager->getCustomers()) {
            if (c->getActionType() == CharacterNode::STATE_WAIT_FOR_BUY) return c;
        }
        return nullptr;
    }
};

TEST_F(CustomerSimulationTest, TheArrivalIntervalFollowsThePopularity) {
    struct Case {
        int popularity;
        bool boost;
        int base;  // 0: no settings row
        int interval;
    };
    // The rows agree with base * (100 - popularity) / 100, cut to a whole number and never below
    // 1. Popularity 16 gives 8.4, so 8; popularity 100 gives 0, so 1. The boost counts the
    // popularity twice: 30 becomes 60 and gives 4. A base of 20 at popularity 30 gives 14, and
    // without a settings row the base is 10.
    const Case cases[] = {
        {0, false, 0, 10}, {100, false, 0, 1}, {250, false, 0, 1}, {30, false, 0, 7}, {16, false, 0, 8},
        {0, true, 0, 10},  {100, true, 0, 1},  {250, true, 0, 1},  {30, true, 0, 4},  {30, false, 20, 14},
    };
    for (const Case& c : cases) {
        // Both singletons are emptied for every case, or the base row or the boost of one case
        // would carry over into the next. The player's ID is set again on the new GameManager
        // before the boost is saved and the popularity set.
        SettingParamData::purge();
        if (c.base) setSetting(SETTING_CUSTOMER_ARRIVAL_BASE, c.base);
        GameManager::purge();
        GameManager::getInstance()->setRID(loopbackworld::WORLD_PLAYER);
        if (c.boost) GameManager::getInstance()->saveDoublePopularityTime();
        setPopularity(c.popularity);
        EXPECT_EQ(CharacterManager().calcCustomerRequestSecond(), c.interval)
            << "popularity " << c.popularity << (c.boost ? " with" : " without") << " the boost, base "
            << (c.base ? std::to_string(c.base) : "missing");
    }

    // The last case left a base of 20 behind, so the settings go back to the missing row, which
    // means base 10, for the part that measures real arrivals.
    GameManager::purge();
    GameManager::getInstance()->setRID(loopbackworld::WORLD_PLAYER);
    SettingParamData::purge();
    setPopularity(0);
    stock({{0, 501, 50, 100, 1, PLAIN_FLAVOR}});
    openFloor();
    std::vector<double> comings;
    // The predicate never ends the run, so all 34 seconds pass. Arrivals at about 11, 22 and 33
    // seconds fit in; a fourth at 44 does not.
    playUntil(34, [&] {
        if (int(comings.size()) < customersMade) comings.push_back(now());
        return false;
    });
    ASSERT_EQ(comings.size(), 3u);
    EXPECT_NEAR(comings[0], 11, 0.05) << "with interval 10 the first customer comes at the eleventh tick";
    EXPECT_NEAR(comings[1] - comings[0], 11, 1e-6) << "and the next ones every 11 ticks";
    EXPECT_NEAR(comings[2] - comings[1], 11, 1e-6);
}

TEST_F(CustomerSimulationTest, ACustomerWalksInBuysEatsAndLeavesAndItsSaleGoesOutWithTheNextSave) {
    setSlotInfo({1, 2, 2, 2, 3, 4, 3, 3});
    read(API_GET_ICE_DATA);
    read(API_GET_ICE_FLAVOR_DATA);
    read(API_GET_ICE_TOPPING_DATA);
    read(API_GET_USER_CLEANING);
    const _USER_ICE_DATA_PARAM* ice = UserIceData::getInstance()->getDataFromSlot(0);
    ASSERT_TRUE(ice && ice->ID == 501 && ice->NUM == 5) << "the dev player's showcase holds five of ice 501";
    const int exp = UserData::getInstance()->getUserData()->EXP;
    openFloor();
    // Counted after the reads and the opening of the floor, so that whatever is added to the log
    // from here on would come from the customer's life.
    const std::size_t requestsBefore = server->log().size();

    ASSERT_TRUE(awaitCustomers(1, 15));
    // With the tick stopped nobody else arrives, and the stock, the sales and the experience
    // checked below can only come from this customer.
    floor->unschedule("customer tick");  // this one alone
    CharacterNode* customer = lastArrival();
    EXPECT_EQ(customer->getNpcId(), CharacterNode::PLAIN_NPC_ID)
        << "without a customer catalogue the plain figure comes";
    EXPECT_EQ(customer->getStartAction(), CharacterManager::MODE_CUSTOMER);
    const std::vector<Moment> life = follow(customer, 180);
    // An ASSERT, because the checks below index life[0] to life[7].
    ASSERT_EQ(life.size(), 8u) << "the customer should go through the eight states once and leave the floor";

    std::ostringstream story;
    for (const Moment& m : life)
        story << "state " << m.state << " at " << tile(m.at) << " second " << m.second << "\n";
    // Written as plain numbers, so the test also fails if the values of the state constants move,
    // not only if their order of appearance changes.
    const int expectedStates[] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (std::size_t i = 0; i < life.size(); ++i)
        EXPECT_EQ(life[i].state, expectedStates[i]) << story.str();
    EXPECT_EQ(life[0].at, Vec2(6, -5)) << "it starts in the street, right of the map";
    EXPECT_EQ(life[1].at, DOOR) << story.str();
    EXPECT_EQ(life[2].at, BUY_POINT) << story.str();
    EXPECT_EQ(life[2].dir, 1) << "at the register it faces by the buy point's sub value";
    EXPECT_EQ(life[3].at, BUY_POINT);
    EXPECT_EQ(life[4].animation, CHARA_ANIM_WALK_EAT) << "it walks to the chair eating";
    const Vec2 chair = life[5].at;
    EXPECT_TRUE(chair == CHAIRS[0] || chair == CHAIRS[1]) << "it eats on a chair, not at " << tile(chair);
    EXPECT_EQ(life[5].animation, CHARA_ANIM_SIT_EAT);
    EXPECT_EQ(life[5].dir, chair == CHAIRS[0] ? 2 : 3) << "seated it faces by the chair's sub value";
    // Measured from the start of the walk to the chair (state 5) to the state after eating (state
    // 7), so the walk counts as part of the 20 seconds. The timer works in whole seconds, which is
    // why a second either way is allowed.
    const double eating = life[6].second - life[4].second;
    EXPECT_GE(eating, 19.0) << "eating lasts the default 20 whole seconds from the walk to the chair";
    EXPECT_LE(eating, 21.0);
    EXPECT_EQ(life[7].at, EXIT + Vec2(2, 0)) << "it leaves two tiles beyond the exit";

    EXPECT_EQ(UserIceData::getInstance()->getDataFromSlot(0)->NUM, 4) << "one portion sold";
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), 120)
        << "at its price: no wish, and no cleanliness rows";
    EXPECT_EQ(UserData::getInstance()->getUserData()->EXP, exp + 10) << "its experience at once";
    EXPECT_EQ(home->getBuyCharacterNode(), nullptr) << "a customer who has left is no longer the buying one";
    EXPECT_EQ(main->asked, (std::vector<int>{37})) << "walking to the register asks for tutorial step 37";
    EXPECT_EQ(manager->getEatingNumber(), 0);
    EXPECT_TRUE(manager->getCustomers().empty());

    EXPECT_TRUE(GameConnect::getInstance()->isConnectFinished()) << "a sale is not sent on its own";
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->log().size(), requestsBefore) << "the customer's life sent nothing";
    // The sale has stayed local until now. The expected text carries the figures checked above:
    // 120 in sales, and for slot 0 the 4 portions left of ice 501.
    expectRequests({{"the sales with the next status save",
                     [] { UserSalesData::getInstance()->update(UserSalesData::getInstance()->getSales()); },
                     API_UPDATE_SALES, "120,0_,4_,501_", ""}});
}

TEST_F(CustomerSimulationTest, AtTheRegisterACustomerWaitsForAFreeChairBeforeBuying) {
    stock({{0, 501, 30, 100, 1, PLAIN_FLAVOR}});
    fillTheChairs();
    CharacterNode* waiting = waitingAtTheRegister();
    ASSERT_NE(waiting, nullptr);
    // A sale still running would lower the stock during the wait and spoil the count taken on the
    // next line.
    ASSERT_FALSE(mascot->isSelling());
    const int left = portions();
    double chairFreed = -1;
    ASSERT_TRUE(playUntil(60, [&] {
        // Noted before the checks of the same poll, so the frame in which the chair comes free is
        // no longer held to the rule that the customer must wait. It may already have started to
        // buy in that very frame.
        if (chairFreed < 0 && manager->getEatingNumber() < 2) chairFreed = now();
        if (chairFreed < 0) {
            EXPECT_EQ(waiting->getActionType(), CharacterNode::STATE_WAIT_FOR_BUY) << "no chair, no purchase";
            EXPECT_EQ(waiting->getAnimationId(), CHARA_ANIM_WAIT);
            EXPECT_EQ(portions(), left) << "nothing is sold while every chair is taken";
        }
        return waiting->getActionType() == CharacterNode::STATE_BUY;
    })) << "the customer at the register should buy once an eater has left";
    ASSERT_GE(chairFreed, 0);
    // 0.1 seconds for the customer's own check, and a little more than one frame on top for the
    // polling.
    EXPECT_LE(now() - chairFreed, 0.12) << "it buys at its first 0.1 s check after the chair came free";
    EXPECT_EQ(waiting->getNowLocation(), BUY_POINT);
    ASSERT_TRUE(playUntil(3, [&] { return portions() < left; })) << "and the mascot sells it an ice";
}

TEST_F(CustomerSimulationTest, ACustomerWaitingWhileTheShowcaseEmptiesLeavesWithoutBuying) {
    stock({{0, 501, 30, 100, 1, PLAIN_FLAVOR}});
    fillTheChairs();
    CharacterNode* waiting = waitingAtTheRegister();
    ASSERT_NE(waiting, nullptr);
    ASSERT_FALSE(mascot->isSelling());
    // The stock is emptied behind the customer's back after it has already joined the queue. It
    // does not leave at once: it goes on waiting until a chair comes free, and only then finds
    // nothing to buy.
    UserIceData::getInstance()->getDataFromSlot(0)->NUM = 0;
    ASSERT_TRUE(playUntil(60, [&] { return waiting->getActionType() != CharacterNode::STATE_WAIT_FOR_BUY; }));
    EXPECT_EQ(waiting->getActionType(), CharacterNode::STATE_WALK_TO_EXIT)
        << "with a chair free and nothing to buy, the customer leaves";
    // Two were eating and one has gone. If the customer who bought nothing also gave up a chair it
    // never had, the count would be 0 here.
    EXPECT_EQ(manager->getEatingNumber(), 1) << "one eater has gone; leaving without buying frees no chair";
    EXPECT_TRUE(waiting->isNoBuy());
    EXPECT_EQ(waiting->getBuyNum(), 0);
    EXPECT_EQ(waiting->getBubble(), nullptr) << "who bought nothing shows no thanks";
    // Both the eater and the customer without an ice are now walking to the exit; isNoBuy() tells
    // them apart.
    const auto ate = std::find_if(arrivals.begin(), arrivals.end(), [](const CharacterNode* c) {
        return c->getActionType() == CharacterNode::STATE_WALK_TO_EXIT && !c->isNoBuy();
    });
    ASSERT_NE(ate, arrivals.end()) << "the eater whose chair came free should be leaving";
    EXPECT_TRUE(bubbleShows(*ate, CharacterNode::THANKS_FRAME)) << "who ate thanks the shop on the way out";
    ASSERT_TRUE(playUntil(60, [&] { return waiting->getParent() == nullptr; }))
        << "it walks out and off the floor";
    EXPECT_EQ(manager->getEatingNumber(), 1);
}

TEST_F(CustomerSimulationTest, NewcomersWalkPastAFullShopAndAShowcaseTheQueueWouldEmpty) {
    setSetting(SETTING_EAT_SECONDS, 40);
    setPopularity(100);
    stock({{0, 501, 12, 100, 1, PLAIN_FLAVOR}});
    openFloor();
    // What the manager saw when it decided about one newcomer, and what it decided.
    struct Arrival {
        int buying;
        int portions;
        bool passerBy;
    };
    std::vector<Arrival> seen;
    Arrival next{};
    // The queue and the stock are read before the tick, because that is the situation the decision
    // is based on. Read afterwards, the newcomer itself could already be part of the queue.
    beforeTick = [&] { next = {manager->checkBuyIceWaiting(), portions(), false}; };
    int made = 0;
    playUntil(240, [&] {
        // The poll runs far more often than customers come, so it goes on only when the total has
        // changed.
        if (customersMade == made) return false;
        made = customersMade;
        const CharacterNode* c = lastArrival();
        next.passerBy = c->getStartAction() != CharacterManager::MODE_CUSTOMER;
        seen.push_back(next);
        // A newcomer passes if more than two are ahead of it, or if the portions would not outlast
        // those ahead. With 2 ahead and 3 portions it walks in; with 2 ahead and 2 portions it
        // passes; with 3 ahead it passes whatever the stock.
        const bool expected = next.buying > 2 || next.portions <= next.buying;
        EXPECT_EQ(next.passerBy, expected)
            << "with " << next.buying << " customers walking in, queueing or buying and " << next.portions
            << " portions, arrival " << made << " should " << (expected ? "" : "not ") << "walk past";
        if (next.passerBy) {
            EXPECT_EQ(c->getActionType(), CharacterNode::STATE_WALK_OUTSIDE);
            EXPECT_FALSE(manager->getCustomers().contains(const_cast<CharacterNode*>(c)))
                << "a passer-by is not counted among the customers";
        }
        return false;
    });
    // The loop proves the rule only for situations that came up, so these counts make sure that
    // both reasons for passing, the empty showcase and ordinary customers were all seen.
    auto count = [&](auto pred) { return std::count_if(seen.begin(), seen.end(), pred); };
    EXPECT_GT(count([](const Arrival& a) { return a.passerBy && a.buying > 2; }), 0)
        << "a full shop was passed";
    // An empty showcase is left out here, so that what counts is stock that is still there but
    // already spoken for by the queue.
    EXPECT_GT(count([](const Arrival& a) { return a.passerBy && a.buying <= 2 && a.portions > 0; }), 0)
        << "a showcase the queue would empty was passed";
    EXPECT_GT(count([](const Arrival& a) { return a.portions == 0; }), 0) << "the showcase ran dry";
    EXPECT_GT(count([](const Arrival& a) { return !a.passerBy; }), 3);
}

TEST_F(CustomerSimulationTest, AtPopularity250ACustomerBuysTwoOrThreeButNoMoreThanTheShowcaseHolds) {
    stock({{0, 501, 50, 100, 1, PLAIN_FLAVOR}});
    setPopularity(250);
    openFloor();
    // Made by hand and not by the tick, as a figure to ask for its number of ices again and again
    // without its having to walk in.
    CharacterNode* customer = manager->requestCostomer(CharacterManager::MODE_CUSTOMER, map.get(), home);
    ASSERT_NE(customer, nullptr);
    floor->addChild(customer);
    std::map<int, int> counts;
    // With even odds 400 draws give about 200 of each number, so a floor of 140 leaves ample room
    // for chance and still catches a lopsided choice.
    for (int i = 0; i < 400; ++i)
        ++counts[customer->checkBuyIceNumber()];
    EXPECT_EQ(counts.size(), 2u) << "only 2 or 3";
    EXPECT_GT(counts[3], 140) << "3 about half the time";
    EXPECT_GT(counts[2], 140) << "2 about half the time";
    // The draw is 2 or 3, so a stock of 2 must cut every 3 down to 2, a stock of 1 always gives 1,
    // and an empty showcase gives 0.
    for (int total : {2, 1, 0}) {
        stock({{0, 501, total, 100, 1, PLAIN_FLAVOR}});
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(customer->checkBuyIceNumber(), total) << "never more than the showcase's " << total;
    }

    stock({{0, 501, 50, 100, 1, PLAIN_FLAVOR}});
    // Takes the figure used for the draws off the floor, so that the buyer below meets no other
    // customer.
    manager->removeAllCustomer();
    ASSERT_TRUE(awaitCustomers(1, 15));
    floor->unschedule("customer tick");
    CharacterNode* buyer = lastArrival();
    ASSERT_TRUE(playUntil(60, [&] { return buyer->getActionType() == CharacterNode::STATE_WALK_TO_CHAIR; }));
    // The buyer can set off for the chair while the last sale is still finishing; three seconds
    // let it reach the stock.
    tick(3);
    // 50 less 3 or 50 less 2.
    EXPECT_TRUE(portions() == 47 || portions() == 48)
        << "a buyer takes 2 or 3 ices, one a second, not " << 50 - portions();
}

TEST_F(CustomerSimulationTest, TheWantedFlavourIsPreferredAndPaysTheBonusOnTheCleanlinessPrice) {
    // Only this test adds a cleanliness row. Without one, as in the other sales tests, ices sell
    // at their plain price.
    _USER_CLEANING_DATA_PARAM* clean = UserCleaningData::createParam();
    clean->CLEANING_PERCENT = 95;
    UserCleaningData::getInstance()->push(clean);
    setSetting(SETTING_CLEAN_HIGH, 90);
    struct Case {
        const char* name;
        int wishPercent;
        int slot;  // -1: either
        int sale;
    };
    // 200 at 95 % cleanliness over 90: 210; with the wanted flavour 20 % more.
    const Case cases[] = {
        {"a customer who wants the day's flavour", 100, 1, 252},
        {"a customer without a wish", 0, -1, 210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wish is decided when the customer is made, so the percentage must be set before the
        // floor opens.
        SettingParamData::getInstance()->getDataFromID(SETTING_WANTED_FLAVOR_PERCENT)->INT_VALUE =
            c.wishPercent;
        // The sales belong to a singleton that outlives the floor, and the second case would
        // otherwise start with the 252 of the first.
        UserSalesData::getInstance()->setSales(0);
        stock({{0, 501, 9, 200, 1, PLAIN_FLAVOR}, {1, 502, 9, 200, 1, WANTED_FLAVOR}});
        openFloor();
        ASSERT_TRUE(awaitCustomers(1, 15));
        floor->unschedule("customer tick");
        CharacterNode* customer = lastArrival();
        EXPECT_EQ(customer->getWantType(), c.wishPercent ? DATE_WEEK : -1);
        EXPECT_EQ(customer->getBubble() != nullptr, c.wishPercent > 0) << "the wish shows above its head";
        if (c.wishPercent) {
            EXPECT_TRUE(bubbleShows(customer, "00_common/00_common_ice3.png")) << "the day's flavour type";
        }
        ASSERT_TRUE(playUntil(60, [&] { return customer->getActionType() == CharacterNode::STATE_BUY; }));
        // Slot 1 holds the wanted flavour and slot 0 the plain one, so even a customer with a wish
        // pays the bonus on one of them only.
        EXPECT_EQ(customer->getMulSpecificType(1), c.wishPercent ? 120 : 100);
        EXPECT_EQ(customer->getMulSpecificType(0), 100);
        // Without a wish either slot may be taken. Both ices cost 200, so the expected sale of 210
        // holds whichever it is.
        if (c.slot >= 0) {
            EXPECT_EQ(customer->getBuySlot(), c.slot) << "the ice with the wanted flavour is preferred";
            EXPECT_TRUE(bubbleShows(customer, "00_common/00_common_ice3.png")) << "the bought ice's type";
        }
        // Entering the buying state only starts the sale; the money is booked a little later, when
        // the mascot has finished.
        ASSERT_TRUE(playUntil(5, [&] { return UserSalesData::getInstance()->getSales() > 0; }));
        EXPECT_EQ(UserSalesData::getInstance()->getSales(), c.sale);
        closeFloor();
    }
}

TEST_F(CustomerSimulationTest, EachSaleIsPricedByTheCustomerItWasMadeTo) {
    stock({{0, 502, 9, 200, 1, WANTED_FLAVOR}});
    openFloor();
    floor->unschedule("customer tick");
    // Switched to 100 for the first customer and back to 0 for the second, so that one surely has
    // a wish and the other surely has none. The two ASSERTs below confirm it.
    SettingParamData::getInstance()->getDataFromID(SETTING_WANTED_FLAVOR_PERCENT)->INT_VALUE = 100;
    CharacterNode* wanting = manager->requestCostomer(CharacterManager::MODE_CUSTOMER, map.get(), home);
    SettingParamData::getInstance()->getDataFromID(SETTING_WANTED_FLAVOR_PERCENT)->INT_VALUE = 0;
    CharacterNode* plain = manager->requestCostomer(CharacterManager::MODE_CUSTOMER, map.get(), home);
    ASSERT_TRUE(wanting && plain);
    floor->addChild(wanting);
    floor->addChild(plain);
    ASSERT_EQ(wanting->getMulSpecificType(0), 120);
    ASSERT_EQ(plain->getMulSpecificType(0), 100);

    // Two customers at the register at once: the second steps up while the first one's sale still shows.
    home->setBuyCharacterNode(wanting);
    manager->avatarSellIce(0);
    // Shorter than a sale, so the buying customer changes while the first sale is still open. A
    // price worked out at the end from the home's current customer would lose the bonus.
    tick(0.3);
    home->setBuyCharacterNode(plain);
    manager->avatarSellIce(0);
    tick(3);
    // 200 at 120 percent is 240, and the second ice brings the plain 200.
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), 240 + 200)
        << "the first sale keeps its buyer's bonus and the second pays the plain price";
    EXPECT_EQ(portions(), 7);
    EXPECT_EQ(home->getBuyCharacterNode(), plain) << "the home's buying customer stays the last one";
}

TEST_F(CustomerSimulationTest, ASaleWhoseBuyerLeftTheFloorIsBookedAtTheFullPrice) {
    SettingParamData::getInstance()->getDataFromID(SETTING_WANTED_FLAVOR_PERCENT)->INT_VALUE = 100;
    stock({{0, 502, 9, 200, 1, WANTED_FLAVOR}});
    openFloor();
    ASSERT_TRUE(awaitCustomers(1, 15));
    floor->unschedule("customer tick");
    CharacterNode* customer = lastArrival();
    // Stops at the first frame of the buying state, when the sale has begun but is not booked yet.
    // The next two checks confirm that before the buyer is taken away.
    ASSERT_TRUE(playUntil(60, [&] { return customer->getActionType() == CharacterNode::STATE_BUY; }));
    ASSERT_TRUE(mascot->isSelling());
    ASSERT_EQ(home->getBuyCharacterNode(), customer);
    manager->removeAllCustomer();  // as on going to the background
    // The list of arrivals would keep the customer alive. Once it is cleared and a frame has
    // passed, the local pointer must not be used any more.
    arrivals.clear();
    tickFrames(1);  // the removed customer is freed
    EXPECT_EQ(home->getBuyCharacterNode(), nullptr) << "the home forgets a buyer that left the floor";
    ASSERT_TRUE(playUntil(3, [&] { return !mascot->isSelling(); }));
    // The stock holds the flavour this customer wanted, so with its buyer still there the sale
    // would have been 240.
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), 200) << "without its buyer the sale goes at 100 %";
    EXPECT_EQ(portions(), 8);
}

TEST_F(CustomerSimulationTest, TheTutorialSendsCustomersPastUntilItsCustomerStep) {
    stock({{0, 501, 9, 100, 1, PLAIN_FLAVOR}});
    openFloor();
    struct Case {
        bool finished;
        int step;
        bool popupOpen;
        bool passerBy;
    };
    // Until the tutorial is finished, customers pass before step 35. At step 35 they walk in only
    // if no popup is open, and from step 36 a popup no longer matters. Once the tutorial is
    // finished, neither the step nor a popup holds them back.
    const Case cases[] = {
        {false, 20, false, true},  {false, 34, false, true}, {false, 35, true, true},
        {false, 35, false, false}, {false, 36, true, false}, {true, 10, true, false},
    };
    for (const Case& c : cases) {
        LocalSaveData::getInstance()->saveBooleanData(LOCAL_KEY_TUTORIAL, c.finished);
        main->step = c.step;
        // Each layer added is taken away again at the end of the case, or the next case would
        // start with a popup open.
        if (c.popupOpen) home->addTopLayer();
        CharacterNode* customer = manager->requestCostomer(CharacterManager::MODE_CUSTOMER, map.get(), home);
        ASSERT_NE(customer, nullptr);
        floor->addChild(customer);
        EXPECT_EQ(customer->getActionType(),
                  c.passerBy ? CharacterNode::STATE_WALK_OUTSIDE : CharacterNode::STATE_WALK_TO_DOOR)
            << (c.finished ? "after the tutorial" : "at tutorial step " + std::to_string(c.step))
            << (c.popupOpen ? " with a popup open" : "") << " a customer should "
            << (c.passerBy ? "walk past" : "walk in");
        if (c.popupOpen) home->subTopLayer();
        // Clears the floor so that customers from earlier cases do not form a queue, which would
        // be another reason to walk past. No time passes in this loop, so the tick adds nobody
        // either.
        manager->removeAllCustomer();
    }
}

TEST_F(CustomerSimulationTest, APausedFloorStandsStillAndGoesOnWhereItStopped) {
    stock({{0, 501, 9, 100, 1, PLAIN_FLAVOR}});
    openFloor();
    ASSERT_TRUE(awaitCustomers(1, 15));
    floor->unschedule("customer tick");
    CharacterNode* customer = lastArrival();
    tick(2.5);  // mid-step
    manager->avatarSellIce(0);
    // The pixel position, not the tile: a figure that went on walking would show here within a
    // frame, while its tile could stay the same for longer.
    const Vec2 at = customer->getPosition();
    const int frame = customer->getDirTimeline(customer->getDir())->getCurrentFrame();
    manager->pause();
    // Longer than the 2 seconds that are enough for the sale after resuming, so a sale that
    // ignored the pause would be over by now.
    tick(5);
    EXPECT_EQ(customer->getPosition(), at) << "a paused customer does not walk on";
    EXPECT_EQ(customer->getDirTimeline(customer->getDir())->getCurrentFrame(), frame)
        << "nor does its animation";
    EXPECT_TRUE(mascot->isSelling()) << "the paused mascot's sale waits";
    EXPECT_EQ(portions(), 9);
    manager->resume();
    tick(2);
    EXPECT_NE(customer->getPosition(), at) << "resumed, it walks on";
    EXPECT_EQ(portions(), 8) << "and the mascot finishes its sale";
}

TEST_F(CustomerSimulationTest, NoCustomerComesWhileTheMapIsMissing) {
    stock({{0, 501, 9, 100, 1, PLAIN_FLAVOR}});
    openFloor();
    tickMap = nullptr;  // the layout's tables have not arrived
    tick(40);
    EXPECT_EQ(customersMade, 0) << "no customer may be made without a floor to stand on";
    // The ticks without a map are not counted. Otherwise a customer could appear the moment the
    // map arrives, and not after a full interval.
    EXPECT_EQ(manager->getTickCount(), 0);
    tickMap = map.get();
    ASSERT_TRUE(awaitCustomers(1, 12)) << "once the map is there the first customer comes after the interval";
    EXPECT_EQ(lastArrival()->getActionType(), CharacterNode::STATE_WALK_TO_DOOR);
}

TEST_F(CustomerSimulationTest, TheSameSeedGivesTheSameCustomersSalesAndRequests) {
    // Customers 1 and 1010 have the same data, so the absence of 1010 from the trace below comes
    // from its number and not from its row.
    loadCustomers({{1, "1,1.0,0.8,0.5,1.0"},
                   {1010, "1,1.0,0.8,0.5,1.0"},
                   {2, "1,0.8,0.6,0.4,1.0"},
                   {1001, "2,1.0,0.8,0.5,1.0"}});
    SettingParamData::getInstance()->getDataFromID(SETTING_WANTED_FLAVOR_PERCENT)->INT_VALUE = 50;
    setPopularity(180);
    // Plays one whole day and returns everything visible about it as text. Whatever the day before
    // could leave behind has to be reset first: sales, stock, frame phase, clock and random
    // generator.
    const auto day = [&] {
        UserSalesData::getInstance()->setSales(0);
        stock({{0, 501, 20, 100, 1, PLAIN_FLAVOR}, {1, 502, 20, 150, 2, WANTED_FLAVOR}});
        // Whole seconds decide when a buyer moves on, so each day starts on the same clock and frame.
        while (framesRun() % 3 != 0)
            tickFrames(1);
        // Set after the frames above have run, since they move the clock on.
        engine::Clock::setMicros(qor::test::kVirtualStart);
        // Sets the whole 48-bit state of the generator just before the floor opens, so the draws
        // of the first day cannot shift those of the second.
        unsigned short state[3] = {0x1234, 0x5678, 0x9abc};
        seed48(state);
        openFloor();
        std::ostringstream trace;
        // A customer not seen before starts at 0, which is no state in a customer's life, so its
        // first state is always written. The addresses serve only for looking up and never reach
        // the trace, as they may differ between the two days.
        std::map<const CharacterNode*, int> states;
        // 60 frames a second for 180 seconds.
        for (int frame = 0; frame < 60 * 180; ++frame) {
            tickFrames(1);
            for (CharacterNode* c : arrivals) {
                if (states[c] == c->getActionType()) continue;
                states[c] = c->getActionType();
                trace << frame << ": " << c->getNpcId() << " wants " << c->getWantType() << " state "
                      << c->getActionType() << " at " << tile(c->getNowLocation()) << "\n";
            }
        }
        trace << "sales " << UserSalesData::getInstance()->getSales() << " left " << portions() << "\n";
        closeFloor();
        // Taken after the floor is closed, so the trace gets only what the save below sends.
        const std::size_t before = server->log().size();
        UserSalesData::getInstance()->update(UserSalesData::getInstance()->getSales());
        EXPECT_TRUE(settle());
        for (std::size_t i = before; i < server->log().size(); ++i)
            trace << "sent " << server->log()[i].api << " " << server->log()[i].update << "\n";
        return trace.str();
    };
    const std::string first = day();
    const std::string second = day();
    EXPECT_EQ(first.find(": 1010 "), std::string::npos) << "the excluded customer never comes";
    // The trace writes the frame, a colon and then the customer's number, so this pattern cannot
    // match a state or a position. It also shows that the day was not empty, as two empty days
    // would be equal too.
    EXPECT_NE(first.find(": 2 "), std::string::npos) << first;
    EXPECT_EQ(first, second) << "the same generator state should give the same day";
    // Makes sure that the save really went out, so the comparison above covered a request as well.
    EXPECT_NE(first.find("sent 2280"), std::string::npos);
}

}  // namespace

namespace {

// Moving, or waiting on one of its timers.
bool isActive(CharacterNode* c) {
    // A customer with no running action and none of these three timers has nothing left that could
    // move it to its next state, so it would stand on the floor for good.
    return c->getNumberOfRunningActions() > 0 || c->isScheduled("updateWaitToRegister") ||
           c->isScheduled("updateWaitForBuy") || c->isScheduled("updateWaitForEat");
}

TEST_F(CustomerSimulationTest, AnHourOfTheBusiestFloorLeavesNobodyBehind) {
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_NPC);  // the dev world's customers
    ASSERT_TRUE(settle());
    ASSERT_GT(NPCMasterData::getInstance()->getCusomerNum(), 0);
    SettingParamData::getInstance()->getDataFromID(SETTING_WANTED_FLAVOR_PERCENT)->INT_VALUE = 50;
    setPopularity(150);  // the shortest interval, and one or two ices a buyer
    stock({{0, 501, 60, 100, 1, PLAIN_FLAVOR},
           {1, 502, 60, 100, 1, WANTED_FLAVOR},
           {2, 503, 60, 100, 1, PLAIN_FLAVOR},
           {3, 504, 60, 100, 1, WANTED_FLAVOR}});
    const int stocked = portions();
    const int exp = UserData::getInstance()->getUserData()->EXP;
    // Kept arrivals would stay alive for the whole hour and count as leftovers in the comparison
    // at the end.
    keepArrivals = false;
    // The order matters: draining the pool lets go of released figures, which frees the sprite
    // frames they used, and only when those frames are gone do their textures become unused. What
    // is still alive after that is held by somebody.
    const auto settled = [] {
        engine::AutoreleasePool::drain();
        engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
        return engine::Ref::liveCount();
    };
    openFloor();  // once before, so that the engine's shared objects exist
    closeFloor();
    const std::size_t baseline = settled();

    openFloor();
    ASSERT_EQ(manager->calcCustomerRequestSecond(), 1) << "a customer every other second";
    // A special character stands on the floor for the hour too, so that its cleanup is part of the
    // count at the end.
    SpecialCharacterNode* brand = manager->requestSpecialCharacter(1001, 1, map.get(), home);
    ASSERT_NE(brand, nullptr);
    floor->addChild(brand);
    manager->setSpecialCharacter(brand);
    brand->setTilePos(Vec2(float(map->getWidth() + 1), 0));
    brand->changeDir(CharacterBaseNode::DIR_FRONT_LEFT);

    std::size_t mostOnFloor = 0;
    for (int minute = 1; minute <= 60; ++minute) {
        tick(60);
        // Looks at the floor once a minute, so a customer that is stuck is found at the next full
        // minute at the latest.
        const std::vector<CharacterNode*> present = customersOnFloor();
        mostOnFloor = std::max(mostOnFloor, present.size());
        for (CharacterNode* c : present)
            EXPECT_TRUE(isActive(c)) << "minute " << minute << ": a customer in state " << c->getActionType()
                                     << " at " << tile(c->getNowLocation()) << " stands still for good";
        // Somebody who is stuck would be reported again every minute, so the first bad minute ends
        // the run.
        if (HasFailure()) break;
    }
    const int sold = stocked - portions();
    // One every 2 seconds makes about 1800 in 3600 seconds; 1700 leaves some room. Most of them
    // are passers-by, since only 240 portions are in stock.
    EXPECT_GE(customersMade, 1700) << "the hour should have seen a customer every other second";
    EXPECT_LE(mostOnFloor, 40u) << "customers come and go; none may pile up on the floor";
    EXPECT_GT(sold, 100) << "the hour should have sold well";
    // This holds because each ice stocked here gives 1 experience. A portion taken but not booked,
    // or booked twice, would part the two numbers.
    EXPECT_EQ(UserData::getInstance()->getUserData()->EXP - exp, sold)
        << "each ice taken from stock was booked once";
    const int sales = UserSalesData::getInstance()->getSales();
    // Every ice costs 100 and pays at most 20 percent more, so 200 ices must bring between 20000
    // and 24000.
    EXPECT_GE(sales, sold * 100) << "every ice taken was paid for";
    EXPECT_LE(sales, sold * 120) << "at no more than the wanted flavour's bonus";

    closeFloor();
    // One more frame for the engine to let go of what closing the floor released, before the
    // count.
    tickFrames(1);
    EXPECT_EQ(settled(), baseline) << "no figure, timeline or bubble may outlive the floor:\n"
                                   << engine::Ref::liveObjects();
}

}  // namespace
