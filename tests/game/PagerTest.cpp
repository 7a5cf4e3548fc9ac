// The pagers on the frame loop: the icon page view's page turns and their limits, the paging scroll
// view's flicks, slow drags and ends (settling exactly on a page), the button that gives up once the
// finger travels, and the banner's page view that ignores drags and page turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/extension/Control.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Sprite.h"
#include "tests/support/EngineFixture.h"
#include "ui/BannerPageView.h"
#include "ui/IconPageView.h"
#include "ui/ScrollViewEx.h"
#include "ui/ScrollableButton.h"

namespace {

using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::extension::ScrollView;

// Pages are 300 wide, so a view resting on page n has the offset -300 * n.
const Size kPage(300, 200);
// Every view sits with its lower-left corner here; (250, 200) is inside all of them.
const Vec2 kCorner(100, 100);
// This is the centre of a page-sized view, 150 and 100 points from its corner.
const Vec2 kInside(250, 200);

// The fixture is itself the icon view's delegate: it gives the page size and counts the scroll
// calls.
class PagerTest : public qor::test::EngineFixture, public IconPageViewDelegate {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(2119);
    }

public:
    Size sizeForPage(IconPageView*) override { return kPage; }
    void pageViewDidScroll(IconPageView*) override { ++scrolled; }

    // The view is placed before its scene runs, so the touches of the test meet it at its final
    // position.
    void show(Node* view) {
        view->setPosition(kCorner);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(view);
        runScene(scene);
    }

    // A drag of the finger by dx, one frame per step of at most 10 points (or `steps` steps).
    void slide(float dx, int steps = 0) {
        // A drag of -200 takes 20 steps and one under 10 points still takes one. Passing more
        // steps spreads the same distance over more frames, which is how a slow drag differs from
        // a flick here.
        drag(kInside, kInside + Vec2(dx, 0), steps > 0 ? steps : std::max(1, int(std::fabs(dx) / 10)));
    }

    int scrolled = 0;
};

TEST_F(PagerTest, IconPagesTurnByTheDragAndStayWithinThePages) {
    IconPageView* view = IconPageView::create(kPage, this);
    ASSERT_NE(view, nullptr);
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    for (int i = 0; i < 4; ++i) {
        Node* page = Node::create();
        page->setContentSize(kPage);
        view->addPage(page);
    }
    show(view);
    EXPECT_EQ(view->getContentSize(), Size(1200, 200));
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(view->getPageAtIndex(i), nullptr);
        // The test sets neither tag nor position; addPage gives both by the order in which the
        // pages were added.
        EXPECT_EQ(view->getPageAtIndex(i)->getTag(), 10086 + i);
        EXPECT_EQ(view->getPageAtIndex(i)->getPosition(), Vec2(300.0f * float(i), 0));
    }
    EXPECT_EQ(view->getPageAtIndex(-1), nullptr);
    EXPECT_EQ(view->getPageAtIndex(4), nullptr);

    struct Step {
        const char* name;
        float finger;
        int page;
    };
    // Each step starts on the page where the one before it ended. The pages move two points for
    // each point of the finger: from page 1, a finger of -200 moves them by 400, which is one full
    // page and 100 points, so two pages are turned and page 3 is reached.
    const Step steps[] = {
        {"a finger of 20 points (40 of pages) goes back", -20, 0},
        {"a finger of 30 points (60 of pages) turns a page", -30, 1},
        {"a longer drag turns as many pages as it covered, and one more", -200, 3},
        {"past the last page it stays on the last", -100, 3},
        {"back to the right", 30, 2},
        {"far to the right it stops at the first", 700, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Reset for each step, so a drag that reports nothing cannot pass on the count of an
        // earlier one.
        scrolled = 0;
        slide(s.finger);
        EXPECT_GT(scrolled, 0) << "the delegate should hear of the drag";
        tick(0.2);
        EXPECT_EQ(view->getCurrentPage(), s.page);
        EXPECT_EQ(view->getContentOffset(), Vec2(-300.0f * float(s.page), 0));
    }
}

TEST_F(PagerTest, ThePagingScrollViewSettlesExactlyOnAPage) {
    ScrollViewEx* view = ScrollViewEx::create(kPage);
    ASSERT_NE(view, nullptr);
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    view->setPageSize(kPage);
    // Four pages side by side, which puts the last one at the offset -900.
    view->setContentSize(Size(1200, 200));
    show(view);

    struct Step {
        const char* name;
        float finger;
        int steps;
        float offset;
    };
    // The steps build on each other. The slow drag of -170 starts at -300 and ends near -470,
    // closer to -600 than to -300. The next one goes from -600 to about -500 and falls back to
    // -600.
    const Step steps[] = {
        {"a flick of 30 points turns a page", -30, 0, -300},
        {"a slow drag of half a page and more settles on the next page", -170, 30, -600},
        {"a slow drag of a third of a page goes back", 100, 30, -600},
        {"a flick of 10 points is too short to turn", 10, 0, -600},
        {"a flick right turns back a page", 30, 0, -300},
        {"a drag past the first page springs back", 400, 60, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        slide(s.finger, s.steps);
        tick(1.0);
        EXPECT_EQ(view->getContentOffset().x, s.offset);
        tick(1.0);
        EXPECT_EQ(view->getContentOffset().x, s.offset) << "the view should rest on the page, not glide on";
    }

    // The view rests at 0 again. This flick starts a turn to -300, and the drag of -100 a tenth of
    // a second later falls into that turn; if it counted, the view would end on a later page.
    slide(-30);
    EXPECT_NE(view->getContentOffset().x, -300) << "the page turn takes its time";
    tick(0.1);
    slide(-100);
    tick(1.0);
    EXPECT_EQ(view->getContentOffset().x, -300)
        << "a flick from the start after springing back should turn one page, and a drag during the turn "
           "should be ignored";
}

TEST_F(PagerTest, AScrollableButtonGivesUpOnceTheFingerTravels) {
    ScrollableButton* button = ScrollableButton::create(engine::ui::Scale9Sprite::create());
    ASSERT_NE(button, nullptr);
    button->setContentSize(Size(200, 200));
    std::vector<std::string> events;
    using EventType = engine::extension::Control::EventType;
    // Both kinds of release are registered, so a press that was given up shows up as "outside"
    // instead of leaving no trace.
    button->addTargetWithActionForControlEvents(
        button,
        [&events](engine::Ref*, EventType type) {
            events.push_back(type == EventType::TOUCH_UP_INSIDE ? "inside" : "outside");
        },
        int(EventType::TOUCH_UP_INSIDE) | int(EventType::TOUCH_UP_OUTSIDE));
    show(button);
    const Vec2 centre = qor::test::worldCenter(button);

    // Three gestures, one event each. The button is 200 points wide, so 20 and 30 points from its
    // centre are both still on it: the distance travelled decides, not leaving the button. The
    // final tap shows that a press that was given up does not disable the next one.
    press(centre);
    move(centre + Vec2(20, 0));
    release(centre + Vec2(20, 0));
    press(centre);
    move(centre + Vec2(30, 0));
    move(centre);
    release(centre);
    tap(centre);
    EXPECT_EQ(events, (std::vector<std::string>{"inside", "outside", "inside"}))
        << "a finger that went 30 points away should not press the button, even back on it";
}

TEST_F(PagerTest, TheBannerPageViewShowsPagesButNeverTurnsThem) {
    BannerPageView* view = BannerPageView::create();
    ASSERT_NE(view, nullptr);
    view->setContentSize(kPage);
    for (int i = 0; i < 3; ++i)
        view->addPage(engine::ui::Layout::create());
    show(view);
    // Read after the view is shown, so it is the position in the running scene that the last check
    // compares with.
    const Vec2 second = view->getPages().at(1)->getPosition();

    // A drag of 250 on a page of 300, a tap and a turn asked for in code: all three have to leave
    // the first page in place.
    slide(-250);
    tap(kInside);
    view->scrollToPage(1);
    tick(1.0);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_EQ(view->getPages().at(1)->getPosition(), second) << "the pages should not have moved";
}

}  // namespace
