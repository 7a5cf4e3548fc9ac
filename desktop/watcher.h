// What the host shows of the game: one line for each scene change, popup (with its message), request,
// the server's answer and the reply the game receives, and each asset download; and the few ways the
// player reaches into the running scene (find a node, tap or drag it, see the tree).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Vec2.h"

namespace devserver {
class GameServer;
}

namespace engine {
class EventAssetsManager;
class EventCustom;
class Node;
namespace ui {
class EditBox;
}
}  // namespace engine

namespace desktop {

// Every line the host prints goes through here, so that none runs into the prompt. The text must be
// made printable by the caller (Printable.h).
void say(const std::string& line);
// Each line said is also handed to listener (the live view's log); an empty one stops that.
void sayAlsoTo(std::function<void(const std::string&)> listener);
// The prompt, on a line of its own; shown again after the next line said.
void showPrompt();
// The player ended the line the prompt was on.
void promptAnswered();
bool isPromptShown();

class Watcher {
public:
    // server: the fake server whose request log shows the traffic; null when the game talks to another
    // server, and then only the replies the game receives show.
    explicit Watcher(devserver::GameServer* server) : server_(server) {}

    void start();
    // Prints what changed since the last call.
    void update();
    void stop();

private:
    struct Download {
        int failures = 0;
        int shownQuarter = 0;
        bool running = false;
    };

    void updateScene();
    void updateTraffic();
    void observe(engine::EventCustom& event);
    void reportAssets(const engine::EventAssetsManager& event);

    devserver::GameServer* server_;
    engine::Node* mainLayer_ = nullptr;
    std::set<const engine::Node*> children_;
    std::size_t logged_ = 0;
    std::map<std::string, Download> downloads_;
};

// By name, or by a path of names each looked up below the previous, in the running scene (and, during
// a transition, in the scene coming in).
engine::Node* findInScene(const std::string& pathOrName);
// One line a node, with what texts, labels, buttons and edit boxes show.
std::string dumpScene();
// The type of the settled scene's screen ("TitleScene"); empty during a transition.
std::string sceneName();
// Shown, and enabled when it is a widget: what a player could tap.
bool isReady(const engine::Node* node);
// The node itself when it is an edit box, else the first edit box below it.
engine::ui::EditBox* editBoxAt(engine::Node* node);
// The edit box a tap has opened for typing, in the running scene (the last in tree order when several
// are); null when none is.
engine::ui::EditBox* editingBox();
// What a text, label, button or edit box shows; empty for other nodes.
std::string textOf(const engine::Node* node);
// Types into the box as the keyboard would, replacing what it held, and presses return. A box a tap
// opened is not opened again.
void type(engine::ui::EditBox* box, const std::string& text);
// Through the director's touch input, as a finger would: at the node's centre, in design points.
void tap(const engine::Node* node);
// Pressed at the node's centre while `frames` runs, then released there.
void hold(const engine::Node* node, const std::function<void()>& frames);
// From the node's centre through each point (given from the centre) in turn, a few steps to each with one
// frame before each step, so that listeners see the finger travel; released at the last point.
void drag(const engine::Node* node, const std::vector<engine::Vec2>& offsets,
          const std::function<void()>& frame);

}  // namespace desktop
