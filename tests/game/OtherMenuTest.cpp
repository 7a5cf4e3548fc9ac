// The other screen and the framed web page away from the home: which pages each button opens and where,
// the item-code button by the server's build switch and its address, the help picture book on the first
// visit only, and the addresses the game's own pages may be opened as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/BuildVersionData.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/WebView.h"
#include "home/BulletinView.h"
#include "home/LicenseView.h"
#include "home/OtherLayer.h"
#include "manager/LocalSaveData.h"
#include "network/WebPage.h"
#include "platform/BuildSettings.h"
#include "tests/game/support/GameStateFixture.h"
#include "tests/game/support/WebPages.h"
#include "ui/TutorialLayer.h"

namespace {

using qor::test::findNode;

using qor::test::childOf;

// The page the view shows.
std::string pageOf(const BulletinView* view) {
    // A null view is passed on as a null panel, so a test can call this on a lookup that may have
    // failed.
    return webpages::pageIn(view ? view->getViewPanel() : nullptr);
}

class OtherMenuTest : public gamestate::GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        // A fixed seed makes the drand48 family give the same numbers on every run.
        srand48(3116);
        mainLayer = runWithMainLayer();
        // Emptied after the main layer is up, so a test starts without a switch row whatever the
        // set-up left behind.
        BuildVersionData::purge();
    }
    void TearDown() override {
        BuildVersionData::purge();
        engine::SpriteFrameCache::destroyInstance();
        GameStateFixture::TearDown();
    }

    // Adds a row and replaces none. A test that needs one particular switch value has to purge
    // first, as the loop over the cases does.
    static void setPinFlag(int pin) {
        auto* record = BuildVersionData::createParam();
        record->PIN = pin;
        BuildVersionData::getInstance()->push(record);
    }

    // Gives null after a failed expectation when create fails, so callers assert on the result
    // before using it. The frame that passes lets the screen run once before a test looks at it.
    OtherLayer* open() {
        OtherLayer* other = OtherLayer::create();
        EXPECT_NE(other, nullptr);
        if (other) mainLayer->addChild(other);
        tickFrames(1);
        return other;
    }

    engine::Layer* mainLayer = nullptr;
};

TEST_F(OtherMenuTest, TheItemCodeButtonShowsOnlyWhenTheBuildSwitchIsOne) {
    struct Case {
        const char* name;
        int pin;  // -1: no switch row
        bool shown;
    };
    // The value 2 tells a comparison with one from a plain non-zero test: both would show the
    // button for 1, but the latter would show it for 2 as well.
    const Case cases[] = {
        {"no switch row", -1, false}, {"switch 0", 0, false}, {"switch 1", 1, true}, {"switch 2", 2, false}};
    // The shown case goes on to tap the button, and without an invite code that tap would open no
    // page.
    manager()->setInviteCode("4839201756");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildVersionData::purge();
        // With -1 the table stays empty, while 0 adds a row that says 0. The two are separate
        // cases although both hide the button.
        if (c.pin >= 0) setPinFlag(c.pin);
        OtherLayer* other = open();
        ASSERT_NE(other, nullptr);
        engine::Node* button = findNode(other, "Button_item_code");
        ASSERT_NE(button, nullptr) << dumpScene();
        EXPECT_EQ(button->isVisible(), c.shown) << "the item-code button by the server's build switch";
        if (c.shown) {
            tap(button);
            auto* view = childOf<BulletinView>(other);
            ASSERT_NE(view, nullptr) << "the item-code page opens over the other screen";
            EXPECT_EQ(pageOf(view), OtherLayer::getItemCodeUrl("4839201756"));
            EXPECT_FALSE(findNode(view, "Sprite_title")->isVisible()) << "the page has no title";
        }
        // The screen goes, and an opened page with it, so the next case builds a new screen under
        // its own switch value.
        other->removeFromParent();
        tickFrames(1);
    }
}

TEST_F(OtherMenuTest, TheInviteCodeReachesTheItemCodePageAsUrlEncodedBase64) {
    const std::string page = WebPage::getUrl(WebPage::ITEM_CODE);
    // The expected tail, from "/ice" to the equals sign, is 36 characters long. Taking 36 off the
    // page's length leaves the length of the server part, which is then cut from the setting. A
    // change to the path must change this number too.
    EXPECT_EQ(page, std::string(platform::settings::kDataServerUrl).substr(0, page.size() - 36) +
                        "/ice/html/pin/index.php?INVITE_CODE=");
    // "~~~???" is "fn5+Pz8/" in base64 and "?" is "Pw==": a query parser must get them back unchanged.
    EXPECT_EQ(OtherLayer::getItemCodeUrl("~~~???"), page + "fn5%2BPz8%2F");
    // One byte leaves two padding signs in base64, and each becomes %3D.
    EXPECT_EQ(OtherLayer::getItemCodeUrl("?"), page + "Pw%3D%3D");
    // Ten digits are three full groups of three bytes and one byte over, so this code ends in two
    // escaped padding signs as well.
    EXPECT_EQ(OtherLayer::getItemCodeUrl("4839201756"), page + "NDgzOTIwMTc1Ng%3D%3D");
    // Without a code the whole address is empty, not a page address with an empty parameter; a
    // caller can tell from that that there is nothing to open.
    EXPECT_EQ(OtherLayer::getItemCodeUrl(""), "");
    EXPECT_EQ(OtherLayer::getItemCodeUrl(nullptr), "");

    // The switch is on, so a hidden button cannot be the reason that no page opens below.
    setPinFlag(1);
    OtherLayer* other = open();
    ASSERT_NE(other, nullptr);
    tap(findNode(other, "Button_item_code"));
    EXPECT_EQ(childOf<BulletinView>(other), nullptr) << "without an invite code no page opens";
}

TEST_F(OtherMenuTest, EachButtonOpensItsPage) {
    OtherLayer* other = open();
    ASSERT_NE(other, nullptr);

    // Marks the picture book as seen. Otherwise the first help visit would open the book and the
    // page address would still be empty at the check.
    store()->saveBooleanData(LOCAL_KEY_TUTORIAL_HELP, true);
    tap(findNode(other, "Button_help"));
    auto* help = childOf<BulletinView>(other);
    ASSERT_NE(help, nullptr) << dumpScene();
    EXPECT_EQ(pageOf(help), WebPage::getUrl(WebPage::HELP));
    EXPECT_FALSE(findNode(help, "Sprite_title_base")->isVisible());
    tap(findNode(help, "Button_back"));
    tickFrames(1);
    EXPECT_EQ(childOf<BulletinView>(other), nullptr) << "the back button closes the page";

    tap(findNode(other, "Button_official_website"));
    tap(findNode(other, "Button_contact"));
    // The whole list is compared, so the order of the two taps counts, and the help page opened
    // earlier must not have gone to the browser.
    const std::vector<std::string> browser = {platform::settings::kOfficialSiteUrl,
                                              WebPage::getUrl(WebPage::CONTACT)};
    EXPECT_EQ(application->getOpenedUrls(), browser) << "the site and contact open in the browser";

    // Starting from false makes the true read after the tap a proof that accepting wrote it.
    store()->saveBooleanData(LOCAL_KEY_LICENSE, false);
    tap(findNode(other, "Button_policy"));
    auto* terms = childOf<LicenseView>(other);
    ASSERT_NE(terms, nullptr) << dumpScene();
    auto* web = childOf<engine::ui::WebView>(findNode(terms, "Panel_view"));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->getURL(), WebPage::getUrl(WebPage::LEGAL));
    tap(findNode(terms, "Button_license"));
    tickFrames(1);
    EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_LICENSE)) << "accepting the terms again records it";
    EXPECT_EQ(childOf<LicenseView>(other), nullptr) << "and closes the terms";
    // The search covers the whole running scene and not just the other screen, since a gate could
    // be added to another parent.
    EXPECT_EQ(findNode(runningScene(), "Text_issue"), nullptr) << "the parental gate does not follow";

    tap(findNode(other, "Button_home"));
    EXPECT_EQ(other->getParent(), nullptr) << "the home button closes the screen";
}

TEST_F(OtherMenuTest, TheHelpPictureBookComesFirstOnTheFirstVisitOnly) {
    store()->saveBooleanData(LOCAL_KEY_TUTORIAL_HELP, false);
    BulletinView* view = BulletinView::create();
    ASSERT_NE(view, nullptr);
    mainLayer->addChild(view);
    const std::string help = WebPage::getUrl(WebPage::HELP);
    view->addWebView(help);
    auto* book = childOf<TutorialLayer>(view);
    ASSERT_NE(book, nullptr) << "the first help visit opens the picture book: " << dumpScene();
    EXPECT_EQ(pageOf(view), "") << "the page waits for the book";
    // The flag is already set while the book is still open, so leaving in the middle of it does
    // not bring it back on the next visit.
    EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_TUTORIAL_HELP));
    tap(engine::Vec2(320, 568));
    tickFrames(1);
    EXPECT_EQ(childOf<TutorialLayer>(view), nullptr) << "a tap on the book's only page closes it";
    EXPECT_EQ(pageOf(view), help) << "and the help page follows";

    // The same call as before now takes the other path, because the first one set the flag.
    view->addWebView(help);
    EXPECT_EQ(childOf<TutorialLayer>(view), nullptr) << "later visits show the page at once";
    EXPECT_EQ(pageOf(view), help) << "one web view: the panel is cleared first";
    // A script, a local file and an address without a scheme. An address has to be judged before
    // the panel is cleared, or the refused one would leave an empty panel.
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "//elsewhere.example/x"}) {
        view->addWebView(refused);
        EXPECT_EQ(pageOf(view), help) << refused << " is no web page and leaves the page shown";
    }
}

TEST_F(OtherMenuTest, TheNewsTitleComesFromTheCommonSheet) {
    BulletinView* view = BulletinView::create();
    ASSERT_NE(view, nullptr);
    view->setTitleImage("00_common/00_common_0072.png", "00_common.plist");
    auto* title = dynamic_cast<engine::Sprite*>(findNode(view, "Sprite_title"));
    ASSERT_NE(title, nullptr);
    // The size stands for the picture: it shows that the frame was found in the sheet and put on
    // the sprite.
    EXPECT_EQ(title->getContentSize(), engine::Size(300, 56)) << "the news title plate of the sheet";
    view->setTitleImage("00_common/no_such_frame.png", "00_common.plist");
    EXPECT_EQ(title->getContentSize(), engine::Size(300, 56)) << "a missing frame leaves the title";
}

TEST(WebPageTest, OwnPagesOpenOnlyOverHttpsOrLoopbackHttp) {
    struct Case {
        const char* url;
        bool secure;
    };
    const Case cases[] = {
        {"https://data.example.invalid/ice/html/qor.htm", true},
        {"http://127.0.0.1:8080/ice/html/qor.htm", true},
        {"http://localhost/x", true},
        {"http://[::1]:9/x", true},
        {"http://data.example.invalid/ice/html/qor.htm", false},
        {"http://127.0.0.1@example.com/x", false},
        {"ftp://127.0.0.1/x", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebPage::isSecureUrl(c.url), c.secure) << c.url;
}

}  // namespace
