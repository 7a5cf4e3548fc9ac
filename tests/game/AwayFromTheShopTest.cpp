// A returning player of the dev world on the real road over loopback leaves the app for an hour of
// virtual time and comes back: what the device was asked to announce, what the shop sold meanwhile, and
// that the fake server's world got those sales once, as the away report told them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "data/UserData.h"
#include "data/UserIceData.h"
#include "data/UserSalesData.h"
#include "engine/base/Clock.h"
#include "engine/ui/Text.h"
#include "home/BulletinView.h"
#include "home/HomeLayer.h"
#include "home/NewArrivalsPopup.h"
#include "home/OfflineSalesReport.h"
#include "platform/DesktopJavaBridge.h"
#include "platform/Services.h"
#include "scene/MainScene.h"
#include "tests/game/support/StartupRoadFixture.h"

namespace {

// In seconds. The clock below is advanced in microseconds, hence the factor there. An hour is
// 3,600,000,000 of them, more than a 32-bit int holds, so the factor is a long long.
constexpr long HOUR = 60 * 60;

// Adds ways to look at the home to the start-up fixture: which popup is up, which number it shows,
// and which notifications the device still has pending.
class AwayFromTheShopTest : public startuproad::RoadFixture {
protected:
    // Looks only at the direct children of the home and returns the first of that type, or null,
    // so it can also be polled inside until.
    template <class Popup>
    Popup* popupOn(HomeLayer* home) const {
        for (engine::Node* child : home->getChildren())
            if (auto* popup = dynamic_cast<Popup*>(child)) return popup;
        return nullptr;
    }
    // A missing text gives -1, which none of the expected amounts can be. A text that does not
    // begin with a number makes stoi throw.
    static int number(engine::Node* root, const std::string& name) {
        auto* text = dynamic_cast<engine::ui::Text*>(qor::test::findNode(root, name));
        return text ? std::stoi(text->getString()) : -1;
    }
    static const std::map<int, platform::DesktopJavaBridge::Notification>& notifications() {
        return platform::services().desktopJava()->pendingNotifications();
    }
};

TEST_F(AwayFromTheShopTest, AnHourInTheBackgroundSellsTheShowcaseOnceAndReportsWhatTheServerGot) {
    HomeLayer* home = nullptr;
    // The helper asserts inside itself, and a fatal failure there only leaves the helper. This
    // wrapper ends the test too, before home is used.
    ASSERT_NO_FATAL_FAILURE(startOnTheHub(home));

    // Arrival: the login's away report (the world's login row), then the new arrivals and the news.
    ASSERT_TRUE(until([&] { return popupOn<OfflineSalesReport>(home) != nullptr; })) << dumpScene();
    OfflineSalesReport* login = popupOn<OfflineSalesReport>(home);
    EXPECT_EQ(number(login, "Text_sale"), 240);
    EXPECT_EQ(number(login, "Text_exp"), 20);
    tap(qor::test::findNode(login, "Button_ok"));
    frames(1);
    NewArrivalsPopup* arrivals = popupOn<NewArrivalsPopup>(home);
    ASSERT_NE(arrivals, nullptr) << "the new arrivals follow the report";
    tap(qor::test::findNode(arrivals, "Button_back"));
    frames(1);
    BulletinView* news = popupOn<BulletinView>(home);
    ASSERT_NE(news, nullptr) << "then the news";
    tap(qor::test::findNode(news, "Button_back"));
    ASSERT_TRUE(until([&] { return home->getAvatarNode() != nullptr; })) << "the floor is set up";
    // Lets the shop run for a while with its floor set up. Sales made here may still be waiting to
    // be sent, which is why pending is read below.
    frames(5 * 60);
    ASSERT_TRUE(settleReplies());

    // The values from before the absence. They are read after the replies have settled, so the
    // differences below belong to the hour away.
    const int stocked = UserIceData::getInstance()->getTotalIceNumber();
    ASSERT_GT(stocked, 0) << "the world's showcase has ices left to sell";
    const int pending = UserSalesData::getInstance()->getSales();
    const std::int64_t gold = worldStatus("GOLD");
    const int exp = UserData::getInstance()->getUserData()->EXP;
    // From here on the log holds only the requests made from the departure onwards, and the count
    // of 1 below rests on that.
    server->clearLog();

    delegate->applicationDidEnterBackground();
    EXPECT_EQ(notifications().count(HomeLayer::NOTIFY_SOLD_OUT), 1u) << "the sell-out is announced";
    EXPECT_EQ(notifications().count(2), 1u)
        << "and the chocolate batch of tank 2, the only one in the making";
    // Together with the two counts above, this rules out any notification besides the sell-out and
    // the batch.
    EXPECT_EQ(notifications().size(), 2u);
    engine::Clock::advance(HOUR * 1000000LL);
    delegate->applicationWillEnterForeground();
    EXPECT_TRUE(notifications().empty()) << "coming back cancels what was announced";

    OfflineSalesReport* report = popupOn<OfflineSalesReport>(home);
    ASSERT_NE(report, nullptr) << "an hour's sales are reported: " << dumpScene();
    const int sold = number(report, "Text_sale");
    EXPECT_GT(sold, 0);
    // The experience on the report must be exactly what the local player data gained since the
    // departure.
    EXPECT_EQ(number(report, "Text_exp"), UserData::getInstance()->getUserData()->EXP - exp);
    EXPECT_EQ(UserIceData::getInstance()->getTotalIceNumber(), 0) << "an hour sells the whole showcase";
    ASSERT_TRUE(settleReplies());
    // A second round of frames and replies gives a repeated sales report time to show up. Without
    // it, the count of one could be taken too early.
    frames(60);
    ASSERT_TRUE(settleReplies());
    EXPECT_EQ(server->count(API_UPDATE_SALES), 1) << "the sales are reported once";
    // One request carries both the sales still unsent at departure and those made while away. With
    // 30 pending and 500 sold it would read "530".
    EXPECT_EQ(server->last(API_UPDATE_SALES)->updateFields.at(0), std::to_string(pending + sold));
    EXPECT_EQ(worldStatus("GOLD"), gold + pending + sold) << "the world got the away sales once";
    EXPECT_EQ(worldStatus("EXP"), UserData::getInstance()->getUserData()->EXP);
    // The unsent sales must be back at zero once the server has them, or the next report would
    // send them again.
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), 0);
    EXPECT_EQ(UserData::getInstance()->getUserData()->GOLD, worldStatus("GOLD"));
}

}  // namespace
