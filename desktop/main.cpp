// qor-desktop: the desktop host. Runs the game's application delegate in real time against the fake
// server (in process, on loopback) or another server, and prints what a player would see happen.
//
//   qor-desktop [--script FILE] [--server URL] [--world DIR] [--writable DIR] [--seed N]
//               [--device new|returning] [--web [PORT]]
//
// The seed (1 unless given) feeds the random numbers and the device's UUID, so that one seed and one
// server script give one request log. Without a script it takes commands at a prompt on a terminal,
// and elsewhere plays assets/scripts/first_start.txt. The in-process server serves assets/devworld
// unless --world names another world folder. A returning device is the one the world folder's own
// player (its player.json) used before: registered, the terms and the gate agreed, the tutorial done,
// and the bonus periods of the world's device.json still running. --web also serves the live view in a
// browser (desktop/LiveView.h; PORT 0 or none takes a free one); then, with neither a script nor a
// terminal, the page alone plays.
//
// Commands (script lines or at the prompt): see kCommands below; NODE is a name or a path "a/b/c".
// Identifiers are printed masked and control characters escaped (desktop/Printable.h).
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "desktop/LiveView.h"
#include "desktop/Printable.h"
#include "desktop/ScriptLine.h"
#include "desktop/Win32IAP.h"
#include "devserver/GameServer.h"
#include "devserver/LoopbackServer.h"
#include "engine/assets/AssetsManager.h"
#include "engine/base/Clock.h"
#include "engine/event/EventDispatcher.h"
#include "engine/label/TextDrawing.h"
#include "engine/network/TransferWorker.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "manager/LocalSaveData.h"
#include "manager/UUIDUtility.h"
#include "network/GameConnect.h"
#include "platform/BuildSettings.h"
#include "platform/DesktopJavaBridge.h"
#include "platform/Services.h"
#include "rapidjson/document.h"
#include "watcher.h"

namespace {

// Played when nobody is at a terminal to type commands.
constexpr const char* kFirstStartScript = QOR_SOURCE_DIR "/assets/scripts/first_start.txt";
constexpr const char* kPageFolder = QOR_SOURCE_DIR "/desktop/web";
// The tutorial's progress record once it is finished.
constexpr int kTutorialFinishedRecord = 20;
constexpr long kLastPort = 65535;

// Set by SIGINT and SIGTERM: the host ends as after quit, tidying up behind it.
volatile std::sig_atomic_t s_stopAsked = 0;

constexpr const char* kCommands[] = {
    "wait SECONDS                  let the game run",
    "until NODE-OR-SCENE [LIMIT]   run until the node can be tapped or the scene runs (LIMIT s, 20)",
    "tap NODE                      tap the node's centre",
    "hold NODE SECONDS             press the node's centre that long, then let go (a long press)",
    "drag NODE DX DY [DX DY ...]   drag from the node's centre through points given from it",
    "type NODE TEXT                type into the edit box at or below NODE and press return",
    "enter TEXT                    type into the edit box a tap opened and press return",
    "answer QUESTION BOX           type into BOX the sum that QUESTION (\"a+b=?\") asks",
    "background, foreground        send the app to the background, bring it back",
    "tree                          the scene tree with what its texts show",
    "shot FILE                     write the next frame as a PNG",
    "help                          this list",
    "quit                          end the host",
};

void sayCommands() {
    desktop::say("commands:");
    for (const char* line : kCommands)
        desktop::say(std::string("  ") + line);
}

struct Options {
    std::string script;
    std::string server;
    std::string world = QOR_SOURCE_DIR "/assets/devworld";
    std::string writable;
    long seed = 1;
    bool returning = false;
    // Frames on a virtual clock from the world's start, each one after every reply has come: the same
    // script and seed play the same way on every run, as fast as the machine goes.
    bool steady = false;
    // The live view's port; -1 without one.
    long web = -1;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--web") {
            // The port is optional: a number after it is the port, anything else the next option.
            options.web = 0;
            char* end = nullptr;
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                options.web = std::strtol(argv[++i], &end, 10);
                if (*end || options.web < 0 || options.web > kLastPort) return false;
            }
            continue;
        }
        if (arg == "--steady") {
            options.steady = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        if (arg == "--script")
            options.script = argv[++i];
        else if (arg == "--server")
            options.server = argv[++i];
        else if (arg == "--world")
            options.world = argv[++i];
        else if (arg == "--writable")
            options.writable = argv[++i];
        else if (arg == "--device") {
            const std::string device = argv[++i];
            if (device != "new" && device != "returning") return false;
            options.returning = device == "returning";
        } else if (arg == "--seed") {
            char* end = nullptr;
            options.seed = std::strtol(argv[++i], &end, 10);
            if (*end) return false;
        } else
            return false;
    }
    // The live view shows frames as they come in real time.
    return !(options.steady && options.web >= 0);
}

// The bonus periods still running on the returning device ("device.json" of the world folder: the
// seconds left of each), stored as the game stores them.
void storeBonusPeriods(const std::string& world) {
    std::ifstream file(world + "/device.json");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    rapidjson::Document doc;
    if (text.empty() || doc.Parse(text.c_str()).HasParseError() || !doc.IsObject()) return;
    struct Period {
        const char* name;
        int start, lastCheck, end;
    };
    const Period periods[] = {
        {"create_up_seconds_left", LOCAL_KEY_DOUBLE_CREATE_START_TIME, LOCAL_KEY_DOUBLE_CREATE_UPDATE_TIME,
         LOCAL_KEY_DOUBLE_CREATE_END_TIME},
        {"popularity_up_seconds_left", LOCAL_KEY_DOUBLE_POPULARITY_START_TIME,
         LOCAL_KEY_DOUBLE_POPULARITY_UPDATE_TIME, LOCAL_KEY_DOUBLE_POPULARITY_END_TIME}};
    const long now = static_cast<long>(engine::Clock::seconds());
    LocalSaveData* store = LocalSaveData::getInstance();
    for (const Period& period : periods) {
        if (!doc.HasMember(period.name) || !doc[period.name].IsInt()) continue;
        const std::pair<int, long> times[] = {
            {period.start, now}, {period.lastCheck, now}, {period.end, now + doc[period.name].GetInt()}};
        for (const auto& [key, seconds] : times)
            store->saveStringDataWithEncode(key, std::to_string(seconds), platform::settings::kLocalXorKey);
    }
}

// The world's own player's UUID: the in-process server's, or else read from the world folder, which an
// outside fake server (a test's) serves as well. Empty when there is none.
// What `read` gives of the world: the in-process server's, or else the one the folder holds, which an
// outside fake server (a test's) serves as well; `otherwise` when the folder holds none.
template <class Read, class Value>
Value readWorld(devserver::GameServer* server, const std::string& folder, Read read, Value otherwise) {
    if (server) return server->withWorld(read);
    devserver::World world;
    std::string error;
    return world.load(folder, error) ? read(world) : otherwise;
}

// The world's own player's UUID; empty when there is none.
std::string worldPlayerUuid(devserver::GameServer* server, const std::string& folder) {
    return readWorld(
        server, folder,
        [](devserver::World& world) {
            return world.players().empty() ? std::string() : world.players().front().uuid;
        },
        std::string());
}

// Stores what the world's own player left on this device on earlier starts; before the launch, which
// reads the registered flag.
bool prepareReturningDevice(devserver::GameServer* server, const std::string& world) {
    const std::string uuid = worldPlayerUuid(server, world);
    if (uuid.empty()) return false;
    engine::UserDefault::getInstance()->setStringForKey(UUIDUtility::LOGIN_ID_KEY, uuid);
    LocalSaveData* store = LocalSaveData::getInstance();
    for (LocalSaveKey key :
         {LOCAL_KEY_REGISTERED, LOCAL_KEY_LICENSE, LOCAL_KEY_ADULT_APPROVAL, LOCAL_KEY_TUTORIAL})
        store->saveBooleanData(key, true);
    store->saveIntegerData(LOCAL_KEY_TUTORIAL_STEP, kTutorialFinishedRecord);
    storeBonusPeriods(world);
    return true;
}

std::string makeTempFolder() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "qor-desktop-XXXXXX").string();
    if (error) pattern = "/tmp/qor-desktop-XXXXXX";
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

// Frames in real time, each one showing its news; the deadline keeps the pace even when a frame is slow.
class FrameLoop {
public:
    FrameLoop(desktop::Watcher& watcher, bool steady)
        : watcher_(watcher), steady_(steady), last_(engine::Clock::micros()) {}

    // With a live view: its picture asked for before each frame, its input handled after.
    void showIn(desktop::LiveView* web, std::function<void()> handleInput) {
        web_ = web;
        handleInput_ = std::move(handleInput);
    }

    void runFor(double seconds) {
        const engine::Micros end =
            engine::Clock::micros() + engine::secondsToMicros(static_cast<float>(seconds));
        while (!ended() && engine::Clock::micros() < end)
            frame();
    }

    // One frame, after waiting for its turn: in real time, or once the replies asked for are in.
    void frame() {
        const engine::Micros interval =
            engine::secondsToMicros(engine::Director::getInstance()->getAnimationInterval());
        // The director moves a virtual clock on by the frame's time itself.
        engine::Micros dt = interval;
        if (steady_) {
            awaitTransfers();
        } else {
            const engine::Micros wait = last_ + interval - engine::Clock::micros();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
        }
        if (web_) web_->beforeFrame();
        if (!steady_) {
            const engine::Micros now = engine::Clock::micros();
            dt = now - last_;
            last_ = now;
        }
        engine::Director::getInstance()->tick(dt);
        watcher_.update();
        if (handleInput_) handleInput_();
    }

    static bool ended() { return s_stopAsked || engine::Director::getInstance()->isEnded(); }

private:
    // A transfer that takes longer than this is left to arrive on a later frame, as in real time.
    static constexpr auto kTransferPatience = std::chrono::seconds(30);

    static void awaitTransfers() {
        const auto limit = std::chrono::steady_clock::now() + kTransferPatience;
        while (engine::network::TransferWorker::unfinished() > 0 && !s_stopAsked &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    desktop::Watcher& watcher_;
    const bool steady_;
    engine::Micros last_;
    desktop::LiveView* web_ = nullptr;
    std::function<void()> handleInput_;
};

enum class Step { Next, Quit, Failed, Unknown };

// At the prompt the terminal has shown the line already; a script's lines are echoed.
Step runCommand(const std::string& line, AppDelegate& delegate, FrameLoop& loop, desktop::Watcher& watcher,
                bool echo) {
    desktop::ScriptLine parsed;
    std::string error;
    const bool valid = desktop::parseScriptLine(line, parsed, error);
    const std::string& command = parsed.command;
    if (valid && command.empty()) return Step::Next;
    if (echo) desktop::say("> " + desktop::printable(line));
    if (!valid) {
        if (error == desktop::kUnknownCommand) {
            desktop::say("unknown command '" + desktop::printable(command) + "'");
            sayCommands();
            return Step::Unknown;
        }
        desktop::say(error);
        return Step::Failed;
    }
    if (command == "quit") return Step::Quit;
    if (command == "help") {
        sayCommands();
        return Step::Next;
    }
    if (command == "wait") {
        loop.runFor(parsed.seconds);
        return Step::Next;
    }
    if (command == "until") {
        // Real time varies with the machine; a script waits for what it needs rather than guessing.
        const std::string& name = parsed.node;
        const double limit = parsed.seconds;
        // Only in a settled scene: during a transition the screen coming in does not take touches yet.
        const auto there = [&name] {
            const std::string scene = desktop::sceneName();
            return !scene.empty() && (scene == name || desktop::isReady(desktop::findInScene(name)));
        };
        const engine::Micros end = engine::Clock::micros() + engine::secondsToMicros(float(limit));
        while (!there() && !FrameLoop::ended() && engine::Clock::micros() < end)
            loop.frame();
        if (there()) return Step::Next;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.0f", limit);
        desktop::say("'" + desktop::printable(name) + "' did not appear within " + seconds + " s");
        return Step::Failed;
    }
    if (command == "background") {
        delegate.applicationDidEnterBackground();
        return Step::Next;
    }
    if (command == "foreground") {
        delegate.applicationWillEnterForeground();
        return Step::Next;
    }
    if (command == "tree") {
        std::istringstream tree(desktop::dumpScene());
        for (std::string node; std::getline(tree, node);)
            desktop::say(node);
        return Step::Next;
    }
    if (command == "enter") {
        const std::string& text = parsed.text;
        engine::ui::EditBox* box = desktop::editingBox();
        if (!box) {
            desktop::say("no edit box is open for typing: tap one first");
            return Step::Failed;
        }
        desktop::type(box, text);
        watcher.update();
        return Step::Next;
    }
    if (command == "shot") {
        const std::string& file = parsed.node;
        // The capture is drawn in the next frame.
        bool done = false, saved = false;
        engine::captureScreen([&](bool ok, const std::string&) { done = true, saved = ok; },
                              std::filesystem::absolute(file).string());
        while (!done && !FrameLoop::ended())
            loop.frame();
        if (!saved) desktop::say("the shot " + desktop::printable(file) + " was not written");
        return saved ? Step::Next : Step::Failed;
    }
    const std::string& name = parsed.node;
    engine::Node* node = desktop::findInScene(name);
    if (!node) {
        desktop::say("no node '" + desktop::printable(name) + "' in the running scene");
        return Step::Failed;
    }
    if (command == "tap") {
        desktop::tap(node);
        watcher.update();
        return Step::Next;
    }
    if (command == "type" || command == "answer") {
        engine::ui::EditBox* box = nullptr;
        std::string text = parsed.text;
        if (command == "type") {
            box = desktop::editBoxAt(node);
        } else {
            // The parental gate's sum: the question node shows "a+b=?".
            int first = 0, second = 0;
            if (std::sscanf(desktop::textOf(node).c_str(), "%d+%d", &first, &second) != 2)
                return Step::Failed;
            box = desktop::editBoxAt(desktop::findInScene(parsed.text));
            text = std::to_string(first + second);
        }
        if (!box) {
            desktop::say("no edit box at '" + desktop::printable(name) + "'");
            return Step::Failed;
        }
        desktop::type(box, text);
        watcher.update();
        return Step::Next;
    }
    if (command == "hold") {
        desktop::hold(node, [&loop, &parsed] { loop.runFor(parsed.seconds); });
        watcher.update();
        return Step::Next;
    }
    if (command == "drag") {
        std::vector<engine::Vec2> path = {engine::Vec2(parsed.dx, parsed.dy)};
        for (const auto& [dx, dy] : parsed.waypoints)
            path.emplace_back(dx, dy);
        desktop::drag(node, path, [&loop] { loop.frame(); });
        return Step::Next;
    }
    return Step::Failed;
}

// Reads the commands without stopping the frames: a line is taken only once it is there.
int runPrompt(AppDelegate& delegate, FrameLoop& loop, desktop::Watcher& watcher) {
    std::string pending;
    desktop::say("type help for the commands");
    while (!FrameLoop::ended()) {
        desktop::showPrompt();
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 0) > 0) {
            char buffer[256];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) return 0;
            pending.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, eol);
                pending.erase(0, eol + 1);
                // The player's return ended the prompt's line.
                desktop::promptAnswered();
                const Step step = runCommand(line, delegate, loop, watcher, false);
                if (step == Step::Quit) return 0;
                if (step == Step::Failed) desktop::say("could not do: " + desktop::printable(line));
            }
        }
        loop.frame();
    }
    return 0;
}

// The live view's page is the only input.
int runServing(FrameLoop& loop) {
    while (!FrameLoop::ended())
        loop.frame();
    return 0;
}

// Touches go to the director as a finger's would; commands run as if typed at the prompt, echoed.
void handleWebInput(desktop::LiveView& web, AppDelegate& delegate, FrameLoop& loop,
                    desktop::Watcher& watcher) {
    for (const desktop::LiveView::Input& input : web.takeInput()) {
        if (input.isTouch) {
            engine::Director::getInstance()->injectTouch(input.phase, input.finger, input.at);
            continue;
        }
        if (runCommand(input.command, delegate, loop, watcher, true) == Step::Failed)
            desktop::say("could not do: " + desktop::printable(input.command));
    }
    watcher.update();
}

void askToStop(int) {
    s_stopAsked = 1;
}

int runScript(const std::string& path, AppDelegate& delegate, FrameLoop& loop, desktop::Watcher& watcher) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "qor-desktop: cannot read the script %s\n", desktop::printable(path).c_str());
        return 2;
    }
    for (std::string line; std::getline(file, line) && !FrameLoop::ended();) {
        const Step step = runCommand(line, delegate, loop, watcher, true);
        if (step == Step::Quit) break;
        if (step == Step::Failed || step == Step::Unknown) {
            desktop::say("script failed at: " + desktop::printable(line));
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: qor-desktop [--script FILE] [--server URL] [--world DIR] [--writable DIR] "
                     "[--seed N] [--device new|returning] [--steady] [--web [PORT]]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGINT, askToStop);
    std::signal(SIGTERM, askToStop);

    // First, so that the page shows every line from the start.
    std::unique_ptr<desktop::LiveView> web;
    if (options.web >= 0) {
        std::string error;
        web = desktop::LiveView::start(static_cast<int>(options.web), kPageFolder, error);
        if (!web) {
            std::fprintf(stderr, "qor-desktop: the live view did not start: %s\n",
                         desktop::printable(error).c_str());
            return 1;
        }
        desktop::sayAlsoTo([view = web.get()](const std::string& line) { view->addLine(line); });
        desktop::say("web: the live view is at " + web->openAddress() + " behind a key; open file://" +
                     desktop::printable(web->addressFile()) + " (readable by you only) to get there");
    }

    const bool ownWritable = options.writable.empty();
    const std::string writable = ownWritable ? makeTempFolder() : options.writable;
    if (writable.empty()) {
        std::fprintf(stderr, "qor-desktop: no writable folder\n");
        return 1;
    }
    std::filesystem::create_directories(writable);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(writable + "/");
    files->setDefaultResourceRootPath(std::string(QOR_SOURCE_DIR) + "/assets/game/");
    files->setSearchPaths({files->getDefaultResourceRootPath()});

    std::unique_ptr<devserver::GameServer> server;
    std::unique_ptr<devserver::LoopbackServer> loopback;
    std::string base = options.server;
    if (base.empty()) {
        std::string error;
        server = devserver::GameServer::create(options.world, &error);
        if (server) loopback = devserver::LoopbackServer::start(*server);
        if (!loopback) {
            std::fprintf(stderr, "qor-desktop: the fake server did not start: %s\n",
                         desktop::printable(error).c_str());
            return 1;
        }
        base = loopback->baseUrl();
        desktop::say("server: the world " + desktop::printable(options.world) + " at " + base);
    }

    if (options.steady) {
        const std::int64_t start = readWorld(
            server.get(), options.world, [](devserver::World& world) { return world.clockStart(); },
            std::int64_t{0});
        engine::Clock::useVirtual(start * 1000000);
        if (server)
            server->withWorld([](devserver::World& world) {
                world.setTimeSource([] { return static_cast<std::int64_t>(engine::Clock::seconds()); });
            });
    }

    if (options.returning && !prepareReturningDevice(server.get(), options.world)) {
        std::fprintf(stderr, "qor-desktop: a returning device needs a world folder with its player\n");
        return 2;
    }

    srand48(options.seed);
    if (platform::DesktopJavaBridge* java = platform::services().desktopJava())
        java->seedUuids(static_cast<std::uint64_t>(options.seed));
    desktop::say("host: seed " + std::to_string(options.seed));

    // No store on the desktop: billing answers with canned data.
    Win32IAP::install();

    if (!engine::text::useFont(engine::text::defaultFontFile()))
        desktop::say(std::string("host: no font at ") + engine::text::defaultFontFile() +
                     "; shots show no text");

    desktop::Watcher watcher(server.get());
    std::unique_ptr<AppDelegate> delegate(appInitEntry());
    delegate->applicationDidFinishLaunching();
    // The launch points the data server at the production one; set afterwards so this run's server wins.
    GameConnect::setServerBase(base);
    engine::AssetsManager::setServerBase(base + "/Glaston/data");
    watcher.start();

    FrameLoop loop(watcher, options.steady);
    if (web) loop.showIn(web.get(), [&] { handleWebInput(*web, *delegate, loop, watcher); });
    int status = 0;
    if (options.script.empty() && isatty(STDIN_FILENO))
        status = runPrompt(*delegate, loop, watcher);
    else if (options.script.empty() && web)
        status = runServing(loop);
    else
        status =
            runScript(options.script.empty() ? kFirstStartScript : options.script, *delegate, loop, watcher);
    const char* end = s_stopAsked                                  ? "stopped"
                      : engine::Director::getInstance()->isEnded() ? "the director ended"
                                                                   : "done";
    desktop::say(std::string("host: ") + end + " after " +
                 std::to_string(engine::Director::getInstance()->getTotalFrames()) + " frames");

    watcher.stop();
    GameConnect::purge();
    engine::Director::destroyInstance();
    delegate.reset();
    loopback.reset();
    desktop::sayAlsoTo(nullptr);
    web.reset();
    if (ownWritable) std::filesystem::remove_all(writable);
    return status;
}
