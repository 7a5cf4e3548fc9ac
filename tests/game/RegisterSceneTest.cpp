// Registration end to end against the fake server on loopback: the avatar, the two names typed and
// checked, the confirmation that saves them, the six item lists, and "Go" into the main scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "engine/scene/Scene.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "manager/LocalSaveData.h"
#include "scene/RegisterScene.h"
#include "tests/game/support/GameStateFixture.h"
#include "tests/game/support/SceneSwitchProbe.h"
#include "tests/game/support/StartupRoad.h"
#include "ui/ConnectingLayer.h"
#include "ui/ErrorPopup.h"

namespace {

using startuproad::type;

// Plays registration through the widgets a player touches, then compares the page, the done mask
// and the server's request log with what should have happened. OK on the avatar page leads to the
// names page, where two 3360 checks must pass before the confirmation page appears; OK there sends
// the 2020 save and then the six 3050 lists, in the order held here. Go is enabled once the save
// and the lists have set the whole done mask. Replies arrive while the game runs, so tests wait
// with runUntil or settle before they look at results.
const std::vector<std::string> ITEM_REQUESTS = {"3050:2", "3050:3", "3050:4", "3050:7", "3050:8", "3050:9"};

// Starts each test on the avatar page of a running registration scene, connected to the fake
// server.
class RegisterSceneTest : public gamestate::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        srand48(104);
        scene = RegisterScene::createScene();
        ASSERT_NE(scene, nullptr);
        // The registration layer is expected as the scene's second child; another order makes the
        // cast give null and stops the test in SetUp.
        layer = dynamic_cast<RegisterScene*>(scene->getChildren().at(1));
        ASSERT_NE(layer, nullptr);
        // The extra reference keeps layer usable for the test and for TearDown even when the scene
        // lets go of it.
        layer->retain();
        runScene(scene);
    }
    void TearDown() override {
        // layer is still null when SetUp stopped early. The reference is given back before the
        // base class takes the game down.
        if (layer) layer->release();
        ServerFixture::TearDown();
    }

    // Gives null when the node is not a ui::Widget, so a test that cannot be sure of the node
    // checks the result first.
    engine::ui::Widget* widget(const std::string& name) const {
        return dynamic_cast<engine::ui::Widget*>(find(name));
    }
    // Types both names and taps OK on the names page.
    void submitNames(const std::string& owner, const std::string& shop) {
        // Both boxes are filled before the tap because OK stays disabled while a name is blank.
        type(layer->getOwnerEditBox(), owner);
        type(layer->getShopEditBox(), shop);
        tap(find("Button_ok"));
    }
    // "api" or "api:where" for the requests after `from`, "2020:update" for the name save.
    std::vector<std::string> requests(std::size_t from = 0) const {
        // Callers pass the log's size taken before an action to see just what that action sent. A
        // save reads "2020:Hanako,Sweets,3", a name check "3360:Hanako" and an item list "3050:7".
        std::vector<std::string> out;
        const auto log = server->log();
        for (std::size_t i = from; i < log.size(); ++i) {
            const auto& entry = log[i];
            std::string text = std::to_string(entry.api);
            if (entry.api == 2020) text += ":" + entry.update;
            if (entry.api == 3050 || entry.api == 3360) text += ":" + entry.where;
            out.push_back(text);
        }
        return out;
    }
    // Looks at the layer's direct children, so a popup placed deeper or on another node would not
    // count.
    bool popupShown() const {
        for (engine::Node* child : layer->getChildren())
            if (dynamic_cast<ErrorPopup*>(child)) return true;
        return false;
    }
    // From the avatar page to the confirmation page with accepted names.
    void reachConfirmation(const std::string& owner, const std::string& shop) {
        // Must be called on the avatar page, since this first OK is the step to page 1. A failed
        // ASSERT ends the helper but not the test that called it.
        tap(find("Button_ok"));
        ASSERT_EQ(layer->getPage(), 1);
        submitNames(owner, shop);
        ASSERT_TRUE(runUntil([this] { return layer->getPage() == 2; })) << "both names should pass";
    }

    engine::Scene* scene = nullptr;
    // Retained from SetUp to TearDown; a test that builds another scene has to release the old
    // layer and retain the new one.
    RegisterScene* layer = nullptr;
};

TEST_F(RegisterSceneTest, TheWholeRoadEndsInTheMainScene) {
    EXPECT_EQ(layer->getPage(), 0);
    EXPECT_EQ(layer->getAvatar(), 1);
    tap(find("Sprite_ava3_on"));
    EXPECT_EQ(layer->getAvatar(), 3);
    EXPECT_TRUE(find("Sprite_ava3_on")->isVisible());
    EXPECT_FALSE(find("Sprite_ava1_on")->isVisible());
    EXPECT_TRUE(find("Sprite_ava1_off")->isVisible());

    reachConfirmation("Hanako", "Sweets");
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(find("Text_ownername"))->getString(), "Hanako");
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(find("Text_shopname"))->getString(), "Sweets");
    EXPECT_TRUE(find("Sprite_ava3")->isVisible()) << "each page shows the chosen avatar";
    EXPECT_FALSE(find("Sprite_ava1")->isVisible());

    tap(find("Button_ok"));
    EXPECT_EQ(layer->getPage(), 3);
    // Nothing is awaited between the tap and this check, so the name has to be in UserData without
    // waiting for the item lists.
    EXPECT_STREQ(UserData::getInstance()->getOwnerName(), "Hanako");
    ASSERT_NE(widget("Button_go"), nullptr);
    EXPECT_FALSE(widget("Button_go")->isEnabled()) << "Go waits for the save and the item lists";
    ASSERT_TRUE(runUntil([this] { return layer->getDoneMask() == RegisterScene::DONE_ALL; }));
    settle();
    EXPECT_TRUE(widget("Button_go")->isEnabled());
    EXPECT_FALSE(popupShown());

    // The 3 that ends the save is the avatar tapped above; tests that leave the choice alone send
    // 1.
    std::vector<std::string> expected = {"3360:Hanako", "3360:Sweets", "2020:Hanako,Sweets,3"};
    expected.insert(expected.end(), ITEM_REQUESTS.begin(), ITEM_REQUESTS.end());
    // Compares the whole log, so a repeated, additional or reordered request fails as well.
    EXPECT_EQ(requests(), expected);

    tap(find("Button_go"));
    EXPECT_TRUE(manager()->isRegistered());
    EXPECT_EQ(LocalSaveData::getInstance()->getIntegerData(LOCAL_KEY_TUTORIAL_VERSION), 2);
    EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{"MainScene"});
}

TEST_F(RegisterSceneTest, EveryPageIsBuiltByTheRegisteredReader) {
    EXPECT_EQ(engine::studio::ReaderRegistry::readerFor(RegisterScene::READER_NAME),
              RegisterLayerNodeReader::getInstance())
        << "the scene should register its reader before it loads the pages";
    for (int page = 0; page < RegisterScene::PAGE_COUNT; ++page) {
        // Jumps straight to the page, so no names, checks or replies are needed to reach the later
        // ones.
        layer->changeStatus(page);
        EXPECT_NE(dynamic_cast<RegisterLayerNode*>(find("Layer")), nullptr)
            << "page " << page << "'s root should be made by the reader:\n"
            << dumpScene();
    }
}

TEST_F(RegisterSceneTest, ARefusedOrFailedCheckEmptiesBothInputsAndTheNextOkChecksBothAgain) {
    struct Case {
        const char* name;
        std::string owner, shop;
        bool ownerCheckFails;
    };
    const Case cases[] = {
        {"owner NG", "ngword", "Sweets", false},
        {"owner passes, shop NG", "Hanako", "badword", false},
        {"owner check answered with an error", "Hanako", "Sweets", true},
    };
    // One tap serves all three cases, since each of them ends on the names page, where the next
    // one types again.
    tap(find("Button_ok"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ownerCheckFails) {
            devserver::Script failed;
            failed.errorId = 1;
            // Ties the error to the owner's name, so the shop's check in the same round is still
            // answered normally.
            failed.matchWhere = c.owner;
            server->script(3360, failed);
        }
        const std::size_t from = server->log().size();
        submitNames(c.owner, c.shop);
        // The page does not change when a check is refused, so the wait is for the two requests,
        // and settle then lets their replies take effect.
        ASSERT_TRUE(runUntil([this, from] { return server->log().size() >= from + 2; }));
        settle();
        // The shop's name is sent for checking even when the owner's has been refused, always
        // after it.
        EXPECT_EQ(requests(from), (std::vector<std::string>{"3360:" + c.owner, "3360:" + c.shop}));
        EXPECT_EQ(layer->getPage(), 1);
        EXPECT_EQ(layer->getOwnerEditBox()->getText(), "");
        EXPECT_EQ(layer->getShopEditBox()->getText(), "");
        EXPECT_FALSE(widget("Button_ok")->isEnabled());
    }
    // "Hanako" was answered with an error in the last case and passes now, so neither that answer
    // nor the earlier refusals may linger.
    submitNames("Hanako", "Sweets");
    ASSERT_TRUE(runUntil([this] { return layer->getPage() == 2; }))
        << "a clean retry checks both from the start";
    EXPECT_STREQ(layer->getOwnerName(), "Hanako");
    EXPECT_STREQ(layer->getShopName(), "Sweets");
}

TEST_F(RegisterSceneTest, ANameOverItsBytesIsCutToWholeCharactersBeforeItsCheck) {
    const std::string wide = "\xF0\xA0\xAE\xB7";  // one character of four bytes
    std::string eight;
    for (int i = 0; i < 8; ++i)
        eight += wide;
    // substr counts bytes: 7 * 4 = 28, which ends exactly between two characters.
    const std::string seven = eight.substr(0, 7 * wide.size());
    reachConfirmation(eight, "Sweets");
    EXPECT_EQ(layer->getOwnerEditBox()->getText(), seven) << "the box should show the name that was checked";
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(find("Text_ownername"))->getString(), seven);
    tap(find("Button_ok"));
    ASSERT_TRUE(runUntil([this] { return server->count(2020) == 1; }));
    const std::vector<std::string> sent = requests();
    // Two checks and the save make three; item lists may already have followed, so more are
    // allowed.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], "3360:" + seven)
        << "eight characters are 32 bytes; the check takes the seven that fit";
    std::string encoded;  // the save URL-encodes the names
    for (int i = 0; i < 7; ++i)
        encoded += "%F0%A0%AE%B7";
    EXPECT_EQ(sent[2], "2020:" + encoded + ",Sweets,1") << "the saved name must be the one checked";
}

TEST_F(RegisterSceneTest, NamesOfSpacesKeepOkDisabled) {
    tap(find("Button_ok"));
    type(layer->getOwnerEditBox(), "   ");
    type(layer->getShopEditBox(), "Sweets");
    EXPECT_FALSE(widget("Button_ok")->isEnabled());
    // Spaces around a letter are accepted; it is a name of nothing but spaces that counts as
    // blank.
    type(layer->getOwnerEditBox(), " a ");
    EXPECT_TRUE(widget("Button_ok")->isEnabled());
}

TEST_F(RegisterSceneTest, CancelGoesBackAPageAndTheConfirmationsCancelEmptiesTheNames) {
    tap(find("Button_ok"));
    tap(find("Button_return"));
    EXPECT_EQ(layer->getPage(), 0);
    // Works because the return above has brought the scene back to page 0, where this helper has
    // to start.
    reachConfirmation("Hanako", "Sweets");
    tap(find("Button_return"));
    EXPECT_EQ(layer->getPage(), 1);
    EXPECT_EQ(layer->getOwnerEditBox()->getText(), "");
    EXPECT_FALSE(widget("Button_ok")->isEnabled());
    EXPECT_EQ(server->count(2020), 0);
}

TEST_F(RegisterSceneTest, AFailedSaveOrAMissingItemListEndsInTheConnectionErrorPopup) {
    struct Case {
        const char* name;
        int api;
        std::optional<std::string> where;
        bool error;
    };
    // The first case answers the save with an error; the second answers one of the six lists
    // without an error but with no records, which must count as missing too.
    const Case cases[] = {
        {"name save fails", 2020, std::nullopt, true},
        {"flavour list without records", 3050, std::string("7"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        devserver::Script broken;
        broken.matchWhere = c.where;
        if (c.error)
            broken.errorId = 1;
        else
            broken.records = std::vector<std::map<std::string, std::string>>{};
        server->script(c.api, broken);
        reachConfirmation("Hanako", "Sweets");
        tap(find("Button_ok"));
        ASSERT_TRUE(runUntil([this] { return popupShown(); }))
            << "the popup should follow when nothing is pending";
        settle();
        // A failed save does not hold the lists back, so all six are requested in both cases.
        EXPECT_EQ(server->count(3050), 6) << "the item lists are asked for in either case";
        EXPECT_FALSE(widget("Button_go")->isEnabled());
        EXPECT_NE(layer->getDoneMask(), RegisterScene::DONE_ALL);
        EXPECT_FALSE(manager()->isRegistered());
        EXPECT_TRUE(sceneprobe::created().empty());
        if (c.api == 2020) {
            // The next case starts afresh.
            layer->release();
            // With the first case's requests still logged, the second would find 12 list requests
            // instead of 6.
            server->clearLog();
            resetGame();
            // The player id and the server address are set again after resetGame and before the
            // new scene is created, so that its requests reach the fake server.
            manager()->setRID(WORLD_PLAYER);
            GameConnect::setServerBase(loopback->baseUrl());
            scene = RegisterScene::createScene();
            layer = dynamic_cast<RegisterScene*>(scene->getChildren().at(1));
            // Replaces the reference released above, which TearDown will give back for this new
            // layer.
            layer->retain();
            runScene(scene);
        }
    }
}

// A save answered before the item lists go out closes its overlay, which takes every reply listener.
TEST_F(RegisterSceneTest, TheItemListsAreHeardAfterTheSavesOverlayClosedFirst) {
    reachConfirmation("Hanako", "Sweets");
    // The baseline for the wait below: the count must return to it, whatever number of overlays
    // was alive before the save.
    const int overlaysBefore = ConnectingLayer::getLiveCount();
    tap(find("Button_ok"));
    // Holds the frame step back until the save has come and gone.
    layer->unscheduleUpdate();
    // Bit 1 of the mask stands for the finished save. Both conditions are needed, as the reply may
    // be handled before the overlay is gone.
    ASSERT_TRUE(runUntil([this, overlaysBefore] {
        return (layer->getDoneMask() & 1) && ConnectingLayer::getLiveCount() == overlaysBefore;
    }));
    // The lists are sent from the layer's frame step, so none can have gone out while it is
    // unscheduled.
    EXPECT_EQ(server->count(3050), 0);
    // The lists go out from here on, after the overlay has closed; the mask can fill up only if
    // their replies still find a listener.
    layer->scheduleUpdate();
    ASSERT_TRUE(runUntil([this] { return layer->getDoneMask() == RegisterScene::DONE_ALL; }))
        << "mask " << layer->getDoneMask();
    settle();
    EXPECT_TRUE(widget("Button_go")->isEnabled());
    EXPECT_FALSE(popupShown());
}

}  // namespace
