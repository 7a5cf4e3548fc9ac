// The header bar on its layout: figures after a status change (gold with unsaved sales), the
// experience bar between levels and at the top, the centres the home flies to, and the ticket button
// bound by name through the custom root's reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/LevelUPEXPMasterData.h"
#include "data/UserData.h"
#include "data/UserSalesData.h"
#include "engine/scene/Scene.h"
#include "engine/studio/NodeReader.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"
#include "ui/HeaderLayer.h"
#include "ui/WidgetUtil.h"

namespace {

// A null node also ends up in the marker text, because dynamic_cast of a null pointer gives null.
// A missing or wrong widget therefore fails the comparison instead of crashing the test.
std::string textOf(engine::Node* node) {
    auto* text = dynamic_cast<engine::ui::Text*>(node);
    return text ? text->getString() : "<not a text>";
}

// The user data, sales, level table and file search paths are singletons shared by the whole test
// program. SetUp() starts them from a known state, and TearDown() clears them and puts the search
// paths back so that nothing leaks into other tests.
class HeaderLayerTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(2113);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // Saved before the next line replaces them, for TearDown() to restore.
        savedPaths = files->getSearchPaths();
        files->setSearchPaths({qor::test::sourceDir() + "/assets/game"});
        UserData::purge();
        UserSalesData::purge();
        LevelUPEXPMasterData::purge();
        // Pairs of a level and the total experience at which it begins. Level 3 is the last row,
        // so it has no next level to measure towards.
        for (const auto& [level, exp] : std::vector<std::pair<int, int>>{{1, 0}, {2, 100}, {3, 300}}) {
            _LEVELUP_EXP_MASTER_DATA_PARAM* row = LevelUPEXPMasterData::createParam();
            row->LEVEL = level;
            row->EXP = exp;
            LevelUPEXPMasterData::getInstance()->push(row);
        }
        _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
        // At level 2 the bar runs from 100 to 300, which puts 150 a quarter of the way along.
        status->LEVEL = 2;
        status->EXP = 150;
        status->GOLD = 1000;
        status->COIN = 35;
        UserData::getInstance()->setShopName("Pelvoro Parlour");
    }
    void TearDown() override {
        UserData::purge();
        UserSalesData::purge();
        LevelUPEXPMasterData::purge();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        EngineFixture::TearDown();
    }

    // Returns null after a failed creation, because a function with a result cannot use ASSERT.
    // Tests that use the pointer assert on it themselves.
    HeaderLayer* runHeader() {
        engine::Scene* scene = engine::Scene::create();
        HeaderLayer* header = HeaderLayer::createLayer();
        EXPECT_NE(header, nullptr) << "the header should set itself up";
        if (!header) return nullptr;
        scene->addChild(header);
        runScene(scene);
        return header;
    }

    float expPercent() {
        auto* bar = dynamic_cast<engine::ui::LoadingBar*>(find("LoadingBar_exp"));
        // -1 lies outside the 0 to 100 of a real bar, so a missing bar cannot pass for an empty
        // one.
        return bar ? bar->getPercent() : -1;
    }

    std::vector<std::string> savedPaths;
};

TEST_F(HeaderLayerTest, FiguresFollowTheStatusWithUnsavedSalesInTheGold) {
    // The sales are set before the header is built, because it fills in its figures then and
    // changes them later only when asked.
    UserSalesData::getInstance()->setSales(250);
    HeaderLayer* header = runHeader();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(dynamic_cast<HeaderNode*>(find("Header")), nullptr)
        << "the layout's root should be built by the registered reader\n"
        << dumpScene();
    EXPECT_EQ(textOf(find("Text_gold")), "1250") << "1000 gold and 250 of unsaved sales should show 1250";
    EXPECT_EQ(textOf(find("Text_ticket")), "35");
    EXPECT_EQ(textOf(find("Text_rank")), "2");
    EXPECT_EQ(textOf(find("Text_shopname")), "Pelvoro Parlour");
    EXPECT_FLOAT_EQ(expPercent(), 25) << "150 between 100 and 300 is a quarter of the way";

    // A sale and a purchase, then the screens refresh the header.
    _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
    // The gold becomes 1000 + 250 + 40 = 1290 and the tickets 35 - 5 = 30. Experience of 400 would
    // be (400 - 100) / 200, or 150 percent, and has to stop at 100.
    UserSalesData::getInstance()->addSales(40);
    status->COIN -= 5;
    status->EXP = 400;
    // Checked between the change and the setShow calls; after them it would prove nothing.
    EXPECT_EQ(textOf(find("Text_gold")), "1250") << "the header must not refresh by itself";
    header->setShowGold();
    header->setShowTicket();
    header->setShowExp();
    EXPECT_EQ(textOf(find("Text_gold")), "1290");
    EXPECT_EQ(textOf(find("Text_ticket")), "30");
    EXPECT_FLOAT_EQ(expPercent(), 100) << "experience past the next level is capped at a full bar";

    // There is no row for level 4, so no percentage can be worked out and the 100 from the step
    // before stays.
    status->LEVEL = 3;
    status->EXP = 320;
    header->setShowExp();
    header->setShowRank();
    EXPECT_FLOAT_EQ(expPercent(), 100) << "at the highest level the bar keeps its previous value";
    EXPECT_EQ(textOf(find("Text_rank")), "3");
    // The name comes from the argument and not from the user data, which still holds the old shop
    // name.
    header->setShowName("Other");
    EXPECT_EQ(textOf(find("Text_shopname")), "Other");
}

TEST_F(HeaderLayerTest, CentresAreInWorldSpace) {
    HeaderLayer* header = runHeader();
    ASSERT_NE(header, nullptr);
    engine::Node* gold = find("Text_gold");
    ASSERT_NE(gold, nullptr);
    // Worked out from the widget itself and compared with a small tolerance, as both sides are
    // float results of transforms.
    const engine::Vec2 expected = qor::test::worldCenter(gold);
    EXPECT_NEAR(header->getGoldCenter().x, expected.x, 1e-3) << "the gold centre is where coins fly";
    EXPECT_NEAR(header->getGoldCenter().y, expected.y, 1e-3);
    const engine::Vec2 bar = qor::test::worldCenter(find("LoadingBar_exp"));
    EXPECT_NEAR(header->getExpCenter().x, bar.x, 1e-3);
    EXPECT_NEAR(header->getExpCenter().y, bar.y, 1e-3);
}

TEST_F(HeaderLayerTest, MissingLayoutLeavesAnEmptyBarThatStillWorks) {
    // The temporary directory becomes the only search path, so the layout cannot be found. The
    // header must still be created, its setters must cope without widgets, and the centre falls
    // back to zero.
    engine::FileUtils::getInstance()->setSearchPaths({tempDir()});
    HeaderLayer* header = HeaderLayer::createLayer();
    ASSERT_NE(header, nullptr) << "a missing layout is not a failure";
    header->setShowGold();
    header->setShowExp();
    EXPECT_EQ(header->getGoldCenter(), engine::Vec2::ZERO);
    EXPECT_EQ(header->getChildrenCount(), 0u);
}

TEST_F(HeaderLayerTest, TicketButtonRunsThePrologueAndOtherNamesGetNoHandler) {
    runHeader();
    auto* ticket = dynamic_cast<engine::ui::Button*>(find("Button_ticket"));
    ASSERT_NE(ticket, nullptr) << dumpScene();
    const engine::Vec2 centre = qor::test::worldCenter(ticket);
    // The button is disabled while pressed and enabled again on release. That change is the
    // visible sign that the handler was bound; a button without one stays enabled, as the check on
    // Button_other shows.
    press(centre);
    EXPECT_FALSE(ticket->isEnabled()) << "the ticket button should be bound to the prologue by its name";
    release(centre);
    EXPECT_TRUE(ticket->isEnabled());
    // Anything the button put up in the scene would raise this count.
    EXPECT_EQ(runningScene()->getChildrenCount(), 2u)
        << "off the home floor the ticket button shows nothing\n"
        << dumpScene();

    // Asks the lookups directly, without a layout. An empty handler converts to false, so the
    // checks tell whether a name was recognised.
    HeaderNode node;
    EXPECT_TRUE(node.onLocateTouchCallback("onTouchAddTicket"));
    EXPECT_FALSE(node.onLocateTouchCallback("onTouchSomethingElse"))
        << "an unknown name gets an empty handler";
    // The same name is known to the touch lookup only; asked for as a click or an event it gets
    // nothing.
    EXPECT_FALSE(node.onLocateClickCallback("onTouchAddTicket"));
    EXPECT_FALSE(node.onLocateEventCallback("onTouchAddTicket"));
    auto* other = dynamic_cast<engine::ui::Button*>(find("Button_other"));
    ASSERT_NE(other, nullptr);
    press(qor::test::worldCenter(other));
    EXPECT_TRUE(other->isEnabled()) << "a widget with an unknown callback name does nothing";
    release(qor::test::worldCenter(other));

    EXPECT_EQ(HeaderNodeReader::getInstance(), HeaderNodeReader::getInstance()) << "one reader per class";
    // The registry must hand out that same instance under the class name.
    EXPECT_EQ(engine::studio::ReaderRegistry::readerFor("HeaderNodeReader"), HeaderNodeReader::getInstance());
}

}  // namespace
