// Menus and the control button: selection following the finger, activation on release, alignment, and
// the control events of a press dragged out and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/extension/ControlButton.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Scale9Sprite.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Vec2;

class MenuTest : public qor::test::UiFixture {};

TEST_F(MenuTest, SelectionFollowsTheFingerAndReleaseActivates) {
    std::vector<std::string> activated;
    // Builds an item that reports its name on activation. The name is copied into the callback
    // because the parameter is gone once the item is returned; the list is held by reference and
    // lives as long as the test.
    auto item = [&](const std::string& name) {
        engine::Sprite* normal = engine::Sprite::create("quad.png");
        engine::Sprite* selected = engine::Sprite::create("hit.png");
        auto* menuItem = engine::MenuItemSprite::create(
            normal, selected, [&activated, name](engine::Ref*) { activated.push_back(name); });
        menuItem->setScale(20);  // 40 × 40 on screen
        return menuItem;
    };
    engine::MenuItemSprite* a = item("a");
    engine::MenuItemSprite* b = item("b");
    engine::MenuItemSprite* off = item("off");
    // Disabled before the alignment, yet it keeps its place there: the total below counts three
    // items.
    off->setEnabled(false);
    // The argument list is variadic and ends at the nullptr.
    engine::Menu* menu = engine::Menu::create(a, b, off, nullptr);
    ASSERT_NE(menu, nullptr);
    menu->alignItemsHorizontallyWithPadding(10);
    // The next centres follow at 40 + 10 apart, so b lies at 0 and off at 50.
    EXPECT_EQ(a->getPosition(), Vec2(-50, 0)) << "total 3 × 40 + 2 × 10 = 140, first centre at −70 + 20";
    EXPECT_EQ(b->getPosition(), Vec2(0, 0));
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(menu);
    runScene(scene);
    // Item positions are relative to the menu while touches are on screen; adding this point turns
    // one into the other.
    const Vec2 centre(320, 568);

    tap(centre + Vec2(-50, 0));
    EXPECT_EQ(activated, (std::vector<std::string>{"a"}));

    // A press alone selects and does not activate, so the list stays at one entry until the
    // release.
    press(centre + Vec2(-50, 0));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible() && !a->getNormalImage()->isVisible())
        << "a selected item shows its selected picture";
    move(centre + Vec2(0, 0));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected()) << "moving onto another item moves the selection";
    release(centre + Vec2(0, 0));
    // The press began on a, but the item under the finger at release is the one activated, and a
    // gets no second entry.
    EXPECT_EQ(activated, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(b->isSelected());

    tap(centre + Vec2(50, 0));
    EXPECT_EQ(activated.size(), 2u) << "a disabled item takes no touch";
    // Item a itself is still enabled, so the tap below is refused by the menu and not by the item.
    menu->setEnabled(false);
    tap(centre + Vec2(-50, 0));
    EXPECT_EQ(activated.size(), 2u) << "a disabled menu takes no touch";
}

TEST_F(MenuTest, ControlButtonSendsDragAndTouchUpEvents) {
    auto* background = engine::ui::Scale9Sprite::create("quad.png");
    ASSERT_NE(background, nullptr);
    background->setContentSize(engine::Size(100, 40));
    auto* button = engine::extension::ControlButton::create(background);
    ASSERT_NE(button, nullptr);
    button->setPosition(Vec2(320, 568));
    std::vector<std::string> events;
    using E = engine::extension::Control::EventType;
    const std::vector<std::pair<E, const char*>> names = {{E::TOUCH_DOWN, "down"},
                                                          {E::DRAG_INSIDE, "inside"},
                                                          {E::DRAG_OUTSIDE, "outside"},
                                                          {E::DRAG_ENTER, "enter"},
                                                          {E::DRAG_EXIT, "exit"},
                                                          {E::TOUCH_UP_INSIDE, "up inside"},
                                                          {E::TOUCH_UP_OUTSIDE, "up outside"},
                                                          {E::TOUCH_CANCEL, "cancel"}};
    int all = 0;
    // Event types are bit flags, so one mask subscribes the handler to all eight.
    for (const auto& entry : names)
        all |= int(entry.first);
    button->addTargetWithActionForControlEvents(
        button,
        [&](engine::Ref*, E event) {
            // The handler gets a single event per call, not a mask, so comparing for equality
            // finds its name.
            for (const auto& entry : names) {
                if (entry.first == event) events.push_back(entry.second);
            }
        },
        all);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(button);
    runScene(scene);

    // Each of these six calls sends exactly one event. The move that crosses the edge counts as
    // exit or enter only; inside and outside are sent by moves that stay on their side, like the
    // one from 600 to 610.
    press(Vec2(320, 568));
    move(Vec2(330, 570));
    move(Vec2(600, 900));
    move(Vec2(610, 900));
    move(Vec2(330, 570));
    release(Vec2(330, 570));
    // Cancel is subscribed too, so its absence here shows that it is not sent on a normal release.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "inside", "exit", "outside", "enter", "up inside"}));
    EXPECT_FALSE(button->isHighlighted());

    events.clear();
    press(Vec2(320, 568));
    // No move comes first, so no exit is sent: the release point alone decides between inside and
    // outside.
    release(Vec2(600, 900));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up outside"}));
}

}  // namespace
