// The button-less error popup on a running scene: taps anywhere act at the end of the touch and never
// reach what lies below, stacked popups, the layout's parts, and layouts that lack them.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"
#include "ui/ErrorPopup.h"
#include "ui/LocalizationUtil.h"

namespace {

constexpr const char* TITLE_SHEET = "00_common_2.plist";
// The frame's full name inside the sheet, folder part included; the frame cache is asked for
// exactly this text.
constexpr const char* CONNECT_TITLE = "00_common_2/00_common_2_0001.png";

class ErrorPopupTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(2102);
        LocalizationUtil::purge();
        // The real game assets serve as the root, so the popup builds from its real layout. Two
        // tests below switch to a folder of their own, and each SetUp sets this root again.
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(qor::test::sourceDir() + "/assets/game");
        // The scene's main layer, with a listener that counts every touch reaching it.
        engine::Scene* scene = engine::Scene::create();
        mainLayer = engine::Layer::create();
        scene->addChild(mainLayer);
        // The popups become children of this layer and so lie above it. Its listener counts a
        // touch only if no popup has swallowed it, which makes touchesBelow the measure of
        // blocking.
        qor::test::countTouchesReaching(mainLayer, touchesBelow);
        runScene(scene);
    }
    void TearDown() override {
        // Texts, sheet frames and the resource root are shared state, so all three are dropped
        // before the base tears down; a frame left in the cache could hide a sheet that was never
        // loaded.
        LocalizationUtil::purge();
        engine::SpriteFrameCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        EngineFixture::TearDown();
    }

    // Null for taps builds a popup without an action. Otherwise the lambda keeps the pointer, so
    // the counter must live for as long as the popup can be tapped. A popup that fails to build
    // comes back as null, which the callers assert on.
    ErrorPopup* addPopup(int* taps) {
        ErrorPopup* popup = ErrorPopup::create();
        EXPECT_NE(popup, nullptr) << "the popup should build";
        if (!popup) return nullptr;
        if (taps) popup->setCallback([taps] { ++*taps; });
        mainLayer->addChild(popup);
        return popup;
    }

    engine::Layer* mainLayer = nullptr;
    int touchesBelow = 0;
};

TEST_F(ErrorPopupTest, ATapAnywhereActsAtTheEndOfTheTouchEveryTime) {
    int taps = 0;
    ErrorPopup* popup = addPopup(&taps);
    ASSERT_NE(popup, nullptr);
    // On a screen of 640 by 1136 these are two opposite corners, the centre and a point near the
    // lower right edge, so an action tied to the box alone would fail.
    const engine::Vec2 places[] = {{1, 1}, {639, 1135}, {320, 568}, {600, 20}};
    int expected = 0;
    for (const engine::Vec2& place : places) {
        press(place);
        // Checked between press and release, since a count taken only after the release could not
        // tell which of the two ran the action.
        EXPECT_EQ(taps, expected) << "the action should wait for the end of the touch";
        release(place);
        ++expected;
        EXPECT_EQ(taps, expected) << "a tap at (" << place.x << ", " << place.y << ") should run the action";
    }
    press({100, 100});
    cancel({100, 100});
    EXPECT_EQ(taps, expected) << "a cancelled touch runs nothing";
    tickFrames(2);
    EXPECT_EQ(popup->getParent(), mainLayer) << "the popup should stay after its taps";
    // Covers all five touches above, the cancelled one included.
    EXPECT_EQ(touchesBelow, 0) << "no touch should reach the layer below the popup";
}

TEST_F(ErrorPopupTest, WithoutAnActionTapsDoNothingAndStayBlocked) {
    ASSERT_NE(addPopup(nullptr), nullptr);
    tap({50, 50});
    tap({320, 1000});
    EXPECT_EQ(touchesBelow, 0) << "a popup without an action should still block the touches below";
}

TEST_F(ErrorPopupTest, TheTopPopupOfTwoTakesTheTap) {
    int lowerTaps = 0;
    int upperTaps = 0;
    ASSERT_NE(addPopup(&lowerTaps), nullptr);
    ASSERT_NE(addPopup(&upperTaps), nullptr);
    // Both popups fill the screen under the same parent, so the later child lies on top. It must
    // swallow the touch, or the lower action would run as well.
    tap({320, 568});
    EXPECT_EQ(upperTaps, 1) << "the popup added last should run its action";
    EXPECT_EQ(lowerTaps, 0) << "the popup below should not see the tap";
    EXPECT_EQ(touchesBelow, 0);
}

TEST_F(ErrorPopupTest, ActionsMayRemoveThePopupOrReplaceThemselves) {
    int taps = 0;
    ErrorPopup* popup = addPopup(nullptr);
    ASSERT_NE(popup, nullptr);
    // The action replaces itself while it runs. If the popup called its stored function directly,
    // setCallback would destroy this lambda and its captures, and the next line still reads the
    // captured popup. So a copy has to run, and the popup must not need its own members once the
    // action has removed it.
    popup->setCallback([&taps, popup] {
        ++taps;
        popup->setCallback([&taps] { taps += 10; });
        popup->removeFromParent();
    });
    tap({200, 200});
    // Had the new action also run for this tap, the count would be 11.
    EXPECT_EQ(taps, 1) << "the first action should run once, not the one it installed";
    tickFrames(2);
    EXPECT_EQ(mainLayer->getChildrenCount(), 0u) << "the action removed the popup";
    tap({200, 200});
    EXPECT_EQ(taps, 1) << "a removed popup takes no more taps";
    // Exactly one: the first tap stays swallowed even though its own action removed the popup.
    EXPECT_EQ(touchesBelow, 1) << "with the popup gone the layer below gets the touch";
}

TEST_F(ErrorPopupTest, TheLayoutShowsTheTitleAndTheMessageOverADimmedScreen) {
    ErrorPopup* popup = addPopup(nullptr);
    ASSERT_NE(popup, nullptr);
    auto* title = dynamic_cast<engine::ui::ImageView*>(find("Image_title"));
    auto* message = dynamic_cast<engine::ui::Text*>(find("Text_message"));
    ASSERT_NE(title, nullptr) << dumpScene();
    ASSERT_NE(message, nullptr) << dumpScene();

    // Nothing in this test loads the sheet, so setTitleImage has to do it before it can use the
    // frame; the cache lookup below confirms this.
    popup->setTitleImage(CONNECT_TITLE, TITLE_SHEET);
    EXPECT_EQ(title->getTextureFile(), CONNECT_TITLE);
    EXPECT_EQ(title->getContentSize().width, 240) << "the title takes the picture's size";
    EXPECT_EQ(title->getContentSize().height, 60);
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(CONNECT_TITLE), nullptr)
        << "the sheet's frames should be in the frame cache";

    popup->setMessageFromKey("ConnectErrorMessage");
    EXPECT_EQ(message->getString(), LocalizationUtil::getInstance()->getStringForKey("ConnectErrorMessage"));
    // The comparison above would also hold if both sides were empty, so the text is checked for
    // content too.
    EXPECT_NE(message->getString(), "");
    popup->setMessage("メンテナンス中です");
    EXPECT_EQ(message->getString(), "メンテナンス中です");
    popup->setMessageHAlignment(engine::TextHAlignment::LEFT);
    popup->setMessageVAlignment(engine::TextVAlignment::BOTTOM);
    EXPECT_EQ(message->getTextHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(message->getTextVerticalAlignment(), engine::TextVAlignment::BOTTOM);

    ASSERT_FALSE(popup->getChildren().empty());
    // The first child is drawn first, so the dim lies under the box; as a later child it would
    // darken the box as well.
    auto* dim = dynamic_cast<engine::LayerColor*>(popup->getChildren().at(0));
    ASSERT_NE(dim, nullptr) << "the first child should be the dimming layer";
    // 40 of 255, or about 16 percent, so the game stays visible behind the popup.
    EXPECT_EQ(dim->getOpacity(), 40);
    EXPECT_EQ(dim->getColor(), engine::Color3B::BLACK);
    // Compares corners in world space and not just the size, so a dim of the right size in the
    // wrong place fails.
    const engine::Vec2 lowerLeft = dim->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Vec2 upperRight =
        dim->convertToWorldSpace(engine::Vec2(dim->getContentSize().width, dim->getContentSize().height));
    EXPECT_EQ(lowerLeft, engine::Vec2::ZERO) << "the dim should cover the screen from its lower-left corner";
    EXPECT_EQ(upperRight, engine::Vec2(640, 1136))
        << "the dim should cover the screen to its upper-right corner";
    EXPECT_EQ(qor::test::worldCenter(find("Panel_bg")), engine::Vec2(320, 568))
        << "the box sits at the screen's centre";
}

TEST_F(ErrorPopupTest, ALayoutWithoutItsPartsOrNoLayoutAtAllStillActs) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string root = tempDir() + "/assets";
    ASSERT_TRUE(files->createDirectory(root));
    // Must come before the popups are built, or they would find the real layout under the usual
    // root.
    files->setDefaultResourceRootPath(root);
    // A valid layout with a single node, so it loads but has no title, no message and no panel.
    const char* bare = R"({"format": "qor-layout", "version": 1, "root": {"type": "Node", "name": "Bare"}})";
    for (const bool withLayout : {true, false}) {
        if (withLayout) {
            ASSERT_TRUE(files->writeStringToFile(bare, root + "/" + ErrorPopup::LAYOUT_FILE));
        } else {
            // Removes the file written in the first round, so the order of the two rounds matters.
            files->removeFile(root + "/" + ErrorPopup::LAYOUT_FILE);
        }
        int taps = 0;
        ErrorPopup* popup = addPopup(&taps);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(find("Bare") != nullptr, withLayout);
        // None of these five calls has a part to act on, so each must do nothing; the tap
        // afterwards shows that the popup still works.
        popup->setMessage("x");
        popup->setMessageFromKey("ConnectErrorMessage");
        popup->setMessageHAlignment(engine::TextHAlignment::RIGHT);
        popup->setMessageVAlignment(engine::TextVAlignment::TOP);
        popup->setTitleImage(CONNECT_TITLE, TITLE_SHEET);
        tap({320, 568});
        EXPECT_EQ(taps, 1) << (withLayout ? "a layout without its parts" : "no layout file")
                           << ": the popup should still run its action";
        // The action points at taps, which ends with this round, so the popup has to leave the
        // scene first. It would also lie under the next round's popup.
        popup->removeFromParent();
    }
    EXPECT_EQ(touchesBelow, 0);
}

TEST_F(ErrorPopupTest, TheLayoutsPicturesAreDrawnWithoutSmoothing) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string root = tempDir() + "/assets";
    ASSERT_TRUE(files->createDirectory(root));
    // The picture is read through the usual root, so this has to happen before the root is
    // switched below.
    ASSERT_TRUE(files->writeDataToFile(files->getDataFromFile("00_common_2.png"), root + "/frame.png"));
    // The sprite sits two levels down, inside a panel without a name, so the popup must go through
    // the whole tree and not just the root's direct children.
    ASSERT_TRUE(files->writeStringToFile(
        R"({"format": "qor-layout", "version": 1, "root": {"type": "Node", "children": [
            {"type": "Panel", "children": [{"type": "Sprite", "name": "Sprite_frame", "image": {"file": "frame.png"}}]}]}})",
        root + "/" + ErrorPopup::LAYOUT_FILE));
    files->setDefaultResourceRootPath(root);
    ASSERT_NE(addPopup(nullptr), nullptr);
    auto* sprite = dynamic_cast<engine::Sprite*>(find("Sprite_frame"));
    ASSERT_NE(sprite, nullptr) << dumpScene();
    ASSERT_NE(sprite->getTexture(), nullptr) << "the fixture picture should load";
    EXPECT_TRUE(sprite->getTexture()->isAliased()) << "layout pictures should use nearest filtering";
}

}  // namespace
