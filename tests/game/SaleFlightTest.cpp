// A sale on the home's floor on the virtual clock: the value and the experience booked at once, the coin
// and the star flying to the header, which shows the new gold and experience as each arrives, and the
// sale counted for the challenges when the star lands; nothing for a slot with nothing left, and one
// booking at the full price when the buyer leaves the floor during the sale.
#include <gtest/gtest.h>

#include <string>

#include "data/UserMissionCountData.h"
#include "data/UserSalesData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/Text.h"
#include "manager/SoundManager.h"
#include "tests/game/support/ShopFloorFixture.h"
#include "ui/HeaderLayer.h"

namespace {

using namespace shopfloor;
using qor::test::findNode;

// Follows a sale from its booking to the landing of its coin and star. The home's setSellAnimation
// takes the portion and books value and experience at once, then a flight node in the header panel
// brings the gold and later the mission count. The tests start a sale directly or through the
// mascot, advance the virtual clock with playUntil or tick, and read the header, the tables and
// the sound log along the way. Stock and settings must be in place before the floor opens.
constexpr int GOLD = 1000;
constexpr int PRICE = 200;
constexpr int EXP = 10;
constexpr const char* SALE_NODE = "sold_ice_animation";

class SaleFlightTest : public ShopFloorFixture {
protected:
    void SetUp() override {
        ShopFloorFixture::SetUp();
        srand48(3118);
        setSetting(SETTING_WANTED_FLAVOR_BONUS, 20);
        // With the chance at 0, a customer gets a wanted flavour only through wantingCustomer,
        // which raises it for a moment.
        setSetting(SETTING_WANTED_FLAVOR_PERCENT, 0);
        UserData::getInstance()->getUserData()->GOLD = GOLD;
        UserSalesData::getInstance()->setSales(0);
        // The sale is counted in a record of this category, so one has to exist for soldCount to
        // have something to read.
        _USER_MISSION_COUNT_DATA_PARAM* sold = UserMissionCountData::createParam();
        sold->COUNT_CATEGORY = MISSION_COUNT_ICE_SELL;
        UserMissionCountData::getInstance()->push(sold);
        // Slot 0 holds 9 portions of the wanted flavour. Slot 1 has a record but 0 portions, and
        // other slots have no record, which gives the second test both of its cases.
        stock({{0, 502, 9, PRICE, EXP, WANTED_FLAVOR}, {1, 501, 0, PRICE, EXP, PLAIN_FLAVOR}});
        openFloor();
        // Stops the floor from bringing in customers of its own, so the buyers are those the tests
        // create.
        floor->unschedule("customer tick");
        headerPanel = findNode(home, "Panel_header");
        ASSERT_NE(headerPanel, nullptr);
        home->setShowHeader();
    }

    static int soldCount() {
        return UserMissionCountData::getInstance()->getCountFromCategory(MISSION_COUNT_ICE_SELL, 0);
    }
    static int moneySounds() {
        int played = 0;
        // The space at the end closes the file name, so a longer name with the same beginning does
        // not count as the money sound.
        const std::string call = std::string("playEffect ") + qorSESoundFile[SE_MONEY].file + " ";
        for (const std::string& c : engine::AudioEngine::getInstance()->calls())
            played += c.rfind(call, 0) == 0;
        return played;
    }
    std::string headerGold() const {
        auto* text = dynamic_cast<engine::ui::Text*>(findNode(home->getHeaderLayer(), "Text_gold"));
        // A missing text gives a readable placeholder, so a comparison fails with a message
        // instead of following a null pointer.
        return text ? text->getString() : "(no gold text)";
    }
    // Null means that no flight is under way, either because none has started or because it has
    // landed and its node is gone.
    engine::Node* flight() const { return findNode(headerPanel, SALE_NODE); }
    CharacterNode* wantingCustomer() {
        // The chance is 100 just for this request, so the customer surely wants a flavour. Setting
        // it back to 0 afterwards does not change a customer already made.
        SettingParamData::getInstance()->getDataFromID(SETTING_WANTED_FLAVOR_PERCENT)->INT_VALUE = 100;
        CharacterNode* customer = manager->requestCostomer(CharacterManager::MODE_CUSTOMER, map.get(), home);
        SettingParamData::getInstance()->getDataFromID(SETTING_WANTED_FLAVOR_PERCENT)->INT_VALUE = 0;
        // An EXPECT is used because ASSERT macros need a function that returns void. The null
        // check on the next line covers the failure.
        EXPECT_NE(customer, nullptr);
        if (customer) floor->addChild(customer);
        return customer;
    }
    // The frame time is in microseconds, and the result is in seconds of the virtual clock.
    double now() const { return double(frameTime()) / 1e6; }

    engine::Node* headerPanel = nullptr;
};

TEST_F(SaleFlightTest, ASaleFliesItsCoinAndStarToTheHeaderWhichCountsItWhenTheStarLands) {
    CharacterNode* buyer = wantingCustomer();
    // The multiplier is a percentage: 100 plus the bonus of 20. At a price of 200 the sale is
    // worth 200 × 120 / 100 = 240.
    ASSERT_EQ(buyer->getMulSpecificType(0), 120);
    home->setBuyCharacterNode(buyer);
    const int exp = UserData::getInstance()->getUserData()->EXP;
    // Empties the sound log, so that moneySounds counts from this sale on.
    engine::AudioEngine::getInstance()->clearCalls();

    home->setSellAnimation(AvatarNode::createSoldIceNode(*UserIceData::getInstance()->getDataFromSlot(0)),
                           engine::Vec2(320, 500), 0);
    const double start = now();
    EXPECT_EQ(portions(), 8) << "one portion is taken";
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), 240) << "booked at once, with the buyer's bonus";
    EXPECT_EQ(UserData::getInstance()->getUserData()->EXP, exp + EXP) << "the experience counts at once";
    engine::Node* node = flight();
    ASSERT_NE(node, nullptr) << "the flight runs above the floor, in the header panel";
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(findNode(node, "Text_gold"))->getString(), "240");
    EXPECT_EQ(headerGold(), std::to_string(GOLD)) << "the header waits for the coin";

    ASSERT_TRUE(playUntil(3, [&] { return headerGold() == std::to_string(GOLD + 240); }));
    // Of the 1.9 s, 1.5 s are flight and the rest goes to the two fades. The tolerance leaves room
    // for the clock moving in whole frames.
    EXPECT_NEAR(now() - start, 1.9, 0.05) << "the coin lands after fading in, flying 1.5 s and fading out";
    EXPECT_EQ(moneySounds(), 1) << "with the money sound";
    EXPECT_EQ(soldCount(), 0) << "the star is still on its way";
    ASSERT_TRUE(playUntil(3, [&] { return soldCount() > 0; }));
    EXPECT_NEAR(now() - start, 2.4, 0.05) << "the star starts 0.5 s later";
    EXPECT_EQ(flight(), nullptr) << "and its node goes when it lands";
    // Runs on after the landing to catch a second count or booking that comes late.
    tick(3);
    EXPECT_EQ(soldCount(), 1);
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), 240) << "booked once";
}

TEST_F(SaleFlightTest, ASlotWithNothingLeftOrNoRecordNeitherFliesNorBooks) {
    const int exp = UserData::getInstance()->getUserData()->EXP;
    for (int slot : {1, 7}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const _USER_ICE_DATA_PARAM* shown = UserIceData::getInstance()->getDataFromSlot(0);
        // The node is made from slot 0's record, since slot 7 has none to draw from. What decides
        // the outcome is the slot passed as the last argument.
        home->setSellAnimation(AvatarNode::createSoldIceNode(*shown), engine::Vec2(320, 500), slot);
        EXPECT_EQ(flight(), nullptr);
        EXPECT_EQ(UserSalesData::getInstance()->getSales(), 0);
        EXPECT_EQ(UserData::getInstance()->getUserData()->EXP, exp);
    }
    EXPECT_EQ(UserIceData::getInstance()->getDataFromSlot(1)->NUM, 0) << "an empty slot stays at 0";
    EXPECT_EQ(portions(), 9);
    // The count would rise only when a star lands, so it means something only after enough time
    // for a flight has passed.
    tick(3);
    EXPECT_EQ(soldCount(), 0);
}

TEST_F(SaleFlightTest, ABuyerWhoLeavesTheFloorDuringTheSaleIsBookedOnceAtTheFullPrice) {
    CharacterNode* buyer = wantingCustomer();
    home->setBuyCharacterNode(buyer);
    manager->avatarSellIce(0);
    ASSERT_TRUE(mascot->isSelling());
    // The buyer goes while the mascot is still selling, before the value is booked. The test does
    // not touch the buyer pointer after this.
    manager->removeAllCustomer();  // as on going to the background
    tickFrames(1);
    ASSERT_TRUE(playUntil(5, [&] { return flight() != nullptr; })) << "the mascot finishes the sale";
    // The price is 200 and not 240, because the bonus belongs to the buyer who is gone.
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), PRICE) << "without its buyer the sale goes at 100 %";
    CharacterNode* next = wantingCustomer();
    home->setBuyCharacterNode(next);
    manager->removeAllCustomer();  // again while the coin and the star fly
    tickFrames(1);
    // The home must let go of the removed customer, or it would keep a pointer to a node that has
    // left the floor.
    EXPECT_EQ(home->getBuyCharacterNode(), nullptr);
    ASSERT_TRUE(playUntil(3, [&] { return flight() == nullptr; })) << "the flight lands all the same";
    EXPECT_EQ(headerGold(), std::to_string(GOLD + PRICE));
    EXPECT_EQ(soldCount(), 1);
    // The second customer bought nothing, so the total stays at one sale and one portion is
    // missing from the 9.
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), PRICE);
    EXPECT_EQ(portions(), 8);
}

}  // namespace
