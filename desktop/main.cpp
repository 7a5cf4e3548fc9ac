// qor-desktop: the desktop host. Runs the game's application delegate in real time against the fake
// server (in process, on loopback) or another server, and prints what a player would see happen.
//
//   qor-desktop [--script FILE] [--server URL] [--writable DIR] [--seed N]
//
// The seed (1 unless given) feeds the random numbers and the device's UUID, so that one seed and one
// server script give one request log. Without a script it takes commands at a prompt on a terminal,
// and elsewhere plays assets/scripts/first_start.txt.
//
// Commands (script lines or at the prompt):
//   wait SECONDS, until NODE-OR-SCENE [LIMIT] (a node shown and, for a widget, enabled), tap NODE,
//   drag NODE DX DY, type NODE TEXT (into the edit box at or below NODE), answer QUESTION BOX (types the
//   sum the question "a+b=?" asks), background, foreground, tree, quit.
// NODE is a name or a path "a/b/c".
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/AppDelegate.h"
#include "desktop/ScriptLine.h"
#include "devserver/GameServer.h"
#include "devserver/LoopbackServer.h"
#include "engine/assets/AssetsManager.h"
#include "engine/base/Clock.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "network/GameConnect.h"
#include "platform/DesktopJavaBridge.h"
#include "platform/Services.h"
#include "watcher.h"

namespace {

// Played when nobody is at a terminal to type commands.
constexpr const char* kFirstStartScript = QOR_SOURCE_DIR "/assets/scripts/first_start.txt";

struct Options {
    std::string script;
    std::string server;
    std::string writable;
    long seed = 1;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        if (arg == "--script")
            options.script = argv[++i];
        else if (arg == "--server")
            options.server = argv[++i];
        else if (arg == "--writable")
            options.writable = argv[++i];
        else if (arg == "--seed") {
            char* end = nullptr;
            options.seed = std::strtol(argv[++i], &end, 10);
            if (*end) return false;
        } else
            return false;
    }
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
    explicit FrameLoop(desktop::Watcher& watcher) : watcher_(watcher), last_(engine::Clock::micros()) {}

    void runFor(double seconds) {
        const engine::Micros end =
            engine::Clock::micros() + engine::secondsToMicros(static_cast<float>(seconds));
        while (!ended() && engine::Clock::micros() < end)
            frame();
    }

    // One frame, after waiting for its turn.
    void frame() {
        const engine::Micros interval =
            engine::secondsToMicros(engine::Director::getInstance()->getAnimationInterval());
        const engine::Micros wait = last_ + interval - engine::Clock::micros();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
        const engine::Micros now = engine::Clock::micros();
        engine::Director::getInstance()->tick(now - last_);
        last_ = now;
        watcher_.update();
    }

    static bool ended() { return engine::Director::getInstance()->isEnded(); }

private:
    desktop::Watcher& watcher_;
    engine::Micros last_;
};

enum class Step { Next, Quit, Failed };

Step runCommand(const std::string& line, AppDelegate& delegate, FrameLoop& loop, desktop::Watcher& watcher) {
    desktop::ScriptLine parsed;
    std::string error;
    const bool valid = desktop::parseScriptLine(line, parsed, error);
    const std::string& command = parsed.command;
    if (valid && command.empty()) return Step::Next;
    std::printf("> %s\n", line.c_str());
    if (!valid) {
        std::printf("%s\n", error.c_str());
        return Step::Failed;
    }
    if (command == "quit") return Step::Quit;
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
        std::printf("'%s' did not appear within %.0f s\n", name.c_str(), limit);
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
        std::fputs(desktop::dumpScene().c_str(), stdout);
        return Step::Next;
    }
    const std::string& name = parsed.node;
    engine::Node* node = desktop::findInScene(name);
    if (!node) {
        std::printf("no node '%s' in the running scene\n", name.c_str());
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
            std::printf("no edit box at '%s'\n", name.c_str());
            return Step::Failed;
        }
        desktop::type(box, text);
        watcher.update();
        return Step::Next;
    }
    if (command == "drag") {
        desktop::drag(node, parsed.dx, parsed.dy, [&loop] { loop.frame(); });
        return Step::Next;
    }
    return Step::Failed;
}

// Reads the commands without stopping the frames: a line is taken only once it is there.
int runPrompt(AppDelegate& delegate, FrameLoop& loop, desktop::Watcher& watcher) {
    std::string pending;
    std::printf("qor> ");
    std::fflush(stdout);
    while (!FrameLoop::ended()) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 0) > 0) {
            char buffer[256];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) return 0;
            pending.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, eol);
                pending.erase(0, eol + 1);
                const Step step = runCommand(line, delegate, loop, watcher);
                if (step == Step::Quit) return 0;
                if (step == Step::Failed) std::printf("could not do: %s\n", line.c_str());
                std::printf("qor> ");
                std::fflush(stdout);
            }
        }
        loop.frame();
    }
    return 0;
}

int runScript(const std::string& path, AppDelegate& delegate, FrameLoop& loop, desktop::Watcher& watcher) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "qor-desktop: cannot read the script %s\n", path.c_str());
        return 2;
    }
    for (std::string line; std::getline(file, line) && !FrameLoop::ended();) {
        const Step step = runCommand(line, delegate, loop, watcher);
        if (step == Step::Quit) break;
        if (step == Step::Failed) {
            std::printf("script failed at: %s\n", line.c_str());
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
                     "usage: qor-desktop [--script FILE] [--server URL] [--writable DIR] [--seed N]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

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
        server = devserver::GameServer::create(std::string(QOR_SOURCE_DIR) + "/assets/devworld", &error);
        if (server) loopback = devserver::LoopbackServer::start(*server);
        if (!loopback) {
            std::fprintf(stderr, "qor-desktop: the fake server did not start: %s\n", error.c_str());
            return 1;
        }
        base = loopback->baseUrl();
        std::printf("server: the dev world at %s\n", base.c_str());
    }

    srand48(options.seed);
    if (platform::DesktopJavaBridge* java = platform::services().desktopJava())
        java->seedUuids(static_cast<std::uint64_t>(options.seed));
    std::printf("host: seed %ld\n", options.seed);

    desktop::Watcher watcher(server.get());
    std::unique_ptr<AppDelegate> delegate(appInitEntry());
    delegate->applicationDidFinishLaunching();
    // The launch points the data server at the production one; set afterwards so this run's server wins.
    GameConnect::setServerBase(base);
    engine::AssetsManager::setServerBase(base + "/Glaston/data");
    watcher.start();

    FrameLoop loop(watcher);
    int status = 0;
    if (options.script.empty() && isatty(STDIN_FILENO))
        status = runPrompt(*delegate, loop, watcher);
    else
        status =
            runScript(options.script.empty() ? kFirstStartScript : options.script, *delegate, loop, watcher);
    std::printf("host: %s after %llu frames\n", FrameLoop::ended() ? "the director ended" : "done",
                static_cast<unsigned long long>(engine::Director::getInstance()->getTotalFrames()));

    watcher.stop();
    GameConnect::purge();
    engine::Director::destroyInstance();
    delegate.reset();
    loopback.reset();
    if (ownWritable) std::filesystem::remove_all(writable);
    return status;
}
