// The tab bar built by the widget helpers: which tabs it makes from a sheet, which tab is shown
// selected and which callback runs for presses released over tabs, beside them or cancelled, the
// touch limit, and touches that go on to what lies below.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/menu/MenuItem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "tests/support/EngineFixture.h"
#include "ui/RadioMenu.h"
#include "ui/WidgetUtil.h"

namespace {

using engine::Node;
using engine::Vec2;

// The frames are registered by hand in SetUp(), under the names that showBar() passes along with
// this sheet.
constexpr const char* kSheet = "tabs.plist";
const Vec2 kBar(320, 568);

class RadioMenuTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(2119);
        // 80 x 40 pictures, registered the way a loaded sheet leaves them in the frame cache.
        std::vector<std::uint8_t> pixels(80 * 40 * 4, 255);
        // The new texture starts with one reference, which belongs to the fixture until TearDown()
        // releases it.
        texture = new engine::Texture2D;
        ASSERT_TRUE(texture->initWithData(pixels.data(), 80, 40));
        for (int i = 0; i < 3; ++i) {
            for (const char* state : {"off", "on"}) {
                const std::string name = "tab" + std::to_string(i) + "_" + state + ".png";
                // All six names share one picture. The tests tell tabs apart by tag and selection,
                // not by what is drawn.
                engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                    engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 80, 40)), name);
            }
        }
    }
    void TearDown() override {
        // The cache is emptied so that the next test cannot find these frames, and the fixture
        // then gives up its own reference to the texture.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        texture->release();
        EngineFixture::TearDown();
    }

public:
    // A bar of three 80-point tabs 10 apart, centred on kBar: tab centres at x 230, 320 and 410.
    RadioMenu* showBar(std::vector<std::string> names = {}) {
        // The names come in pairs, the normal picture at 2 * i and the selected one at 2 * i + 1.
        if (names.empty()) {
            for (int i = 0; i < 3; ++i) {
                names.push_back("tab" + std::to_string(i) + "_off.png");
                names.push_back("tab" + std::to_string(i) + "_on.png");
            }
        }
        // The names are kept in a member, so the array passed to the factory outlives this call.
        frameNames = names;
        engine::MenuItem::ccMenuCallback callbacks[3];
        // Each callback appends its own index, so the vector holds both which callbacks ran and in
        // what order.
        for (int i = 0; i < 3; ++i)
            callbacks[i] = [this, i](engine::Ref*) { activated.push_back(i); };
        RadioMenu* bar = WidgetUtil::createRadioMenu(3, kSheet, frameNames.data(), callbacks, 10);
        if (!bar) return nullptr;
        Node* holder = Node::create();
        holder->setPosition(kBar);
        holder->addChild(bar);
        // Each call runs a new scene, so a test can ask for several bars one after another and
        // each starts afresh.
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(holder);
        runScene(scene);
        return bar;
    }

    // The centres lie 90 apart, the 80 of a tab plus the gap of 10. For tab 0 that is 320 - 90 =
    // 230.
    static Vec2 tab(int i) { return kBar + Vec2(-90.0f + 90.0f * float(i), 0); }

    // The tags of the tabs shown selected, e.g. "0".
    static std::string shown(RadioMenu* bar) {
        // Several selected tabs would give a list such as "0,2" and none gives an empty string, so
        // comparing with a single tag also proves that no other tab is selected.
        std::string out;
        for (Node* child : bar->getChildren()) {
            auto* item = dynamic_cast<engine::MenuItemSprite*>(child);
            if (!item || !item->isSelected()) continue;
            EXPECT_TRUE(item->getSelectedImage()->isVisible()) << "a selected tab shows its selected picture";
            out += (out.empty() ? "" : ",") + std::to_string(item->getTag());
        }
        return out;
    }

    engine::Texture2D* texture = nullptr;
    std::vector<std::string> frameNames;
    // showBar() does not empty this, so a test that builds several bars clears it itself.
    std::vector<int> activated;
};

TEST_F(RadioMenuTest, TheFactoryMakesATabPerPairOfFramesAndSelectsTheFirst) {
    RadioMenu* bar = showBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->getChildrenCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        Node* item = bar->getChildren().at(i);
        EXPECT_EQ(item->getName(), "TabItem");
        EXPECT_EQ(item->getTag(), i);
        EXPECT_EQ(qor::test::worldCenter(item), tab(i));
    }
    EXPECT_EQ(shown(bar), "0") << "the first tab should start selected";
    EXPECT_TRUE(activated.empty()) << "building the bar runs no callback";

    std::vector<std::string> names = frameNames;
    // Index 3 is the selected picture of tab 1. Its normal picture still exists, so one missing
    // frame of the pair is enough to drop the tab.
    names[3] = "missing.png";
    bar = showBar(names);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->getChildrenCount(), 2u) << "a tab missing a frame is left out";
    EXPECT_EQ(bar->getChildren().at(0)->getTag(), 0);
    EXPECT_EQ(bar->getChildren().at(1)->getTag(), 2) << "later tabs keep their own tags";

    // Without a single usable pair the factory still returns a bar, just an empty one. Null is
    // returned only for the missing arrays tested below.
    bar = showBar(std::vector<std::string>(6, "missing.png"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getChildrenCount(), 0u);
    EXPECT_EQ(shown(bar), "");

    engine::MenuItem::ccMenuCallback callbacks[3];
    EXPECT_EQ(WidgetUtil::createRadioMenu(3, kSheet, nullptr, callbacks, 10), nullptr);
    EXPECT_EQ(WidgetUtil::createRadioMenu(3, kSheet, frameNames.data(), nullptr, 10), nullptr);
}

TEST_F(RadioMenuTest, PressesReleasedOverTabsBesideThemOrCancelled) {
    struct Case {
        const char* name;
        // The touches are a function of the fixture, so each row can play its own sequence on the
        // bar built for it.
        std::function<void(RadioMenuTest&)> touch;
        std::vector<int> activated;
        std::string shown;
    };
    const Case cases[] = {
        {"a tap on another tab selects it", [](RadioMenuTest& t) { t.tap(tab(1)); }, {1}, "1"},
        {"a tap on the selected tab runs it again", [](RadioMenuTest& t) { t.tap(tab(0)); }, {0}, "0"},
        {"a press released beside every tab still selects the pressed tab",
         [](RadioMenuTest& t) {
             t.press(tab(1));
             // The point 100 above the bar lies over no tab, so the pressed tab stays the chosen
             // one and its callback runs at the release.
             t.move(tab(1) + Vec2(0, 100));
             t.release(tab(1) + Vec2(0, 100));
         },
         {1},
         "1"},
        {"a press released over another tab changes nothing",
         [](RadioMenuTest& t) {
             // No move is sent between press and release, so the bar still has tab 1 as the
             // pressed one when the finger lifts over tab 2. With the move, as in the sliding case
             // below, tab 2 takes over and is activated.
             t.press(tab(1));
             t.release(tab(2));
         },
         {},
         "0"},
        {"the selected tab pressed and released over another stays shown",
         [](RadioMenuTest& t) {
             t.press(tab(0));
             t.release(tab(2));
         },
         {},
         "0"},
        {"a press slid onto another tab follows the finger",
         [](RadioMenuTest& t) {
             t.press(tab(1));
             t.move(tab(2));
             t.release(tab(2));
         },
         {2},
         "2"},
        {"a cancelled press shows the selected tab again",
         [](RadioMenuTest& t) {
             t.press(tab(2));
             t.cancel(tab(2));
         },
         {},
         "0"},
        {"a cancelled press on the selected tab keeps it shown",
         [](RadioMenuTest& t) {
             t.press(tab(0));
             t.cancel(tab(0));
         },
         {},
         "0"},
        {"setSelected shows a tab without running it, an unknown tag changes nothing",
         [](RadioMenuTest& t) {
             // The row has no pointer to the bar, so it takes the parent of a tab found by name.
             auto* bar = static_cast<RadioMenu*>(t.find("TabItem")->getParent());
             bar->setSelected(2);
             bar->setSelected(7);
         },
         {},
         "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioMenu* bar = showBar();
        ASSERT_NE(bar, nullptr);
        // Only callbacks run by the case's own touches are to be compared.
        activated.clear();
        c.touch(*this);
        EXPECT_EQ(activated, c.activated);
        EXPECT_EQ(shown(bar), c.shown) << "exactly the selected tab should be shown selected";
    }
}

TEST_F(RadioMenuTest, TheTouchLimitAndTouchesBelowTheBar) {
    RadioMenu* bar = showBar();
    ASSERT_NE(bar, nullptr);
    int touchesBelow = 0;
    Node* ground = Node::create();
    // The negative order puts the counting node below the bar, so it gets a touch only if the bar
    // lets it through.
    runningScene()->addChild(ground, -1);
    qor::test::countTouchesReaching(ground, touchesBelow);

    tap(tab(1));
    EXPECT_EQ(activated, (std::vector<int>{1}));
    EXPECT_EQ(touchesBelow, 1) << "the bar should not swallow the touches it takes";

    // A panel over the first two tabs only.
    Node* limit = Node::create();
    // With its corner at (180, 538) the panel covers x 180 to 360 and y 538 to 598. The centres of
    // tabs 0 and 1, at 230 and 320, fall inside; tab 2 at 410 does not.
    limit->setContentSize(engine::Size(180, 60));
    limit->setPosition(Vec2(180, 538));
    runningScene()->addChild(limit);
    bar->setTouchlimit(limit);
    tap(tab(2));
    EXPECT_EQ(activated, (std::vector<int>{1})) << "a touch beginning outside the limit should be ignored";
    tap(tab(0));
    EXPECT_EQ(activated, (std::vector<int>{1, 0}));
    // Tab 2 was ignored a moment ago, so its callback running now shows that the limit is gone.
    bar->setTouchlimit(nullptr);
    tap(tab(2));
    EXPECT_EQ(activated, (std::vector<int>{1, 0, 2})) << "a null limit lifts it";
}

}  // namespace
