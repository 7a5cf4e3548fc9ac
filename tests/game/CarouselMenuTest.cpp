// The carousel menus driven by real touches on the frame loop: where the circle carousel puts its
// items, which item comes to the front after drags, taps and swipes (wrapping round the circle), and
// the flat flick list's snapping, its ends and the item it shows selected.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/menu/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "tests/support/EngineFixture.h"
#include "ui/FlickMenu.h"
#include "ui/RotateMenu.h"

namespace {

using engine::Node;
using engine::Size;
using engine::Vec2;

// Thirty degrees in radians, the angle between neighbouring items. Twelve of them close the
// circle, and the tests divide angles by it to count in whole items.
constexpr float kUnit = 0.5235988f;
// The carousel is two thirds of the window: 426.67 x 757.33, centred on the screen.
constexpr float kMenuWidth = 640.0f * 2 / 3;
const Vec2 kCentre(320, 568);

// A carousel whose swipe the test starts, as the recipe screen's subclass does after a gesture.
class SwipeMenu : public RotateMenu {
public:
    // Follows the engine's two-step creation. A new object holds one reference, so a failed init
    // gives it back with release. On success autorelease hands that reference to the pool, and the
    // menu lives on only if a parent or a retain takes it soon.
    static SwipeMenu* create() {
        auto* menu = new SwipeMenu();
        if (!menu->init()) {
            menu->release();
            return nullptr;
        }
        menu->autorelease();
        return menu;
    }
    // Sets both fields before scheduling, so the first step of updateSwipe, 0.05 seconds later,
    // already works with them. A positive speed turns the carousel to the right.
    void swipe(float speed, float deceleration) {
        m_swipeSpeed = speed;
        m_swipeDeceleration = deceleration;
        schedule(static_cast<engine::SEL_SCHEDULE>(&RotateMenu::updateSwipe), 0.05f);
    }
    // Must ask with the same selector that swipe() scheduled, otherwise it would report another
    // timer's state.
    bool swiping() const { return isScheduled(static_cast<engine::SEL_SCHEDULE>(&RotateMenu::updateSwipe)); }
    // Reads the field as it stands. It is null between the end of a drag and the end of the snap
    // animation, which is how the tests tell a settling carousel from a settled one.
    engine::ui::Layout* taken() const { return m_currentItem; }
};

class MenuFixture : public qor::test::EngineFixture {
protected:
    // The fixed seed makes the random numbers drawn from the drand48 family the same on each run.
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(2119);
    }

public:
    // Builds a new scene on each call, so one test can show several menus in turn. Later checks
    // must use the menu shown last.
    void show(Node* menu) {
        menu->setPosition(kCentre);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(menu);
        runScene(scene);
    }
};

class CarouselMenuTest : public MenuFixture {
public:
    // The names matter: tests look items up as "item0", "item1" and so on, and indexOf() reads the
    // number back from the fifth character onward.
    SwipeMenu* showCarousel(int count) {
        SwipeMenu* menu = SwipeMenu::create();
        for (int i = 0; i < count; ++i) {
            engine::ui::Layout* item = engine::ui::Layout::create();
            item->setContentSize(Size(80, 80));
            item->setName("item" + std::to_string(i));
            menu->addMenuItem(item);
        }
        show(menu);
        return menu;
    }

    // A slow horizontal drag through the carousel's middle that turns it by `units` unit angles.
    void turn(float units) { drag(kCentre, kCentre + Vec2(units * kMenuWidth / 2, 0), 8); }

    // Both checks are needed. The back item also has x at half the width, since the sine is 0
    // there too, but its scale is 0 where the front item's is 1. The ASSERT leaves only this
    // helper, not the calling test.
    static void expectInFront(RotateMenu* menu, Node* item) {
        ASSERT_NE(item, nullptr);
        const Size size = menu->getContentSize();
        EXPECT_NEAR(item->getPosition().x, size.width / 2, 1e-3)
            << "the item should have come to rest in front";
        EXPECT_NEAR(item->getScale(), 1.0f, 1e-5);
    }

    // Null gives -1, which matches no item, so a missing current item fails the comparison instead
    // of crashing.
    static int indexOf(Node* item) { return item ? std::stoi(item->getName().substr(4)) : -1; }
};

TEST_F(CarouselMenuTest, ItemsStandOnACircleTheFrontOneLargestAndOnTop) {
    SwipeMenu* menu = showCarousel(12);
    EXPECT_NEAR(menu->getTotlaAngle(), 2 * M_PI, 1e-5) << "twelve items make a whole circle";
    const Size size = menu->getContentSize();
    EXPECT_NEAR(size.width, kMenuWidth, 1e-3);
    const auto item = [menu](int i) { return menu->getChildByName("item" + std::to_string(i)); };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        // The remainder brings the angle into half a turn either way: item 9 at 270 degrees
        // becomes -90. Its x is then 213.33 - 142.22 = 71.11, its scale 0.5 and its opacity 192.
        const double theta = std::remainder(i * double(kUnit), 2 * M_PI);
        EXPECT_NEAR(item(i)->getPosition().x, size.width / 2 + size.width / 3 * std::sin(theta), 1e-2);
        EXPECT_NEAR(item(i)->getScale(), 0.5 + 0.5 * std::cos(theta), 1e-5);
        EXPECT_NEAR(item(i)->getOpacity(), 192 + 63 * std::cos(theta), 1.5);
        // Item 0 is left out because it cannot be strictly below itself.
        if (i != 0) {
            EXPECT_LT(item(i)->getLocalZOrder(), item(0)->getLocalZOrder()) << "the front item is on top";
        }
    }
    EXPECT_EQ(item(0)->getOpacity(), 255);
    EXPECT_EQ(item(6)->getOpacity(), 129) << "the back item is dimmest";
    // Items 3 and 9 stand at 90 degrees to either side. Items 4 and 8 lie exactly one unit behind
    // them, on the edge of the hiding rule, and are not checked.
    EXPECT_TRUE(item(3)->isVisible() && item(9)->isVisible()) << "the side items are shown";
    EXPECT_FALSE(item(5)->isVisible() || item(6)->isVisible() || item(7)->isVisible())
        << "items more than a unit behind the sides are hidden";

    // The total angle is the item count times the unit, so three items span 90 degrees and none of
    // them reaches the hidden back part.
    menu = showCarousel(3);
    EXPECT_NEAR(menu->getTotlaAngle(), M_PI / 2, 1e-5);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(menu->getChildByName("item" + std::to_string(i))->isVisible());
}

TEST_F(CarouselMenuTest, DragsSnapToAWholeItemAndWrapRoundTheCircle) {
    SwipeMenu* menu = showCarousel(5);
    // The drag is made by hand here because the angle has to be read while the finger is still
    // down; the release starts the snap. Half the width is one unit, so a quarter gives 0.2618.
    press(kCentre);
    move(kCentre + Vec2(kMenuWidth / 8, 0));
    move(kCentre + Vec2(kMenuWidth / 4, 0));
    EXPECT_NEAR(menu->getAngle(), kUnit / 2, 1e-5) << "a quarter of the width turns half a unit";
    release(kCentre + Vec2(kMenuWidth / 4, 0));

    struct Case {
        const char* name;
        int from;
        // Counted in unit angles. Positive values drag to the right, which raises the angle and
        // brings lower-numbered items to the front.
        float units;
        int expected;
    };
    // A drag moves on once it passes a third of a unit, so 0.4 and 0.3 lie on either side of the
    // limit. From item 2 the angle is 3 units: 3.4 snaps to 4, which is item 1, while 3.3 falls
    // back to 3.
    const Case cases[] = {
        {"0.4 unit to the right moves on to the previous item", 2, 0.4f, 1},
        {"0.3 unit to the right falls back", 2, 0.3f, 2},
        {"0.4 unit to the left moves on to the next item", 2, -0.4f, 3},
        {"0.3 unit to the left falls back", 2, -0.3f, 2},
        {"a tap keeps the front item", 2, 0, 2},
        {"right from the first item wraps to the last", 0, 0.4f, 4},
        {"left from the last item wraps to the first", 4, -0.4f, 0},
        {"a long drag passes the items it covered, and one more past a third", 1, -2.4f, 4},
        {"left from the first item's angle of 0 falls back: the snap truncates toward zero", 0, -0.4f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menu = showCarousel(5);
        // The resting angle of item `from`, brought into one turn.
        menu->setAngle(float((5 - c.from) % 5) * kUnit);
        // Setting the angle needs this call to place the items by it. The ASSERT below then proves
        // the starting item before the drag is judged.
        menu->updatePosition();
        ASSERT_EQ(indexOf(menu->getCurrentItem()), c.from);
        turn(c.units);
        EXPECT_EQ(menu->taken(), nullptr) << "the current item is taken when the snap animation ends";
        tick(0.3);
        EXPECT_EQ(indexOf(menu->taken()), c.expected);
        expectInFront(menu, menu->getChildByName("item" + std::to_string(c.expected)));
    }
}

TEST_F(CarouselMenuTest, ASwipeSlowsDownAndSnapsUnlessATouchOnTheMenuStopsIt) {
    SwipeMenu* menu = showCarousel(6);
    menu->swipe(60, -6);
    tick(0.1);
    EXPECT_TRUE(menu->swiping());
    // The carousel covers x from about 107 to 533 and y from about 189 to 947, so this point
    // misses it.
    tap(Vec2(20, 20));
    EXPECT_TRUE(menu->swiping()) << "a touch outside the carousel should leave the swipe running";
    tick(2.0);
    EXPECT_FALSE(menu->swiping()) << "the swipe should stop once it has slowed down";
    const float units = menu->getAngle() / kUnit;
    EXPECT_NEAR(units, std::round(units), 1e-4) << "a stopped swipe snaps to a whole item";
    ASSERT_NE(menu->taken(), nullptr);
    EXPECT_NE(indexOf(menu->taken()), 0) << "a swipe to the right should have turned past item 0";
    expectInFront(menu, menu->taken());

    menu->swipe(60, -6);
    tick(0.1);
    // The angle is taken after the press has not yet happened but the swipe is under way. The
    // later comparison is exact because a stopped swipe no longer writes the angle.
    const float turning = menu->getAngle();
    press(kCentre);
    tick(0.5);
    EXPECT_FALSE(menu->swiping()) << "a touch on the carousel stops its swipe";
    EXPECT_EQ(menu->getAngle(), turning);
    // Comes after the checks, since letting go would start a snap and change the angle.
    release(kCentre);
}

class FlickMenuTest : public MenuFixture {
public:
    // Five 100-point items in a 400 x 200 list centred on the screen.
    FlickMenu* showList() {
        FlickMenu* menu = FlickMenu::createWithSize(Size(400, 200));
        for (int i = 0; i < 5; ++i) {
            engine::MenuItem* item = engine::MenuItem::create();
            item->setContentSize(Size(100, 100));
            item->setName("item" + std::to_string(i));
            menu->addMenuItem(item);
        }
        show(menu);
        return menu;
    }

    // The names of the items shown selected.
    std::string selected() const {
        // Joining the names checks the number of selected items as well: two at once would read
        // "item1item2". The five items must be on screen, as the result of find() is used without
        // a null check.
        std::string out;
        for (int i = 0; i < 5; ++i) {
            auto* item = static_cast<engine::MenuItem*>(find("item" + std::to_string(i)));
            if (item->isSelected()) out += item->getName();
        }
        return out;
    }

    // A drag of the finger by dx in 20-point steps, one frame apart.
    void slide(float dx) { drag(kCentre, kCentre + Vec2(dx, 0), std::max(1, int(std::fabs(dx) / 20))); }
};

TEST_F(FlickMenuTest, ItemsShrinkAndDarkenAwayFromTheMiddle) {
    showList();
    Node* middle = find("item0");
    Node* next = find("item1");
    EXPECT_EQ(middle->getPosition(), Vec2(200, 100));
    EXPECT_EQ(middle->getScale(), 1.0f);
    EXPECT_EQ(middle->getColor(), engine::Color3B(255, 255, 255));
    // The next item would stand 100 points from the middle at x 200; 0.95 of that gives 295. Its y
    // drops from 100 by a quarter of 100, to 75.
    EXPECT_NEAR(next->getPosition().x, 295, 1e-3) << "one item out: crowded by 0.95";
    EXPECT_EQ(next->getPosition().y, 75) << "and lowered by a quarter of the half height";
    EXPECT_EQ(next->getScale(), 0.75f);
    EXPECT_EQ(next->getOpacity(), 207);
    EXPECT_GT(middle->getLocalZOrder(), next->getLocalZOrder());
    // Losing a quarter for each of four places would leave a scale of 0, so this item shows the
    // lower limit at work.
    EXPECT_EQ(find("item4")->getScale(), 0.1f) << "far items shrink no further than a tenth";
}

TEST_F(FlickMenuTest, TheListSnapsWithinItsEndsAndSelectsTheItemThatRestsInTheMiddle) {
    struct Case {
        const char* name;
        float finger;
        int index;
    };
    // The row slides half the finger's way (an item's width per half the list's width).
    const Case cases[] = {
        {"1.4 items to the left rests on item 1", -280, 1},
        {"1.6 items to the left rests on item 2", -320, 2},
        {"past the last item stops at the last", -1400, 4},
        {"to the right of the first stays on the first", 300, 0},
        {"a finger within its 10-point slop moves nothing", -8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlickMenu* menu = showList();
        slide(c.finger);
        EXPECT_EQ(selected(), "") << "nothing is selected while the row settles";
        tick(0.3);
        const std::string name = "item" + std::to_string(c.index);
        EXPECT_EQ(selected(), name);
        // Checks the menu's own record as well as the selected look of the items, since the two
        // could disagree.
        EXPECT_EQ(menu->getCurrentItem(), find(name));
        EXPECT_EQ(find(name)->getPosition(), Vec2(200, 100)) << "the selected item rests in the middle";
    }

    FlickMenu* menu = showList();
    // Moves the row by 100 points, exactly one item. The ASSERT that follows matters because the
    // tap checks below start from item 1 selected.
    slide(-200);
    tick(0.3);
    ASSERT_EQ(selected(), "item1");
    // The list covers x 120 to 520 and y 468 to 668, so this tap lands outside it.
    tap(Vec2(20, 20));
    EXPECT_EQ(selected(), "item1") << "a touch outside the list should leave its selection";
    tap(kCentre);
    EXPECT_EQ(selected(), "") << "a tap on the list lets go of the selection while it settles";
    tick(0.3);
    EXPECT_EQ(selected(), "item1") << "and takes the same item again";
    EXPECT_EQ(menu->getCurrentItem(), find("item1"));
}

}  // namespace
