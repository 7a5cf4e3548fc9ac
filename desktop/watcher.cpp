/*
 * Turns what happens in the running game into lines of text, and a player's commands into injected
 * touches and typed text. The Watcher polls in update, comparing the request log and the scene
 * tree with what it kept from the previous call, while the event observer set by start reports
 * replies and downloads as they come. Its lines all leave through say, which shares the prompt
 * flag with showPrompt and promptAnswered. The free functions at the end find nodes from the
 * running scene down and need no Watcher. The observer holds a pointer to the Watcher, so stop has
 * to run before the Watcher is destroyed.
 */
#include "watcher.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "desktop/Printable.h"
#include "devserver/GameServer.h"
#include "engine/assets/AssetsManager.h"
#include "engine/assets/EventAssetsManager.h"
#include "engine/base/PrintfText.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"
#include "engine/label/Label.h"
#include "engine/label/TextMetrics.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "home/HomeLayer.h"
#include "home/HomePopup.h"
#include "home/HomeSubLayer.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"

namespace desktop {

namespace {

// Moves per leg of a drag: a leg of 100 points advances 20 points a frame.
constexpr int kDragSteps = 5;
// In bytes, and without the dots that shortened adds after the cut.
constexpr std::size_t kTextLimit = 160;
constexpr const char* kPrompt = "qor> ";
// With four, progress lines come at 25, 50 and 75 percent; the end is left to the "done" line.
constexpr int kQuartersShown = 4;

// True while the prompt is the last thing written on the terminal's current line, which tells say
// whether there is a line to erase.
bool s_promptShown = false;
std::function<void(const std::string&)> s_listener;

// Names the node's dynamic type, so a base pointer still gives the derived class. The node must
// not be null: typeid on a null dereference throws std::bad_typeid. The demangled buffer comes
// from malloc, hence std::free as its deleter.
std::string typeName(const engine::Node* node) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status), std::free);
    // Falls back to the mangled name when demangling fails. The returned string is built before
    // the buffer is freed.
    return status == 0 && name ? name.get() : typeid(*node).name();
}

// The player sees the engine's own nodes as parts of a screen, the game's as the screens and popups.
bool isGameType(const std::string& name) {
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test: "engine::ui::Text" gives 0 and is not a game type, "HomeLayer" gives npos and
    // is.
    return name.rfind("engine::", 0) != 0;
}

// A printable text cut to a line's length.
std::string shortened(std::string line) {
    // A line of exactly 160 bytes stays whole; one of 161 is cut and gets the dots.
    if (line.size() > kTextLimit) line = line.substr(0, engine::cutLength(line, kTextLimit)) + "...";
    return line;
}

// One line per text however long or broken it is, with nothing a terminal would act on.
std::string oneLine(const std::string& text) {
    return shortened(printable(text));
}

// What a popup says: its texts and labels in tree order.
void collectTexts(const engine::Node* node, std::string& out) {
    // Buttons and edit boxes are passed over although textOf can read them, so their titles and
    // contents are not taken as the message; their children are still walked.
    if (dynamic_cast<const engine::ui::Text*>(node) || dynamic_cast<const engine::Label*>(node)) {
        const std::string text = textOf(node);
        // The separator goes in once something is there: "Sold out" and "Try later" become "Sold
        // out / Try later".
        if (!text.empty()) out += (out.empty() ? "" : " / ") + text;
    }
    for (const engine::Node* child : node->getChildren())
        collectTexts(child, out);
}

// A dialog that a screen opens over its own parts sits deeper than the screen's children; the game's
// classes of such dialogs say so in their names. Screens with popups of their own are searched apart.
bool endsWith(const char* name, const char* suffix) {
    // Works on the raw type name, which spares a demangling for each node. In the Itanium ABI a
    // global class BuyDialog is spelled "9BuyDialog" and keeps its ending; a class inside a
    // namespace ends in "E" and does not match.
    const std::size_t length = std::strlen(name);
    const std::size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::strcmp(name + length - suffixLength, suffix) == 0;
}

// Tests the nodes below the given one, not the node itself, and goes on below a dialog it found,
// so a dialog opened over another is listed after it.
void collectDialogs(const engine::Node* node, std::vector<const engine::Node*>& out) {
    for (const engine::Node* child : node->getChildren()) {
        if (dynamic_cast<const HomeLayer*>(child) || dynamic_cast<const HomeSubLayer*>(child)) continue;
        const char* name = typeid(*child).name();
        if (dynamic_cast<const engine::Layer*>(child) &&
            (endsWith(name, "Dialog") || endsWith(name, "MessageBox")))
            out.push_back(child);
        collectDialogs(child, out);
    }
}

// Null both when no scene runs and while a transition does, so callers have one case to check.
engine::Scene* settledScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return dynamic_cast<engine::TransitionScene*>(scene) ? nullptr : scene;
}

// The child after the camera holds the game's screen.
engine::Node* mainLayerOf(engine::Scene* scene) {
    // Takes null so that the result of settledScene can be passed straight in. With fewer than two
    // children there is no screen to return and at(1) would be out of range.
    if (!scene || scene->getChildrenCount() < 2) return nullptr;
    return scene->getChildren().at(1);
}

// The roots to search, in order of preference: the running scene first, then the scene coming in
// when the running one is a transition.
std::vector<engine::Node*> searchRoots() {
    std::vector<engine::Node*> roots;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return roots;
    roots.push_back(scene);
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene))
        if (transition->getInScene()) roots.push_back(transition->getInScene());
    return roots;
}

// Screens repeat names (every recipe page has its own "Button_buy"): a name finds the first node the
// player can see, and only then the first hidden one.
engine::Node* findNode(engine::Node* root, const std::string& name, bool visibleOnly) {
    // A hidden node ends the visible pass for its whole subtree, since a child flagged visible
    // under a hidden parent is not on the screen.
    if (visibleOnly && !root->isVisible()) return nullptr;
    if (root->getName() == name) return root;
    for (engine::Node* child : root->getChildren())
        if (engine::Node* found = findNode(child, name, visibleOnly)) return found;
    return nullptr;
}

engine::Node* findNode(engine::Node* root, const std::string& name) {
    // Two full passes, so a visible match late in the tree wins over a hidden one met earlier.
    engine::Node* shown = findNode(root, name, true);
    return shown ? shown : findNode(root, name, false);
}

void findEditing(engine::Node* node, engine::ui::EditBox*& found) {
    // The walk does not stop at a hit: a later box overwrites an earlier one. The caller sets
    // found to null beforehand.
    if (auto* box = dynamic_cast<engine::ui::EditBox*>(node); box && box->isEditing()) found = box;
    for (engine::Node* child : node->getChildren())
        findEditing(child, found);
}

// Half the content size in the node's own space, then converted: a node of 100x40 gives (50, 20)
// before conversion. The touches and the dump share this, so the centre printed by dumpScene is
// where tap lands.
engine::Vec2 centreOf(const engine::Node* node) {
    const auto& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// Where the node sits in its parent, and where on the screen a tap on it lands.
void dumpInto(const engine::Node* node, int depth, std::string& out) {
    const auto& size = node->getContentSize();
    const auto& position = node->getPosition();
    const engine::Vec2 centre = centreOf(node);
    const std::string text = textOf(node);
    // The width argument pads an empty string, which makes the indent: depth 3 gives six spaces.
    // "hidden" reflects the node's own flag, not that of a parent.
    out += engine::printfText(
        "%*s%s '%s' at (%.0f, %.0f) size %.0fx%.0f screen centre (%.0f, %.0f)%s%s%s%s\n", depth * 2, "",
        typeName(node).c_str(), oneLine(node->getName()).c_str(), position.x, position.y, size.width,
        size.height, centre.x, centre.y, node->isVisible() ? "" : " hidden", text.empty() ? "" : " text '",
        oneLine(text).c_str(), text.empty() ? "" : "'");
    for (const engine::Node* child : node->getChildren())
        dumpInto(child, depth + 1, out);
}

void sayPopup(const engine::Node* popup, const std::string& name) {
    std::string message;
    collectTexts(popup, message);
    say("popup " + name + (message.empty() ? "" : ": " + oneLine(message)));
}

}  // namespace

void say(const std::string& line) {
    // The prompt's line is taken back first (return, erase the line), so that the two do not run into
    // each other; the prompt comes again below.
    if (s_promptShown) std::fputs("\r\x1b[K", stdout);
    s_promptShown = false;
    std::fputs(line.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    // Comes last, when the terminal already has the line, and passes it without the newline. The
    // test matters because calling an empty std::function throws.
    if (s_listener) s_listener(line);
}

void sayAlsoTo(std::function<void(const std::string&)> listener) {
    s_listener = std::move(listener);
}

void showPrompt() {
    // Makes repeated calls harmless, so the prompt can be asked for again and again without piling
    // up on the line.
    if (s_promptShown) return;
    std::fputs(kPrompt, stdout);
    std::fflush(stdout);
    s_promptShown = true;
}

// Writes nothing: the player's return has already moved the cursor to a fresh line, and clearing
// the flag keeps the next say from erasing that one.
void promptAnswered() {
    s_promptShown = false;
}

bool isPromptShown() {
    return s_promptShown;
}

void Watcher::start() {
    engine::Director::getInstance()->getEventDispatcher()->setCustomEventObserver(
        [this](engine::EventCustom& event) { observe(event); });
    // Says at once what is already there, such as the current scene, rather than waiting for a
    // change.
    update();
}

void Watcher::stop() {
    engine::Director::getInstance()->getEventDispatcher()->setCustomEventObserver(nullptr);
}

void Watcher::update() {
    updateTraffic();
    updateScene();
}

// Compares the tree with children_, the nodes seen last time, and says the new ones. The pointers
// in that set are compared and never followed, so it may hold nodes that are gone.
void Watcher::updateScene() {
    engine::Scene* scene = settledScene();
    // During a transition the remembered state stays as it is, and the comparison resumes once the
    // new scene has settled.
    if (!scene) return;
    engine::Node* layer = mainLayerOf(scene);
    // A new main layer empties the set, so that everything it holds counts as new.
    if (layer != mainLayer_) {
        mainLayer_ = layer;
        children_.clear();
        say("scene " + (layer ? typeName(layer) : typeName(scene)));
    }
    // The main scene's home is a screen of its own; what opens over it or over its screens is what the
    // player sees.
    std::vector<const engine::Node*> holders;
    // The list grows while it is walked: homes and screens found among the children are appended
    // and searched in turn. Hence the loop by index, as push_back can invalidate iterators.
    if (layer) holders.push_back(layer);
    std::set<const engine::Node*> children;
    // A dialog the screen opens as it starts shows as well as one opened later.
    for (std::size_t i = 0; i < holders.size(); ++i) {
        // A home or a screen that has just come holds only its own parts, and the popups it opens on
        // arrival.
        const bool arrived = i > 0 && !children_.count(holders[i]);
        for (const engine::Node* child : holders[i]->getChildren()) {
            // Recorded before any test below can skip it; a node passed over in silence now would
            // otherwise be announced by the next call.
            children.insert(child);
            const bool home = dynamic_cast<const HomeLayer*>(child) != nullptr;
            if (home || dynamic_cast<const HomeSubLayer*>(child)) holders.push_back(child);
            // For example, a screen that has just come with a plain panel and a HomePopup
            // announces the popup alone. A panel added to it after that call is announced. For the
            // main layer, arrived is false, so its game-typed children are said from the start.
            if ((arrived && !dynamic_cast<const HomePopup*>(child)) || children_.count(child)) continue;
            const std::string name = typeName(child);
            if (!isGameType(name)) continue;
            // A home is named without its texts, which would be those of a whole screen; a
            // HomeSubLayer goes on to be said like a popup.
            if (home) {
                say("screen " + name);
                continue;
            }
            sayPopup(child, name);
        }
        // Dialogs deeper down are said even when their holder has just arrived. collectDialogs
        // starts below each child, so a direct child already handled above is not said twice.
        std::vector<const engine::Node*> dialogs;
        for (const engine::Node* child : holders[i]->getChildren())
            if (!dynamic_cast<const HomeLayer*>(child) && !dynamic_cast<const HomeSubLayer*>(child))
                collectDialogs(child, dialogs);
        for (const engine::Node* dialog : dialogs) {
            children.insert(dialog);
            if (!children_.count(dialog)) sayPopup(dialog, typeName(dialog));
        }
    }
    // Replaces the set instead of adding to it: a popup found closed by one call is forgotten and
    // gets said again when it reopens.
    children_ = std::move(children);
}

void Watcher::updateTraffic() {
    if (!server_) return;
    const std::vector<devserver::LogEntry> log = server_->log();
    // logged_ outlives the call, so each entry is said once although both update and observe come
    // here: with 3 said and 5 in the log, entries 3 and 4 follow.
    for (; logged_ < log.size(); ++logged_) {
        const devserver::LogEntry& entry = log[logged_];
        // The values are made printable first and cut afterwards, so the limit applies to the text
        // as printed.
        say(engine::printfText("request api %d where '%s' update '%s'", entry.api,
                               shortened(printableValue(entry.api, entry.where)).c_str(),
                               shortened(printableValue(entry.api, entry.update)).c_str()));
        if (entry.rejected)
            say(engine::printfText("server refused api %d: %s", entry.api, oneLine(entry.reason).c_str()));
        else
            say(engine::printfText("server answered api %d error %d", entry.api, entry.errorId));
    }
}

void Watcher::observe(engine::EventCustom& event) {
    if (event.getEventName() == EVENT_PHP_COMPLETED) {
        // The server's answer first: the game may receive it much later (not while in the background).
        updateTraffic();
        // Without a reply to look at, the traffic said above is all this event yields.
        const ReceiveData* reply = peekReply(&event);
        if (!reply) return;
        say(reply->getPhpId() == 0
                ? std::string("game received a reply it could not read")
                : engine::printfText("game received api %d error %d, %d records", reply->getPhpId(),
                                     reply->getErrorId(), reply->size()));
        return;
    }
    if (const auto* assets = dynamic_cast<const engine::EventAssetsManager*>(&event)) reportAssets(*assets);
}

void Watcher::reportAssets(const engine::EventAssetsManager& event) {
    using Code = engine::EventAssetsManager;
    const std::string id = oneLine(event.getAssetId());
    const std::string message = oneLine(event.getMessage());
    const bool manifest = event.getAssetId() == engine::AssetsManager::VERSION_ID ||
                          event.getAssetId() == engine::AssetsManager::MANIFEST_ID;
    // Keyed by the raw id, not the printable one, since two long ids could be cut to the same
    // text. The entry is created on the first event for an id.
    Download& download = downloads_[event.getAssetId()];
    switch (event.getEventCode()) {
        case Code::ERROR_NO_LOCAL_MANIFEST:
        case Code::ERROR_DOWNLOAD_MANIFEST:
        case Code::ERROR_PARSE_MANIFEST:
            say("assets: manifest " + id + " failed: " + message);
            break;
        case Code::NEW_VERSION_FOUND:
            say("assets: a new version to download");
            break;
        case Code::ALREADY_UP_TO_DATE:
            say("assets: up to date");
            break;
        case Code::UPDATE_PROGRESSION: {
            if (manifest) break;
            // The first progress of an attempt opens it. Both success and failure clear running,
            // so progress after a failure announces "retry 1" and counts its quarters from zero
            // again.
            if (!download.running) {
                download.running = true;
                download.shownQuarter = 0;
                say(download.failures
                        ? engine::printfText("download %s: retry %d", id.c_str(), download.failures)
                        : "download " + id);
            }
            // A line a quarter, not one a chunk.
            const int quarter = static_cast<int>(event.getPercentByFile()) * kQuartersShown / 100;
            // Integer division rounds down: 60 percent gives quarter 2 and prints 50%. A jump from
            // 20 to 80 prints 75% alone, and 100 gives quarter 4, which is left out.
            if (quarter > download.shownQuarter && quarter < kQuartersShown) {
                download.shownQuarter = quarter;
                say(engine::printfText("download %s: %d%%", id.c_str(), quarter * 100 / kQuartersShown));
            }
            break;
        }
        case Code::ASSET_UPDATED:
            download.running = false;
            say("download " + id + ": done");
            break;
        case Code::ERROR_UPDATING:
            download.running = false;
            ++download.failures;
            say("download " + id + ": failed: " + message);
            break;
        case Code::ERROR_DECOMPRESS:
            say("download " + id + ": unpacking failed: " + message);
            break;
        case Code::UPDATE_FINISHED:
            say("assets: updated");
            break;
        case Code::UPDATE_FAILED:
            say("assets: the update failed: " + message);
            break;
    }
}

// Each root gets the whole path, and the first root where every name is found wins. There is no
// going back within a root: if the first match of one name lacks the next name, the following root
// is tried.
engine::Node* findInScene(const std::string& pathOrName) {
    for (engine::Node* root : searchRoots()) {
        engine::Node* node = root;
        std::size_t start = 0;
        while (node) {
            const std::size_t slash = pathOrName.find('/', start);
            const std::string name =
                pathOrName.substr(start, slash == std::string::npos ? slash : slash - start);
            // For "Shop/Button_buy" the pieces are "Shop" (0 to 4) and then, from 5, the rest.
            // Empty pieces are skipped, so doubled slashes do no harm and an empty path gives the
            // root itself. The search includes the node it starts from.
            if (!name.empty()) node = findNode(node, name);
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        if (node) return node;
    }
    return nullptr;
}

std::string dumpScene() {
    std::string out;
    for (const engine::Node* root : searchRoots())
        dumpInto(root, 0, out);
    return out.empty() ? "(no running scene)\n" : out;
}

std::string sceneName() {
    engine::Node* layer = mainLayerOf(settledScene());
    return layer ? typeName(layer) : "";
}

bool isReady(const engine::Node* node) {
    // Looks at the node's own flag, not its parents'. Null counts as not ready, so a failed lookup
    // can be passed in.
    if (!node || !node->isVisible()) return false;
    const auto* widget = dynamic_cast<const engine::ui::Widget*>(node);
    return !widget || widget->isEnabled();
}

engine::ui::EditBox* editBoxAt(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* box = dynamic_cast<engine::ui::EditBox*>(node)) return box;
    for (engine::Node* child : node->getChildren())
        if (engine::ui::EditBox* box = editBoxAt(child)) return box;
    return nullptr;
}

// One variable runs through all roots, so during a transition a box being edited in the incoming
// scene wins over one found before it.
engine::ui::EditBox* editingBox() {
    engine::ui::EditBox* found = nullptr;
    for (engine::Node* root : searchRoots())
        findEditing(root, found);
    return found;
}

// The first matching type decides. An empty result can mean an empty text as well as a node of
// another kind.
std::string textOf(const engine::Node* node) {
    if (auto* text = dynamic_cast<const engine::ui::Text*>(node)) return text->getString();
    if (auto* label = dynamic_cast<const engine::Label*>(node)) return label->getString();
    if (auto* button = dynamic_cast<const engine::ui::Button*>(node)) return button->getTitleText();
    if (auto* box = dynamic_cast<const engine::ui::EditBox*>(node)) return box->getText();
    return "";
}

void type(engine::ui::EditBox* box, const std::string& text) {
    // The loop below deletes at most as many times as the old text has bytes, so three for "abc",
    // and stops early once the box is empty.
    if (!box->isEditing()) box->beginEditing();
    // Bounded: a delegate may put text back.
    for (std::size_t left = box->getText().size(); left > 0 && !box->getText().empty(); --left)
        box->deleteBackward();
    box->typeText(text);
    box->endEditing(true);
}

// Press and release go to the same point with no frame between them.
void tap(const engine::Node* node) {
    const engine::Vec2 at = centreOf(node);
    engine::Director* director = engine::Director::getInstance();
    director->injectTouch(engine::TouchPhase::BEGAN, 0, at);
    director->injectTouch(engine::TouchPhase::ENDED, 0, at);
}

void hold(const engine::Node* node, const std::function<void()>& frames) {
    // Taken once, before the frames run: the node may move or be destroyed meanwhile, and it is
    // not used again.
    const engine::Vec2 at = centreOf(node);
    engine::Director* director = engine::Director::getInstance();
    director->injectTouch(engine::TouchPhase::BEGAN, 0, at);
    frames();
    director->injectTouch(engine::TouchPhase::ENDED, 0, at);
}

void drag(const engine::Node* node, const std::vector<engine::Vec2>& offsets,
          const std::function<void()>& frame) {
    const engine::Vec2 centre = centreOf(node);
    engine::Vec2 at = centre;
    engine::Director* director = engine::Director::getInstance();
    director->injectTouch(engine::TouchPhase::BEGAN, 0, at);
    for (const engine::Vec2& offset : offsets) {
        // A leg starts where the previous one ended, but its target is measured from the centre:
        // from (100, 100), offsets (50, 0) and (50, 50) lead to (150, 100) and then (150, 150).
        const engine::Vec2 from = at, to = centre + offset;
        for (int i = 1; i <= kDragSteps; ++i) {
            frame();
            // The cast keeps the division from being an integer one, which would give 0 for every
            // step but the last. The last step has factor 1 and lands on the target.
            at = from + (to - from) * (static_cast<float>(i) / kDragSteps);
            director->injectTouch(engine::TouchPhase::MOVED, 0, at);
        }
    }
    // With no offsets this releases at the centre without running a frame, the same as a tap.
    director->injectTouch(engine::TouchPhase::ENDED, 0, at);
}

}  // namespace desktop
