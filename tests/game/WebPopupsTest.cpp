// The event page and the new-arrivals popup: the event page's buttons switching between the event and
// campaign pages, a banner row that is missing or no web address, the new-arrivals page from its setting
// or none, and the node names by which the away report finds the open web popups and the terms.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/EventBannerMasterData.h"
#include "data/SettingParamData.h"
#include "home/BulletinView.h"
#include "home/InlineWebView.h"
#include "home/LicenseView.h"
#include "home/NewArrivalsPopup.h"
#include "network/WebPage.h"
#include "tests/game/support/GameStateFixture.h"
#include "tests/game/support/WebPages.h"

namespace {

using qor::test::findNode;
using webpages::pageIn;

// Names under .invalid are reserved and never resolve, so no real site can be reached. The two
// pages differ in their last part, which is enough for pageIn to tell which one is open.
constexpr const char* EVENT_PAGE = "https://events.example.invalid/event.html";
constexpr const char* CAMPAIGN_PAGE = "https://events.example.invalid/campaign.html";

class WebPopupsTest : public gamestate::GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        srand48(3117);
        // The popups are hung under this layer, and it is made anew for each test after the base
        // fixture is ready.
        mainLayer = runWithMainLayer();
    }
    void TearDown() override {
        // The banner and setting tables are singletons, so their rows would still be there for the
        // next test if they were not purged here.
        EventBannerMasterData::purge();
        SettingParamData::purge();
        GameStateFixture::TearDown();
    }

    // Adds a row and leaves those already there, so a test that wants a different set has to purge
    // the table first. snprintf cuts an address that is too long for the field and still ends it
    // with a zero.
    static void addBanner(int id, const char* url) {
        _EVENT_BANNER_MASTER_DATA_PARAM* row = EventBannerMasterData::createParam();
        row->ID = id;
        row->OPEN_TYPE = 2;
        std::snprintf(row->URL, sizeof(row->URL), "%s", url);
        EventBannerMasterData::getInstance()->push(row);
    }

    // A button that cannot be found counts as not shown, and the test for null comes first because
    // isVisible needs a node.
    bool shown(engine::Node* popup, const char* name) const {
        engine::Node* node = findNode(popup, name);
        return node && node->isVisible();
    }

    engine::Layer* mainLayer = nullptr;
};

TEST_F(WebPopupsTest, TheEventPagesButtonsSwitchBetweenTheEventAndTheCampaignPages) {
    // The campaign button takes its address from this table, so the rows are put in before
    // anything is tapped.
    addBanner(InlineWebView::EVENT_BANNER_EVENT, EVENT_PAGE);
    addBanner(InlineWebView::EVENT_BANNER_CAMPAIGN, CAMPAIGN_PAGE);
    InlineWebView* view = InlineWebView::create();
    ASSERT_NE(view, nullptr);
    view->setEventButtonEvent();
    view->addWebView(EVENT_PAGE);
    mainLayer->addChild(view);
    tickFrames(1);
    // These are assertions that end the test, as the taps below rely on the buttons being there
    // and on the event page being the one that is open.
    ASSERT_TRUE(shown(view, "Button_challenge"));
    ASSERT_TRUE(shown(view, "Button_campaign"))
        << "the event page comes first, so its way to the campaign shows";
    ASSERT_FALSE(shown(view, "Button_event"));

    // The second round starts from a view that has already been switched there and back, so it
    // would catch an old page left in the panel or a button that works just once. Page and buttons
    // are checked together because they have to change as a pair.
    for (int round = 0; round < 2; ++round) {
        tap(findNode(view, "Button_campaign"));
        EXPECT_EQ(pageIn(view->getViewPanel()), CAMPAIGN_PAGE)
            << "round " << round << ": the campaign replaces the event";
        EXPECT_FALSE(shown(view, "Button_campaign"));
        EXPECT_TRUE(shown(view, "Button_event"));
        tap(findNode(view, "Button_event"));
        EXPECT_EQ(pageIn(view->getViewPanel()), EVENT_PAGE)
            << "round " << round << ": and the event comes back";
        EXPECT_TRUE(shown(view, "Button_campaign"));
        EXPECT_FALSE(shown(view, "Button_event"));
    }

    tap(findNode(view, "Button_challenge"));
    EXPECT_EQ(view->getParent(), nullptr) << "the challenge button closes the page";
}

TEST_F(WebPopupsTest, ACampaignRowThatIsMissingOrNoWebAddressLeavesThePageShown) {
    // The cast gives the braced list its element type. A bare nullptr beside string literals would
    // leave the compiler without one common type to deduce.
    for (const char* campaign :
         {static_cast<const char*>(nullptr), "javascript:alert(1)", "file:///etc/passwd"}) {
        SCOPED_TRACE(campaign ? campaign : "no campaign row");
        // Without this the campaign row of the round before would still be in the table and could
        // answer the tap.
        EventBannerMasterData::purge();
        addBanner(InlineWebView::EVENT_BANNER_EVENT, EVENT_PAGE);
        if (campaign) addBanner(InlineWebView::EVENT_BANNER_CAMPAIGN, campaign);
        InlineWebView* view = InlineWebView::create();
        ASSERT_NE(view, nullptr);
        view->setEventButtonEvent();
        view->addWebView(EVENT_PAGE);
        mainLayer->addChild(view);
        tap(findNode(view, "Button_campaign"));
        // The button is tapped as usual, but a javascript or file address is turned down before
        // the open page is taken away, so the player is not left with an empty panel.
        EXPECT_EQ(pageIn(view->getViewPanel()), EVENT_PAGE);
        // The refused tap leaves the view open, so it is taken down by hand before the next round
        // adds its own.
        view->removeFromParent();
    }
}

TEST_F(WebPopupsTest, TheNewArrivalsPageComesFromItsSettingAndItsBackButtonWorksWithoutIt) {
    struct Case {
        const char* name;
        const char* setting;  // null: no row
        std::string page;
    };
    // A full web address is used as it stands, while a path starting with a slash is completed by
    // WebPage::getUrl. The expected value calls the same function, so this case checks that the
    // popup goes through it and not what the host is. The last two cases expect an empty text,
    // meaning no page.
    const Case cases[] = {
        {"a web address", "https://news.example.invalid/new.html", "https://news.example.invalid/new.html"},
        {"a page of the web host", "/Glaston/data/html/news/new.html",
         WebPage::getUrl("/Glaston/data/html/news/new.html")},
        {"no setting row", nullptr, ""},
        {"no web address", "javascript:alert(1)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row of the case before has to go, or the case with no setting row would find that
        // one.
        SettingParamData::purge();
        if (c.setting) {
            _SETTING_PARAM_DATA_PARAM* row = SettingParamData::createParam();
            // The popup looks its row up by this PID and reads the address from the text value, so
            // the row needs both.
            row->PID = SETTING_NEW_ARRIVALS_URL;
            std::snprintf(row->TXT_VALUE, sizeof(row->TXT_VALUE), "%s", c.setting);
            SettingParamData::getInstance()->push(row);
        }
        NewArrivalsPopup* popup = NewArrivalsPopup::createLayer();
        ASSERT_NE(popup, nullptr);
        mainLayer->addChild(popup);
        tickFrames(1);
        // The panel has to exist even when there is no page to put in it; it is checked here
        // because the lines below use it.
        ASSERT_NE(popup->getViewPanel(), nullptr);
        EXPECT_EQ(pageIn(popup->getViewPanel()), c.page);
        if (c.page.empty()) {
            // An empty text from pageIn says there is no page address, and the child count adds
            // that no web view was put into the panel at all.
            EXPECT_EQ(popup->getViewPanel()->getChildrenCount(), 0u) << "the popup opens with no page";
        }
        // Tapped in each case, so a popup without a page can still be closed.
        tap(findNode(popup, "Button_back"));
        EXPECT_EQ(popup->getParent(), nullptr) << "the back button closes the popup";
    }
}

TEST_F(WebPopupsTest, EachWebPopupCarriesTheNodeNameTheAwayReportLooksFor) {
    struct Case {
        const char* name;
        engine::Node* popup;
    };
    // The popups are all created up front but added to the layer one at a time, and each is
    // removed before the next one, so a lookup cannot hit the node of a neighbour.
    const Case cases[] = {
        {"Layer_bulletin", BulletinView::create()},
        {"Layer_webview", InlineWebView::create()},
        {"Layer_new_arrivals", NewArrivalsPopup::createLayer()},
        {"Layer_license", LicenseView::create()},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.popup, nullptr) << c.name;
        mainLayer->addChild(c.popup);
        // The search starts at the main layer and not at the popup, because the name sits on a
        // node below the popup. Whoever finds it has to go up one step to reach the popup itself.
        engine::Node* named = findNode(mainLayer, c.name);
        ASSERT_NE(named, nullptr) << c.name;
        EXPECT_EQ(named->getParent(), c.popup) << "removing the parent of " << c.name << " closes the popup";
        c.popup->removeFromParent();
    }
}

}  // namespace
