// The production screen on the home against the fake server: the page it opens on and its tab, every page
// change behind the white cover (the page changes once the screen is white, a layer handed in leaves at
// that moment), overlapping changes, the tabs and swipes, and the status saves each opening, change and
// closing sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/menu/MenuItem.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/ui/Layout.h"
#include "manager/SoundManager.h"
#include "network/ServerAPI.h"
#include "production/IceFlowLayer.h"
#include "tests/game/support/ProductionFixture.h"
#include "ui/RadioMenu.h"
#include "ui/WidgetUtil.h"

namespace {

// One status save of a screen over the home: the status, then the missions, the cleanliness and the
// presents.
const std::vector<int> SAVE = {API_SAVE_USER_STATUS,       API_MISSION_CHECK,     API_GET_USER_MISSION,
                               API_GET_USER_MISSION_COUNT, API_GET_USER_CLEANING, API_GET_PRESENT_LIST};

// Takes its list by value, so the caller's copy keeps its order. Sorting both sides of a
// comparison ignores the order of the requests but still counts repeats: a request sent twice
// doesn't match one expected once.
std::vector<int> sorted(std::vector<int> apis) {
    std::sort(apis.begin(), apis.end());
    return apis;
}

// `n` saves, as the server may take their requests in any order.
std::vector<int> saves(int n) {
    // The result grows by the whole of SAVE for each save: saves(2) holds 12 entries with each API
    // twice, and saves(0) is empty, which the swipe test uses to expect no request at all.
    std::vector<int> apis;
    for (int i = 0; i < n; ++i)
        apis.insert(apis.end(), SAVE.begin(), SAVE.end());
    return sorted(apis);
}

// Tabs are found by tag, which equals their page number. The result is null when the flow has no
// tab control, or when the child with that tag is missing or isn't a MenuItem, so callers must
// check it before use.
engine::MenuItem* tabOf(const IceFlowLayer* flow, int page) {
    return flow->getTabControl() ? dynamic_cast<engine::MenuItem*>(flow->getTabControl()->getChildByTag(page))
                                 : nullptr;
}

// The tag of the tab shown selected, -1 when none or several are.
int selectedTab(const IceFlowLayer* flow) {
    int selected = -1;
    for (int page = 0; page < IceFlowLayer::PAGE_COUNT; ++page) {
        engine::MenuItem* tab = tabOf(flow, page);
        // A missing tab counts as not selected here; the opening test checks separately that each
        // tab exists.
        if (!tab || !tab->isSelected()) continue;
        // A second selected tab ends the search with -1. With tabs 0 and 2 both selected, 0 is
        // recorded first and 2 then returns -1, so comparing with a page number also proves that
        // no other tab is lit.
        if (selected >= 0) return -1;
        selected = page;
    }
    return selected;
}

class ProductionFlowTest : public production::ProductionServerFixture {
protected:
    void SetUp() override {
        ProductionServerFixture::SetUp();
        // A fixed seed makes numbers drawn from the drand48 family the same on each run.
        srand48(4130);
    }

    // The tests that start here count only the saves of their own changes, so the opening save
    // must be out of the request list by the time this returns.
    IceFlowLayer* open(int page) { return openFlow(page); }

    // Reads the page from the multiplex, while getCurrentPage() is the flow's own answer. The
    // tests compare both, so a switch that updates just one of them fails.
    static int shownPage(const IceFlowLayer* flow) { return flow->getMultiplex()->getEnabledLayerIndex(); }
    static int cover(const IceFlowLayer* flow) { return flow->getCover()->getOpacity(); }
};

TEST_F(ProductionFlowTest, OpensOnTheHomesPageWithItsTabSelectedAndATabOnlyForPagesItHas) {
    for (int page = 0; page < IceFlowLayer::PAGE_COUNT; ++page) {
        SCOPED_TRACE("opened on page " + std::to_string(page));
        IceFlowLayer* flow = IceFlowLayer::createWithStatus(page);
        ASSERT_NE(flow, nullptr);
        home->addChild(flow);
        // One frame only: the checks below look at the screen as it first appears, before settle()
        // is called.
        tickFrames(1);
        EXPECT_EQ(shownPage(flow), page) << "the first page shown is the one asked for, not page 0";
        EXPECT_EQ(flow->getCurrentPage(), page);
        EXPECT_EQ(selectedTab(flow), page) << "its tab alone is shown selected";
        EXPECT_EQ(cover(flow), 0) << "no cover when the screen opens";
        EXPECT_TRUE(flow->getMultiplex()->getChildren().at(0)->isRunning()) << "the shown page entered";
        for (int tab = 0; tab < IceFlowLayer::PAGE_COUNT; ++tab) {
            ASSERT_NE(tabOf(flow, tab), nullptr) << "tab " << tab << " is built from the tab sheet";
            EXPECT_EQ(tabOf(flow, tab)->isEnabled(), flow->getLayer(tab) != nullptr)
                << "tab " << tab << " takes touches exactly when the screen has its page";
        }
        EXPECT_EQ(flow->getLayer(3), nullptr);
        EXPECT_EQ(flow->getLayer(-1), nullptr);
        // The flow leaves and its requests settle before the next round, so each page opens on a
        // home without the previous screen.
        flow->removeFromParent();
        ASSERT_TRUE(settle());
    }
}

TEST_F(ProductionFlowTest, APageChangesOnlyOnceTheCoverIsWhiteAndTheStatusIsSavedAtOnce) {
    IceFlowLayer* flow = open(ICE_FLOW_FLAVOR);
    ASSERT_NE(flow, nullptr);
    engine::Layer* leaving = engine::Layer::create();
    leaving->retain();  // read after the switch lets it go
    flow->addChild(leaving);

    flow->changeStatus(ICE_FLOW_SHOWCASE, leaving);
    EXPECT_TRUE(hasOverlay(home)) << "the save goes out behind a wait overlay at once";
    // With a fade of 0.25 s, a linear one would stand near 204 of 255 after 0.2 s, so the bound of
    // 150 below leaves some room while still proving that the cover is well on its way.
    tick(0.2);
    EXPECT_EQ(shownPage(flow), ICE_FLOW_FLAVOR) << "the page stays while the cover fades in";
    EXPECT_EQ(flow->getCurrentPage(), ICE_FLOW_FLAVOR);
    EXPECT_EQ(leaving->getParent(), flow) << "the layer handed in stays until the switch";
    EXPECT_GT(cover(flow), 150);
    // A short step past the switch point, so that the page is read soon after the change and the
    // fade-out still has to run in the tick further down.
    tickFrames(3);
    EXPECT_EQ(shownPage(flow), ICE_FLOW_SHOWCASE) << "the page changed while the screen was white";
    EXPECT_EQ(flow->getCurrentPage(), ICE_FLOW_SHOWCASE);
    EXPECT_EQ(selectedTab(flow), ICE_FLOW_SHOWCASE);
    EXPECT_EQ(leaving->getParent(), nullptr) << "the layer handed in left at the switch";
    // Balances the retain above. Only EXPECT checks stand between the two, so a failed one doesn't
    // return early and leak the layer.
    leaving->release();
    EXPECT_FALSE(flow->getMultiplex()->getChildren().empty());
    tick(0.25);
    EXPECT_EQ(cover(flow), 0) << "the cover fades out again over 0.25 s";
    ASSERT_TRUE(settle());
    EXPECT_EQ(sorted(takeRequests()), saves(1)) << "one status save for one page change";
    EXPECT_EQ(home->rankUpChecks, 0) << "only the closing save checks for a rank-up";
}

TEST_F(ProductionFlowTest, OverlappingChangesEachSaveAndTheLastSwitchDecides) {
    IceFlowLayer* flow = open(ICE_FLOW_FLAVOR);
    ASSERT_NE(flow, nullptr);
    flow->changeStatus(ICE_FLOW_ICE_MAKE);
    // The second change starts 0.1 s into the first. Their switches are then due at 0.25 s and
    // 0.35 s, so the read at 0.3 s falls between them and the one at 0.4 s comes after both.
    tick(0.1);
    flow->changeStatus(ICE_FLOW_SHOWCASE);
    tick(0.2);
    EXPECT_EQ(flow->getCurrentPage(), ICE_FLOW_ICE_MAKE) << "the first switch runs at its own 0.25 s";
    tick(0.1);
    EXPECT_EQ(flow->getCurrentPage(), ICE_FLOW_SHOWCASE) << "the second one's switch comes last and decides";
    EXPECT_EQ(shownPage(flow), ICE_FLOW_SHOWCASE);
    EXPECT_EQ(selectedTab(flow), ICE_FLOW_SHOWCASE);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sorted(takeRequests()), saves(2)) << "each change sends its own save";
    EXPECT_EQ(cover(flow), 0) << "the screen ends uncovered";
}

TEST_F(ProductionFlowTest, TabsAndSwipesChangeToTheirPageAndTheShownPagesTabDoesNothing) {
    IceFlowLayer* flow = open(ICE_FLOW_ICE_MAKE);
    ASSERT_NE(flow, nullptr);
    const std::string tabSound = qorSESoundFile[SE_TAB_CHANGE].file;

    flow->buttonIceMakeEvent(tabOf(flow, ICE_FLOW_ICE_MAKE));
    // 0.6 s outlasts a full cover cycle of 0.25 s in and 0.25 s out, so a change started by
    // mistake would have shown itself before the checks.
    tick(0.6);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(takeEffects().empty()) << "the shown page's tab plays no sound";
    EXPECT_TRUE(takeRequests().empty()) << "and changes nothing";

    flow->buttonShowcaseEvent(tabOf(flow, ICE_FLOW_SHOWCASE));
    EXPECT_EQ(takeEffects(), std::vector<std::string>{tabSound});
    tick(0.6);
    EXPECT_EQ(flow->getCurrentPage(), ICE_FLOW_SHOWCASE);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sorted(takeRequests()), saves(1));

    flow->changeTab(3);
    flow->changeTab(-1);
    // selectedTab() gives -1 when nothing is selected, so this fails if a bad index clears the
    // selection as well as if it moves it.
    EXPECT_EQ(selectedTab(flow), ICE_FLOW_SHOWCASE) << "tabs outside 0..2 change nothing";

    // The rows run as a chain: each starts on the page where the one before it ended, and the
    // first on the showcase page reached by the button above. A new or moved row must keep that
    // link.
    const struct {
        EventListenerGesture::SwipeDirection direction;
        int from;
        int to;
    } swipes[] = {
        {EventListenerGesture::SWIPE_LEFT, ICE_FLOW_SHOWCASE, ICE_FLOW_FLAVOR},
        {EventListenerGesture::SWIPE_LEFT, ICE_FLOW_FLAVOR, ICE_FLOW_ICE_MAKE},
        {EventListenerGesture::SWIPE_RIGHT, ICE_FLOW_ICE_MAKE, ICE_FLOW_FLAVOR},
        {EventListenerGesture::SWIPE_RIGHT, ICE_FLOW_FLAVOR, ICE_FLOW_SHOWCASE},
        {EventListenerGesture::SWIPE_UP, ICE_FLOW_SHOWCASE, ICE_FLOW_SHOWCASE},
        {EventListenerGesture::SWIPE_DOWN, ICE_FLOW_SHOWCASE, ICE_FLOW_SHOWCASE},
    };
    for (const auto& swipe : swipes) {
        SCOPED_TRACE("swipe " + std::to_string(swipe.direction) + " on page " + std::to_string(swipe.from));
        // Stops the test at the first broken link, as the later rows would start from the wrong
        // page.
        ASSERT_EQ(flow->getCurrentPage(), swipe.from);
        flow->checkSwipe(swipe.direction, nullptr);
        tick(0.6);
        EXPECT_EQ(flow->getCurrentPage(), swipe.to);
        EXPECT_EQ(shownPage(flow), swipe.to);
        ASSERT_TRUE(settle());
        // Taking the requests must also empty the list, or the second swipe would find two saves
        // instead of one. Vertical swipes stay on their page and expect saves(0), an empty list.
        EXPECT_EQ(sorted(takeRequests()), saves(swipe.from == swipe.to ? 0 : 1));
    }
}

TEST_F(ProductionFlowTest, TheHubsFlavourButtonOpensItCountedOnTheHomeAndOnlyTheClosingSaveChecksForARankUp) {
    engine::Node* button = WidgetUtil::seekNodeByName(home, "Button_make_flavor");
    ASSERT_NE(button, nullptr) << "the hub has its make-flavour button";
    // Drops the effects played so far, so that the next take holds just the sound of the tap.
    takeEffects();
    tap(button);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{qorSESoundFile[SE_TAB_CHANGE].file});
    IceFlowLayer* flow = qor::test::childOf<IceFlowLayer>(home);
    ASSERT_NE(flow, nullptr) << "the button opens the production screen over the hub";
    EXPECT_EQ(flow->getCurrentPage(), ICE_FLOW_FLAVOR) << "on its flavour-making page";
    EXPECT_EQ(selectedTab(flow), ICE_FLOW_FLAVOR);
    EXPECT_NE(flow->getLayer(ICE_FLOW_FLAVOR), nullptr);
    EXPECT_FALSE(home->isOnTop()) << "the flow counts itself on the home";
    EXPECT_FALSE(home->getFloorPanel()->isVisible()) << "and hides the shop floor";
    ASSERT_TRUE(settle());
    EXPECT_EQ(sorted(takeRequests()), saves(1)) << "opening saves the status";
    EXPECT_EQ(home->rankUpChecks, 0);

    // The count and the shop floor are read right after the removal, before settle(), so both must
    // be restored without waiting for the server. The rank-up check is read only once the closing
    // save has settled.
    flow->removeFromParent();
    EXPECT_TRUE(home->isOnTop()) << "closing takes it off the count before its save";
    EXPECT_TRUE(home->getFloorPanel()->isVisible());
    ASSERT_TRUE(settle());
    EXPECT_EQ(sorted(takeRequests()), saves(1)) << "closing saves the status";
    EXPECT_EQ(home->rankUpChecks, 1) << "after which the home checks for a rank-up";
}

}  // namespace
