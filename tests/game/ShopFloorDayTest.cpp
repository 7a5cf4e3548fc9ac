// A returning player of the dev world on the real start-up road over loopback, with the tutorial done:
// the main scene shows the shop floor of the player's layout, and customers come in and buy from the
// player's showcase.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/UserData.h"
#include "data/UserIceData.h"
#include "data/UserSalesData.h"
#include "home/AvatarNode.h"
#include "home/CharacterNode.h"
#include "home/HomeLayer.h"
#include "home/MapData.h"
#include "scene/MainScene.h"
#include "tests/game/support/StartupRoadFixture.h"

namespace {

using startuproad::LAYOUT;

class ShopFloorDayTest : public startuproad::RoadFixture {
protected:
    // The floor holds map pieces and the mascot as well, so customers are picked out by their
    // class.
    std::vector<CharacterNode*> customersOn(const engine::Node* floor) const {
        std::vector<CharacterNode*> found;
        for (engine::Node* child : floor->getChildren())
            if (auto* customer = dynamic_cast<CharacterNode*>(child)) found.push_back(customer);
        return found;
    }
};

TEST_F(ShopFloorDayTest, AReturningPlayersCustomersComeInAndBuyFromTheShowcase) {
    HomeLayer* home = nullptr;
    ASSERT_NO_FATAL_FAILURE(startOnTheHub(home));
    // The floor is filled only once the reply is in, so the map and the customers must not be
    // looked at before the mascot is there.
    ASSERT_TRUE(until([&] { return home->getAvatarNode() != nullptr; }))
        << "the shop's rectangles reply sets up the floor with its mascot";
    EXPECT_EQ(UserData::getInstance()->getShopData()->LAYOUT_ID, LAYOUT);
    ASSERT_NE(home->getMap(), nullptr);
    EXPECT_GT(home->getMap()->getEatPointNumber(), 0) << "the world's layout has chairs";

    // These three are the state before any sale; the checks at the end compare with them, so the
    // test does not depend on the world's exact figures.
    const int stocked = UserIceData::getInstance()->getTotalIceNumber();
    ASSERT_GT(stocked, 0) << "the world's player has ices in the showcase";
    const int exp = UserData::getInstance()->getUserData()->EXP;
    const int sales = UserSalesData::getInstance()->getSales();
    std::size_t mostOnTheFloor = 0;
    // 120 seconds in microseconds, measured on the frame clock and not on the wall clock.
    const engine::Micros limit = frameTime() + engine::Micros(120 * 1000000LL);
    // Looks after every single frame and stops at the first change in stock. Running on to a fixed
    // time would let more customers buy, and the count would no longer be exactly one less.
    while (UserIceData::getInstance()->getTotalIceNumber() == stocked && frameTime() < limit) {
        frames(1);
        // Keeps the highest number seen, because customers may already have left when the loop
        // ends.
        mostOnTheFloor = std::max(mostOnTheFloor, customersOn(home->getFloor()).size());
    }
    EXPECT_GT(mostOnTheFloor, 0u) << "customers come onto the floor";
    EXPECT_EQ(UserIceData::getInstance()->getTotalIceNumber(), stocked - 1)
        << "within two minutes one ice is sold from the showcase";
    EXPECT_GT(UserSalesData::getInstance()->getSales(), sales) << "its price waits for the next status save";
    EXPECT_GT(UserData::getInstance()->getUserData()->EXP, exp) << "its experience counts at once";
}

}  // namespace
