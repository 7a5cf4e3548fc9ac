// The first starts at the title: the legal terms in a web view, then the parental gate's sum, each shown
// until it has been agreed to; while either is up no tap reaches the title. The login that a tap starts
// afterwards goes to the fake game server over loopback.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/WebView.h"
#include "home/AdultApporvalDialog.h"
#include "home/LicenseView.h"
#include "manager/UUIDUtility.h"
#include "network/ServerAPI.h"
#include "platform/BuildSettings.h"
#include "scene/TitleScene.h"
#include "tests/game/support/GameStateFixture.h"
#include "tests/game/support/StartupRoad.h"

namespace {

using qor::test::childOf;

constexpr const char* WORLD_UUID = "0f8fad5b-d9cb-469f-a165-70867728950e";  // assets/devworld/player.json
// The first test cuts this path off the end of the page's URL and treats what remains as the web
// host.
constexpr const char* LEGAL_PATH = "/Glaston/data/html/game/legal.html";
const engine::Vec2 SCREEN_CENTRE(320, 568);

using startuproad::type;

using RandState = std::array<unsigned short, 3>;

// Seeds the generator so that the gate's next two draws are `first` and `second`; returns that state.
// srand48 leaves the low 16 bits of the state fixed, which ties the low bits of two consecutive draws
// together, so pairs such as 0 and 0 never follow it: the whole state is set instead.
RandState seedQuestion(int first, int second) {
    // The loop has no end condition, so `first` and `second` must both lie in 0 to 99; any other
    // pair would keep it running for good. Roughly one state in 10,000 fits a given pair, so it
    // ends quickly. The factor spreads a small `i` over the upper bits of `x`, from which the
    // three words of the state are taken.
    for (std::uint64_t i = 1;; ++i) {
        const std::uint64_t x = i * 0x9E3779B97F4A7C15ull;
        RandState state = {static_cast<unsigned short>(x >> 16), static_cast<unsigned short>(x >> 32),
                           static_cast<unsigned short>(x >> 48)};
        // seed48 copies the array into the generator, so the two trial draws leave `state`
        // untouched. That is why the second seed48 call can rewind to the same state, and why the
        // caller may replay it later.
        seed48(state.data());
        const long a = lrand48() % 100;
        const long b = lrand48() % 100;
        if (a != first || b != second) continue;
        seed48(state.data());
        return state;
    }
}

// The question the gate shows after `draws` earlier questions from `state`.
std::string questionAfter(RandState state, int draws) {
    // This resets the process-wide generator, so it must not run between seedQuestion() and the
    // moment the gate draws its numbers. One question takes two draws: with `draws` = 1, two
    // values are skipped and the third and fourth make the question.
    seed48(state.data());
    for (int i = 0; i < 2 * draws; ++i)
        lrand48();
    // The draws stand in two statements because the operands of one `+` expression may be
    // evaluated in either order, which could swap the two numbers.
    const long a = lrand48() % 100;
    const long b = lrand48() % 100;
    return std::to_string(a) + "+" + std::to_string(b) + "=?";
}

// Every test sets the two stored agreements with agree(), builds the title with startTitle(), and
// then looks up the views through the getters. The agreements must be set first, since they decide
// what the title puts up.
class LicenseGateTest : public gamestate::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // With a fixed seed, the tests that don't call seedQuestion() still get the same questions
        // on each run.
        srand48(3116);
        GameManager::setSceneFactory(SCENE_TITLE, &TitleScene::createScene);
        engine::UserDefault::getInstance()->setStringForKey(UUIDUtility::LOGIN_ID_KEY, WORLD_UUID);
        manager()->init();
    }

    void TearDown() override {
        ServerFixture::TearDown();
        sceneprobe::install();
    }

    // Both flags are written each time, also when false. The tests that loop over cases need this:
    // a right answer in one case stores the approval, and the next case must start without it.
    static void agree(bool license, bool adult) {
        store()->saveBooleanData(LOCAL_KEY_LICENSE, license);
        store()->saveBooleanData(LOCAL_KEY_ADULT_APPROVAL, adult);
    }

    TitleScene* title() const { return dynamic_cast<TitleScene*>(find("TitleScene")); }

    // Builds a new title scene and runs one frame before looking for its layer. A function that
    // returns a value can't use ASSERT, so a missing layer is recorded here and returned as null;
    // callers must stop on null themselves.
    TitleScene* startTitle() {
        runScene(TitleScene::createScene());
        tickFrames(1);
        TitleScene* layer = title();
        EXPECT_NE(layer, nullptr) << dumpScene();
        return layer;
    }

    // Both getters search under the current title on every call. A test can therefore keep an
    // earlier pointer and compare it with a new result to tell "still the same view" from
    // "closed", without dereferencing the old one.
    LicenseView* licenseView() const { return childOf<LicenseView>(title()); }
    AdultApporvalDialog* gate() const { return childOf<AdultApporvalDialog>(title()); }

    // The cast gives null when the node is absent and also when a node of that name is not an edit
    // box.
    engine::ui::EditBox* inputBox() const {
        return dynamic_cast<engine::ui::EditBox*>(find("TextField_input"));
    }
    std::string question() const {
        auto* text = dynamic_cast<engine::ui::Text*>(find("Text_issue"));
        return text ? text->getString() : "";
    }

    // A second of frames after a tap: a login it started would have reached the server.
    void expectNoLogin(const std::string& what) {
        // The check wants the server's whole log to be empty, not just free of new entries, so it
        // can't be used in a test once a login has been sent.
        settle();
        EXPECT_TRUE(server->apis().empty()) << what;
        EXPECT_FALSE(title() && title()->isBusy()) << what;
    }
};

TEST_F(LicenseGateTest, FirstStartShowsTheTermsAndAcceptingOpensTheGate) {
    agree(false, false);
    ASSERT_NE(startTitle(), nullptr);
    LicenseView* view = licenseView();
    ASSERT_NE(view, nullptr) << "the terms are shown on the first start: " << dumpScene();
    EXPECT_EQ(gate(), nullptr) << "the gate waits for the terms";

    engine::Node* panel = find("Panel_view");
    auto* web = childOf<engine::ui::WebView>(panel);
    ASSERT_NE(web, nullptr) << dumpScene();
    const std::string url = web->getURL();
    // Guards the subtraction below: with a shorter URL the unsigned length would wrap round and
    // `host` would become the whole URL.
    ASSERT_GT(url.size(), std::string(LEGAL_PATH).size());
    const std::string host = url.substr(0, url.size() - std::string(LEGAL_PATH).size());
    EXPECT_EQ(url.substr(host.size()), LEGAL_PATH) << url;
    EXPECT_EQ(host.rfind("https://", 0), 0u) << "the legal page comes from the HTTPS web host: " << url;
    EXPECT_EQ(host.find('/', 8), std::string::npos) << "the host has no path of its own: " << url;
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(std::string(platform::settings::kDataServerUrl).rfind(host, 0), 0u)
        << "the web host is the data server's host: " << url;
    EXPECT_EQ(web->getContentSize().width, panel->getContentSize().width);
    EXPECT_EQ(web->getContentSize().height, panel->getContentSize().height);
    EXPECT_TRUE(web->getScalesPageToFit());

    tap(SCREEN_CENTRE);
    expectNoLogin("a tap on the terms does not reach the title");
    EXPECT_EQ(licenseView(), view) << "and leaves the terms up";

    tap(find("Button_license"));
    tickFrames(1);
    EXPECT_EQ(licenseView(), nullptr) << "accepting closes the terms";
    EXPECT_NE(gate(), nullptr) << "and opens the gate on the title: " << dumpScene();
    restartStore();
    EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_LICENSE)) << "the acceptance is stored";
    // Accepting the terms must not count as passing the gate; the two agreements are stored apart.
    EXPECT_FALSE(store()->getBooleanData(LOCAL_KEY_ADULT_APPROVAL));

    tap(SCREEN_CENTRE);
    expectNoLogin("a tap on the gate does not reach the title");
    EXPECT_NE(gate(), nullptr);
}

TEST_F(LicenseGateTest, AcceptingFromElsewhereOnlyStoresTheAcceptance) {
    agree(false, true);
    engine::Layer* layer = runWithMainLayer();
    // Here the view hangs under a plain layer instead of a title, so accepting has no title on
    // which to open a gate.
    LicenseView* view = LicenseView::create();
    ASSERT_NE(view, nullptr);
    layer->addChild(view);
    tap(find("Button_license"));
    tickFrames(1);
    EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_LICENSE));
    EXPECT_TRUE(layer->getChildren().empty()) << "the view closes and opens nothing: " << dumpScene();
}

TEST_F(LicenseGateTest, TheGateAcceptsTheRightSumAndThenATapLogsIn) {
    struct Case {
        int first;
        int second;
        const char* answer;
    };
    // The numbers run from 0 to 99, so the cases take the smallest sum, 0, the largest, 198, and
    // one between, 37 + 5 = 42.
    const Case cases[] = {{0, 0, "0"}, {99, 99, "198"}, {37, 5, "42"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        agree(true, false);
        // Seeding comes directly before the title is built, because the gate draws its two numbers
        // while it is being set up. Any other draw in between would shift the question.
        seedQuestion(c.first, c.second);
        ASSERT_NE(startTitle(), nullptr);
        EXPECT_EQ(licenseView(), nullptr) << "the terms were accepted earlier";
        ASSERT_NE(gate(), nullptr) << "the gate shows at once: " << dumpScene();
        EXPECT_EQ(question(), std::to_string(c.first) + "+" + std::to_string(c.second) + "=?");
        type(inputBox(), c.answer);
        tap(find("Button_ok"));
        tickFrames(1);
        EXPECT_EQ(gate(), nullptr) << "the right answer closes the gate";
        restartStore();
        EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_ADULT_APPROVAL)) << "and is stored";
    }
    // Three titles have come and gone by now, and neither the typing nor the taps on the OK button
    // may have started a login on the title beneath.
    EXPECT_TRUE(server->apis().empty());
    tap(SCREEN_CENTRE);
    ASSERT_TRUE(runUntil([&] { return server->count(API_LOGIN) == 1; }))
        << "with the gate passed a tap logs in";
}

TEST_F(LicenseGateTest, AWrongOrEmptyAnswerBringsANewQuestionAndKeepsTheText) {
    struct Case {
        int first;
        int second;
        const char* answer;
    };
    // An empty box is not the answer 0.
    const Case cases[] = {{0, 0, ""}, {99, 99, "197"}, {37, 5, "24"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer '") + c.answer + "'");
        agree(true, false);
        // The state is kept so that the second question can be foretold: questionAfter(seed, 1)
        // skips the pair drawn for the first one.
        const RandState seed = seedQuestion(c.first, c.second);
        ASSERT_NE(startTitle(), nullptr);
        AdultApporvalDialog* dialog = gate();
        ASSERT_NE(dialog, nullptr);
        type(inputBox(), c.answer);
        tap(find("Button_ok"));
        tickFrames(1);
        // Comparing pointers shows that the same dialog stayed up, rather than one closing and
        // another opening in its place.
        EXPECT_EQ(gate(), dialog) << "the gate stays";
        EXPECT_EQ(question(), questionAfter(seed, 1)) << "with the next question";
        // The sum has to change together with the numbers; one left over from the first question
        // would make the right answer to the new one fail.
        EXPECT_EQ(dialog->getSum(), dialog->getFirst() + dialog->getSecond());
        ASSERT_NE(inputBox(), nullptr);
        EXPECT_EQ(inputBox()->getText(), c.answer) << "the typed text stays";
        EXPECT_FALSE(store()->getBooleanData(LOCAL_KEY_ADULT_APPROVAL));
    }
    expectNoLogin("nothing logs in while the gate is up");
}

TEST_F(LicenseGateTest, TheInputTakesThreeDigitsAtMost) {
    agree(true, false);
    ASSERT_NE(startTitle(), nullptr);
    engine::ui::EditBox* box = inputBox();
    ASSERT_NE(box, nullptr) << "the edit box takes the text field's name: " << dumpScene();
    EXPECT_EQ(box->getInputMode(), engine::ui::EditBox::InputMode::NUMERIC);
    EXPECT_EQ(box->getMaxLength(), 3);
    EXPECT_EQ(box->getPlaceHolder(), "こたえ") << "the field's placeholder";
    EXPECT_EQ(box->getFontSize(), 28) << "the field's font size";
    EXPECT_EQ(box->getContentSize().width, 280);
    EXPECT_EQ(box->getContentSize().height, 34);
    // The layout's field is anchored at its left edge: the box sits at the field's centre.
    EXPECT_EQ(box->getPosition().x, 280);
    EXPECT_EQ(box->getPosition().y, 210);
    EXPECT_EQ(gate()->getEditBox(), box);

    struct Case {
        const char* typed;
        const char* shown;
    };
    // Characters that are not ASCII digits are dropped, and what is left is cut to three: "1-2"
    // gives "12" and "0198" gives "019". Three digits are enough for the largest sum, 198.
    const Case cases[] = {
        {"7a", "7"}, {"a", ""}, {"0198", "019"}, {"1-2", "12"}, {"4\xEF\xBC\x95", "4"} /* a full-width 5 */,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // One box serves all the cases, so the text of the previous case has to be cleared first.
        box->setText("");
        type(box, c.typed);
        EXPECT_EQ(box->getText(), c.shown);
    }
}

TEST_F(LicenseGateTest, CancelEndsTheAppAndTheGateShowsOnTheNextStart) {
    agree(true, false);
    ASSERT_NE(startTitle(), nullptr);
    ASSERT_NE(gate(), nullptr);
    tap(find("Button_cancel"));
    EXPECT_TRUE(director()->isEnded()) << "cancel ends the application";
    EXPECT_EQ(gate(), nullptr) << "after closing the gate";
    EXPECT_TRUE(server->apis().empty());

    restartStore();
    EXPECT_FALSE(store()->getBooleanData(LOCAL_KEY_ADULT_APPROVAL));
    // The application has ended, so the new title is created but not run. The gate is therefore
    // looked up under `next` directly and not through gate(), which goes by the running scene.
    TitleScene* next = TitleScene::create();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(childOf<AdultApporvalDialog>(next), nullptr) << "the next start asks again";
    EXPECT_EQ(childOf<LicenseView>(next), nullptr);
}

TEST_F(LicenseGateTest, BothAgreedShowNeitherAndATapLogsIn) {
    agree(true, true);
    ASSERT_NE(startTitle(), nullptr);
    EXPECT_EQ(licenseView(), nullptr);
    EXPECT_EQ(gate(), nullptr);
    // The same tap that must do nothing while a view is up has to start a login here, which shows
    // that the point tapped does reach the title.
    tap(SCREEN_CENTRE);
    ASSERT_TRUE(runUntil([&] { return server->count(API_LOGIN) == 1; })) << dumpScene();
}

TEST_F(LicenseGateTest, WithoutTheInputFieldNoAnswerIsRight) {
    // A downloaded layout without the input overrides the built-in one.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string pack = tempDir() + "/pack/";
    files->createDirectory(pack);
    std::ifstream in(qor::test::sourceDir() + "/assets/game/adultapproval_dialog.csb");
    std::string layout((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t field = layout.find("\"name\": \"TextField_input\"");
    // Also catches a layout file that could not be read, since the text is then empty. Without
    // this stop, replace() would throw on npos.
    ASSERT_NE(field, std::string::npos);
    layout.replace(field, std::string("\"name\": \"TextField_input\"").size(),
                   "\"name\": \"TextField_other\"");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the title loads it.
    std::ofstream(pack + "adultapproval_dialog.csb", std::ios::binary) << layout;
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), pack);
    files->setSearchPaths(paths);

    agree(true, false);
    // The sum is 0 on purpose: it is the one value that a missing input would match if "no text"
    // were read as the number 0.
    seedQuestion(0, 0);
    ASSERT_NE(startTitle(), nullptr);
    AdultApporvalDialog* dialog = gate();
    ASSERT_NE(dialog, nullptr) << dumpScene();
    EXPECT_EQ(dialog->getEditBox(), nullptr);
    EXPECT_EQ(inputBox(), nullptr);
    EXPECT_EQ(dialog->getSum(), 0);
    tap(find("Button_ok"));
    tickFrames(1);
    EXPECT_EQ(gate(), dialog) << "even a sum of 0 is not answered without an input";
    EXPECT_FALSE(store()->getBooleanData(LOCAL_KEY_ADULT_APPROVAL));
}

TEST_F(LicenseGateTest, AViewOrGateWhoseLayoutWillNotLoadStillKeepsThePlayerFromTheGame) {
    // `license` chooses which view the title tries to open: false brings up the terms, true skips
    // them and goes on to the gate.
    const struct {
        const char* file;
        bool license;
    } cases[] = {{"license_layer.csb", false}, {"adultapproval_dialog.csb", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A downloaded pack's broken copy comes before the built-in file.
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::string pack = tempDir() + "/broken/";
        files->createDirectory(pack);
        // The JSON breaks off after its first entry, so the file is found but can't be parsed.
        std::ofstream(pack + c.file, std::ios::binary) << "{\"format\": \"qor-layout\", ";
        std::vector<std::string> paths = files->getSearchPaths();
        paths.insert(paths.begin(), pack);
        files->setSearchPaths(paths);

        agree(c.license, false);
        ASSERT_NE(startTitle(), nullptr);
        EXPECT_TRUE(c.license ? gate() != nullptr : licenseView() != nullptr) << dumpScene();
        tap(SCREEN_CENTRE);
        expectNoLogin(c.file);

        // Takes the pack folder off the front again, so that the next case starts from the
        // original search paths.
        paths.erase(paths.begin());
        files->setSearchPaths(paths);
    }
}

}  // namespace
