// The main road's first sale, end to end over loopback: a returning player starts the game and lands on
// the hub, customers buy from the showcase on the virtual clock, each sale's coin and star fly to the
// header, and the status saves of a sub-screen carry the pending sales to the fake server, whose world
// then holds every sale exactly once, even when the sales update fails once and is sent again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "data/UserSalesData.h"
#include "engine/ui/Text.h"
#include "home/HomeLayer.h"
#include "home/OtherLayer.h"
#include "network/ServerAPI.h"
#include "scene/MainScene.h"
#include "tests/game/support/ArrivalPopups.h"
#include "tests/game/support/StartupRoadFixture.h"

namespace {

using qor::test::findNode;

constexpr double SALE_WAIT_SECONDS = 240;

class FirstSaleRoadTest : public startuproad::RoadFixture {
protected:
    // Notes every sale flying to the header once, with the gold and the experience it shows.
    void watchSales() {
        std::set<engine::Node*> flying;
        for (engine::Node* child : headerPanel->getChildren()) {
            if (child->getName() != "sold_ice_animation") continue;
            flying.insert(child);
            if (inFlight.count(child)) continue;
            ++sales;
            gold += std::atoi(textOf(child, "Text_gold").c_str());
            exp += std::atoi(textOf(child, "Text_exp").c_str());
        }
        inFlight = flying;
    }
    static std::string textOf(engine::Node* node, const char* name) {
        auto* text = dynamic_cast<engine::ui::Text*>(findNode(node, name));
        return text ? text->getString() : "";
    }

    // Virtual frames until `count` sales in all have been made and have landed in the header.
    bool playSales(int count) {
        const engine::Micros limit = frameTime() + engine::Micros(SALE_WAIT_SECONDS * 1e6);
        while (sales < count || !inFlight.empty()) {
            if (frameTime() >= limit) return false;
            frames(1);
            watchSales();
        }
        return true;
    }
    // Real-time frames until every request is answered, noting the sales made meanwhile.
    bool settled() {
        return until([this] {
            watchSales();
            return GameConnect::getInstance()->isConnectFinished();
        });
    }

    std::vector<devserver::LogEntry> salesUpdates() const { return server->requests(API_UPDATE_SALES); }

    engine::Node* headerPanel = nullptr;
    std::set<engine::Node*> inFlight;
    int sales = 0;
    long long gold = 0;
    long long exp = 0;
};

TEST_F(FirstSaleRoadTest, EverySaleOnTheFloorReachesTheWorldOnceThoughTheSalesUpdateFailsOnce) {
    HomeLayer* home = nullptr;
    ASSERT_NO_FATAL_FAILURE(startOnTheHub(home));
    ASSERT_TRUE(until([&] {
        return home->getAvatarNode() && GameConnect::getInstance()->isConnectFinished();
    })) << "the hub's floor is set up";
    arrivalpopups::close(home);
    headerPanel = findNode(home->getRoot(), "Panel_header");
    ASSERT_NE(headerPanel, nullptr);
    _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
    const std::int64_t startGold = worldStatus("GOLD");
    const std::int64_t startExp = worldStatus("EXP");
    ASSERT_EQ(status->GOLD, startGold) << "the game starts from the world's status";
    ASSERT_EQ(UserSalesData::getInstance()->getSales(), 0);

    ASSERT_TRUE(playSales(2)) << "customers buy two ices within four minutes";
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), gold) << "every sale waits for the next save";
    EXPECT_EQ(status->EXP, startExp + exp) << "and its experience counts at once";
    EXPECT_EQ(worldStatus("GOLD"), startGold) << "nothing is sent for a sale on its own";

    // Opening a sub-screen saves; the sales update's first transfer fails and is sent again.
    server->failTransfers(API_UPDATE_SALES, 1);
    tap(findNode(home->getRoot(), "Button_other"));
    ASSERT_TRUE(until([&] { return !salesUpdates().empty(); })) << "the opening save carries the sales";
    ASSERT_TRUE(settled());
    std::vector<devserver::LogEntry> updates = salesUpdates();
    ASSERT_EQ(updates.size(), 2u) << "the failed update and its resend";
    EXPECT_EQ(updates[0].outcome, devserver::LogEntry::Outcome::Failed);
    EXPECT_EQ(updates[1].update, updates[0].update) << "the resend is the same update";
    const long long saved = std::atoll(updates[1].update.c_str());
    EXPECT_GT(saved, 0);
    EXPECT_EQ(worldStatus("GOLD"), startGold + saved) << "the world took the update once";
    EXPECT_EQ(status->GOLD, worldStatus("GOLD")) << "the game's gold and the world's agree";
    EXPECT_EQ(saved + UserSalesData::getInstance()->getSales(), gold)
        << "what the save did not carry still waits: no sale is lost";
    EXPECT_EQ(worldStatus("EXP"), status->EXP);

    // More sales while the screen is open, then its closing save.
    ASSERT_TRUE(playSales(sales + 1));
    OtherLayer* other = nullptr;
    for (engine::Node* child : home->getChildren())
        if (auto* layer = dynamic_cast<OtherLayer*>(child)) other = layer;
    ASSERT_NE(other, nullptr) << dumpScene();
    tap(findNode(other, "Button_home"));
    ASSERT_TRUE(until([&] { return salesUpdates().size() == 3; })) << "the closing save carries the rest";
    ASSERT_TRUE(settled());
    EXPECT_EQ(salesUpdates().size(), 3u);
    EXPECT_EQ(worldStatus("GOLD") + UserSalesData::getInstance()->getSales(), startGold + gold)
        << "each of the " << sales << " sales reached the world once";
    EXPECT_EQ(status->GOLD, worldStatus("GOLD"));
    EXPECT_EQ(worldStatus("EXP"), startExp + exp) << "with the experience of each";
    EXPECT_EQ(status->EXP, worldStatus("EXP"));
}

}  // namespace
