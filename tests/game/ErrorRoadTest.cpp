// Replies and failures from the fake game server over loopback that end a session: maintenance, an app
// update and a lost connection, each in its popup and the popup's action on the next tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "network/ServerConnect.h"
#include "tests/game/support/GameStateFixture.h"
#include "ui/ConnectingLayer.h"
#include "ui/ErrorPopup.h"

namespace {

using gamestate::ServerFixture;

// The same constant feeds the fake server and the check on the popup's label, so the test passes
// only when the reply's text travels through to the screen unchanged.
constexpr const char* MAINTENANCE_TEXT = "ただいまメンテナンス中です";

// Each test gives the server its fault first, sends one request behind a wait overlay, then runs
// frames until popup() finds an ErrorPopup on the main layer. title() and message() search inside
// that popup, so they are read only after this wait has succeeded and before the tap that leaves
// the scene.
class ErrorRoadTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // Seeds after the base fixture's set-up, so numbers drawn from the drand48 family from
        // here on repeat from run to run.
        srand48(1103);
        layer = runWithMainLayer();
    }

    // Sends one request behind a wait overlay whose callback runs `then` with the reply.
    void sendBehindOverlay(int api, std::function<void(ReceiveData*)> then = nullptr) {
        GameConnect::getInstance()->requestMasterSelect(api);
        ConnectingLayer* overlay = ConnectingLayer::create();
        // `then` is captured by value because the callback runs long after this call has returned.
        overlay->setCallback([this, then](ReceiveData* reply) {
            // The error id is noted before `then` runs, so an empty list proves that the overlay's
            // callback was never reached.
            replies.push_back(reply->getErrorId());
            if (then) then(reply);
        });
        layer->addChild(overlay);
    }

    // Looks at the layer's direct children only and gives null when none is an ErrorPopup; the
    // tests' wait loops poll for exactly this change from null.
    ErrorPopup* popup() const {
        for (engine::Node* child : layer->getChildren()) {
            if (auto* found = dynamic_cast<ErrorPopup*>(child)) return found;
        }
        return nullptr;
    }
    std::string title() const {
        // A missing node or one of another type fails the cast and gives an empty string, so the
        // comparison fails instead of the test reading through null.
        auto* image = dynamic_cast<engine::ui::ImageView*>(qor::test::findNode(popup(), "Image_title"));
        return image ? image->getTextureFile() : "";
    }
    std::string message() const {
        auto* text = dynamic_cast<engine::ui::Text*>(qor::test::findNode(popup(), "Text_message"));
        return text ? text->getString() : "";
    }
    // Aims at a fixed point of the screen instead of a button, because the popup has to act on a
    // tap wherever it lands.
    void tapAnywhere() { tap(engine::Vec2(40, 1000)); }

    engine::Layer* layer = nullptr;
    std::vector<int> replies;
};

TEST_F(ErrorRoadTest, MaintenanceReplyShowsItsTextAndTheTapReturnsToTheTitle) {
    // Has to precede the request, since the reply to that request is what must carry the
    // maintenance state.
    server->setMaintenance(std::string(MAINTENANCE_TEXT));
    sendBehindOverlay(API_MASTER_SETTING_PARAM);
    ASSERT_TRUE(runUntil([&] { return popup() != nullptr; })) << dumpScene();
    EXPECT_TRUE(manager()->isMaintain());
    EXPECT_EQ(title(), "00_common_2/00_common_2_0003.png");
    EXPECT_EQ(message(), MAINTENANCE_TEXT) << "the maintenance popup shows the server's own text";
    EXPECT_TRUE(sceneprobe::created().empty()) << "nothing happens before the tap";

    tapAnywhere();
    tickFrames(1);
    EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{"TitleScene"});
    EXPECT_NE(find("TitleScene"), nullptr) << dumpScene();
    EXPECT_FALSE(manager()->isMaintain()) << "the title return clears the maintenance flag";
}

TEST_F(ErrorRoadTest, AppUpdateReplyEndsInTheStorePage) {
    server->setAppUpdate(true);
    // The title turns the update flag into the update popup when the probe's reply arrives.
    sendBehindOverlay(API_MASTER_SETTING_PARAM, [this](ReceiveData*) {
        if (manager()->needUpdateApp()) manager()->showAppUpdate();
    });
    ASSERT_TRUE(runUntil([&] { return popup() != nullptr; })) << dumpScene();
    EXPECT_TRUE(manager()->needUpdateApp());
    EXPECT_FALSE(manager()->isMaintain());
    EXPECT_EQ(title(), "00_common_2/00_common_2_0002.png");
    EXPECT_EQ(message(), LocalizationUtil::getInstance()->getStringForKey("UpdateAppMessage"));

    tapAnywhere();
    // An ASSERT, because the next check indexes the first entry and must not run on an empty list.
    ASSERT_EQ(application->getOpenedUrls().size(), 1u) << "the tap opens the app's store page";
    EXPECT_NE(
        application->getOpenedUrls()[0].find("/store/apps/details?id=jp.co.brelmoor.tuv.tovalinoparlor"),
        std::string::npos)
        << application->getOpenedUrls()[0];
    EXPECT_TRUE(director()->isEnded()) << "and ends the application";
    EXPECT_EQ(GameConnect::getInstance()->getServerConnect(), nullptr) << "with the connection purged";
    // Unlike the other two roads, this one creates no title scene.
    EXPECT_TRUE(sceneprobe::created().empty());
}

TEST_F(ErrorRoadTest, LostConnectionShowsTheErrorAndTheTapReturnsToTheTitle) {
    // Six failures use up the first try and its five resends. With five, the last resend would get
    // through and no error popup would appear.
    server->failTransfers(API_MASTER_SETTING_PARAM, 6);
    sendBehindOverlay(API_MASTER_SETTING_PARAM);
    ASSERT_TRUE(runUntil([&] { return popup() != nullptr; })) << dumpScene();
    // Gives a resend beyond the sixth transfer time to happen, so the exact count below would
    // catch it.
    settle();
    EXPECT_EQ(server->count(API_MASTER_SETTING_PARAM), 6) << "the first try and five resends";
    EXPECT_TRUE(replies.empty()) << "no reply is delivered for the lost request";
    EXPECT_EQ(title(), "00_common_2/00_common_2_0001.png");
    EXPECT_EQ(message(), LocalizationUtil::getInstance()->getStringForKey("ConnectErrorMessage"));
    EXPECT_EQ(ConnectingLayer::getLiveCount(), 1) << "the wait overlay stays under the popup";

    tapAnywhere();
    tickFrames(1);
    EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{"TitleScene"});
    EXPECT_EQ(ConnectingLayer::getLiveCount(), 0) << "the overlay went with the old scene";
    EXPECT_TRUE(GameConnect::getInstance()->isConnectFinished()) << "the title starts on a fresh connection";
    // Zero listeners show that nothing from the old scene is still waiting for a reply to
    // complete.
    EXPECT_EQ(director()->getEventDispatcher()->listenerCount(EVENT_PHP_COMPLETED), 0u);
}

}  // namespace
