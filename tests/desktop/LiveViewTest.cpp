// The live view's server over real HTTP on loopback, with the frame loop on the virtual clock: only the
// key opens it, frames go out only when the picture changes, lines come in order from the start, and a
// page can send fingers and the view's few commands but nothing else.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/LiveView.h"
#include "engine/render/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

namespace {

// Each test gets its own server, started on a port the system picks; SetUp reads that port and the
// key back from the address file, and get and post build their requests from them. Both helpers
// block the test's thread, so they suit the page, log and input addresses, which answer without
// the frame loop. A frame request needs the loop, so frameAfter sends it from another thread and
// steps the loop meanwhile. What a page posts is read back with takeInput, on the test's side.
class LiveViewTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string error;
        view = desktop::LiveView::start(0, qor::test::sourceDir() + "/desktop/web", error);
        ASSERT_TRUE(view) << "the live view should start: " << error;
        std::ifstream lead(view->addressFile());
        std::stringstream text;
        text << lead.rdbuf();
        std::smatch found;
        const std::string page = text.str();
        // Group 1 is the port and group 2 the key in lower-case hex. The check has to stop SetUp,
        // because std::stoi below throws on an empty match.
        ASSERT_TRUE(
            std::regex_search(page, found, std::regex("url=http://127\\.0\\.0\\.1:(\\d+)/([0-9a-f]+)/")))
            << "the address file should lead to the page on loopback";
        port = std::stoi(found[1]);
        // Kept with a leading slash and no trailing one, so tests append "/frame" or "/log"
        // directly and strip the slash with substr(1) to get the bare key.
        root = "/" + found[2].str();
        EXPECT_EQ(view->openAddress(), "http://127.0.0.1:" + found[1].str() + "/");
        // A hex digit carries 4 bits, so 32 digits make the 128.
        EXPECT_EQ(found[2].length(), 32u) << "a key of 128 random bits";
    }

    void TearDown() override {
        // The view goes first, the reverse of SetUp, so that the server is gone before the engine
        // beneath it is torn down.
        view.reset();
        EngineFixture::TearDown();
    }

    httplib::Result get(const std::string& path) {
        httplib::Client client("127.0.0.1", port);
        return client.Get(path.c_str());
    }

    // Gives the HTTP status, or -1 when no reply came at all, which cannot be mistaken for a
    // status.
    int post(const std::string& path, const std::string& body) {
        httplib::Client client("127.0.0.1", port);
        const httplib::Result result = client.Post(path.c_str(), body, "text/plain");
        return result ? result->status : -1;
    }

    // The frame request runs on its own while the frame loop goes on, as the host's would.
    httplib::Result frameAfter(int after) {
        // std::launch::async forces a separate thread; a deferred task would never become ready in
        // the loop below, as wait_for does not start it.
        auto reply = std::async(std::launch::async, [this, after] {
            return get(root + "/frame?after=" + std::to_string(after));
        });
        // Each pass waits up to 2 ms of real time for the reply, then runs one frame, with
        // beforeFrame ahead of the tick. The number of frames run therefore varies, and tests must
        // not depend on it.
        while (reply.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
            view->beforeFrame();
            tickFrames(1);
        }
        return reply.get();
    }

    std::unique_ptr<desktop::LiveView> view;
    int port = 0;
    std::string root;
};

TEST_F(LiveViewTest, OnlyTheKeyOpensThePage) {
    const httplib::Result page = get(root + "/");
    ASSERT_TRUE(page) << "the page should answer on loopback";
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("live.js"), std::string::npos) << "the page loads its script";
    EXPECT_EQ(get(root + "/live.js")->status, 200);
    EXPECT_EQ(get(root)->status, 302) << "the key without its slash leads on to the page";

    std::string wrong = root.substr(1);
    // Changing only the first digit keeps the length and the alphabet right: a key starting with
    // "a3" becomes "03", one starting with "03" becomes "13". The result differs from the real key
    // whatever that key is.
    wrong[0] = wrong[0] == '0' ? '1' : '0';
    // Besides the wrong key and no key at all, the list has the right key with one digit too many
    // and the right key behind an extra character, so a match on only a part of the key would fail
    // here.
    for (const std::string& path : {"/" + wrong + "/", "/" + wrong + "/log", std::string("/"), root + "0/",
                                    "/x" + root.substr(1) + "/frame", std::string("/favicon.ico")}) {
        const httplib::Result refused = get(path);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 403) << "an address without the key must be refused";
    }
    EXPECT_EQ(post("/" + wrong + "/input", "command background"), 403);
    EXPECT_TRUE(view->takeInput().empty()) << "nothing from a page without the key reaches the game";
}

TEST_F(LiveViewTest, FramesGoOutOnlyWhenThePictureChanges) {
    engine::Scene* scene = engine::Scene::create();
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(200, 40, 40, 255), 100, 100);
    scene->addChild(layer);
    runScene(scene);

    // A page passes the number of the last frame it has; 0 stands for none yet. The X-Frame header
    // gives the number to pass next.
    const httplib::Result first = frameAfter(0);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200) << "a page's first request gets the frame";
    EXPECT_EQ(first->get_header_value("X-Frame"), "1");
    engine::Image picture;
    ASSERT_TRUE(picture.initWithImageData(reinterpret_cast<const unsigned char*>(first->body.data()),
                                          first->body.size()))
        << "the frame is a PNG";
    ASSERT_EQ(picture.getWidth(), 640);
    ASSERT_EQ(picture.getHeight(), 1136);
    unsigned char rgba[4];
    // The image's rows count from the top while the scene's y counts from the bottom. Row 1136 -
    // 10 = 1126 lies within the 100-point layer, which covers rows 1036 to 1135; in an upside-down
    // picture this pixel would miss it.
    picture.getPixel(10, 1136 - 10, rgba);
    EXPECT_EQ((std::vector<int>{rgba[0], rgba[1], rgba[2], rgba[3]}), (std::vector<int>{200, 40, 40, 255}))
        << "the layer shows at the bottom left, upright";

    const httplib::Result still = frameAfter(1);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->status, 204) << "frames that look the same as the one shown are not sent";

    // The number goes from 1 to 2 although many frames were ticked in between, since it counts
    // changed pictures and not frames.
    layer->setPosition(engine::Vec2(300, 300));
    const httplib::Result moved = frameAfter(1);
    ASSERT_TRUE(moved);
    ASSERT_EQ(moved->status, 200) << "a changed picture is sent";
    EXPECT_EQ(moved->get_header_value("X-Frame"), "2");
}

TEST_F(LiveViewTest, LinesComeInOrderFromWhereThePageIs) {
    // Lines are added without a line break; the log's body ends each one with its own.
    for (const char* line : {"host: seed 1", "scene TitleScene", "popup LicenseView: terms"})
        view->addLine(line);
    const httplib::Result all = get(root + "/log?after=0");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->body, "host: seed 1\nscene TitleScene\npopup LicenseView: terms\n");
    // X-Next is the count of lines so far, to be passed as the next "after". With after=2 the
    // first two of the three are skipped and only the third comes back.
    EXPECT_EQ(all->get_header_value("X-Next"), "3");
    const httplib::Result rest = get(root + "/log?after=2");
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->body, "popup LicenseView: terms\n") << "a page asks for what it has not seen";
}

TEST_F(LiveViewTest, APageSendsFingersAndTheViewsCommandsInOrder) {
    // Six lines give five inputs, as the blank one is skipped. "command tree" arrives as "tree",
    // while "enter" stays part of its command and the two spaces after it become one.
    EXPECT_EQ(post(root + "/input",
                   "down 0 320.5 100\nmove 0 330 120\nup 0 -5 2000\ncommand tree\n\nenter  Hanako Sweets"),
              204);
    const std::vector<desktop::LiveView::Input> got = view->takeInput();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_TRUE(got[0].isTouch && got[0].phase == engine::TouchPhase::BEGAN && got[0].finger == 0);
    EXPECT_EQ(got[0].at, engine::Vec2(320.5f, 100));
    EXPECT_EQ(got[1].phase, engine::TouchPhase::MOVED);
    EXPECT_EQ(got[2].phase, engine::TouchPhase::ENDED);
    // Each coordinate is clamped by itself to the 640 x 1136 screen: -5 becomes 0 and 2000 becomes
    // 1136.
    EXPECT_EQ(got[2].at, engine::Vec2(0, 1136))
        << "a finger dragged off the frame stays on the screen's edge";
    EXPECT_FALSE(got[3].isTouch);
    EXPECT_EQ(got[3].command, "tree");
    EXPECT_EQ(got[4].command, "enter Hanako Sweets");
    EXPECT_TRUE(view->takeInput().empty()) << "input is taken once";

    // The host's other commands (quit, shot FILE, wait ...) are not the page's to send.
    for (const char* line : {"command quit", "command shot /tmp/x.png", "command tree now", "down 10 1 1",
                             "down -1 1 1", "move 0 nan 1", "up 0 1", "wait 5", "tap Button_ok"}) {
        // Some of these fail by form: a word too many after "tree", fingers 10 and -1, a
        // coordinate that is not a number, a missing y. "wait" and "tap" are not accepted as line
        // types at all.
        EXPECT_EQ(post(root + "/input", line), 400) << line;
        EXPECT_TRUE(view->takeInput().empty()) << "'" << line << "' should reach nothing";
    }
}

}  // namespace
