#pragma once
// The fake game server: decodes request bodies, answers from scripts or the world, and keeps the log.
// Owns the world, the scripts and the queue of replies waiting for their frame.
//
// In process, a transport calls post(body, deliver) when the game sends and advanceFrame() once at the
// start of every engine frame; a reply is delivered by that call once its frame is due (the default delay
// is 3 frames, never the frame of the request) and all earlier replies are delivered, so replies keep
// request order. A held reply waits (and keeps the later ones waiting) until released. handle() is the
// same answer without the queue. LoopbackServer puts the same handler behind HTTP on 127.0.0.1.
// Every member is safe to call from the test thread while the loopback thread serves.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/RequestLog.h"
#include "devserver/Script.h"
#include "devserver/World.h"

namespace devserver {

constexpr int kDefaultDelayFrames = 3;

class GameServer {
public:
    struct Outcome {
        enum class Kind { Answer, Failed, Closed };
        Kind kind = Kind::Answer;
        int httpStatus = 200;
        std::string body;
        std::uint64_t seq = 0;
        int dueFrame = 0;
        int delay = 0;  // frames in process, milliseconds on loopback
        bool held = false;
    };
    using Delivery = std::function<void(const Outcome&)>;

    // A server on the world in folder (assets/devworld); null when the world does not load (error says why).
    static std::unique_ptr<GameServer> create(const std::string& worldFolder, std::string* error = nullptr);

    // Answers one body at once and logs it; the outcome says when it is due and whether it is held.
    Outcome handle(std::string_view body);

    // The in-process transport: queue a body, and advance one frame to deliver what is due.
    void post(std::string body, Delivery deliver);
    void advanceFrame();
    int frame() const;
    std::size_t queuedReplies() const;
    void setDelay(int frames);

    // Scripts per API id, tried in the order queued; one-shot scripts go once used.
    void script(int api, Script script);
    void failTransfers(int api, int count);
    void clearScripts();
    // Server-wide: every request answered with maintenance (and text); error 2000 added to every reply;
    // every body refused like a malformed one.
    void setMaintenance(std::optional<std::string> text);
    void setAppUpdate(bool on);
    void setRejectAll(bool on);

    // Held replies.
    void release(std::uint64_t seq);
    void releaseApi(int api);
    void releaseAll();
    bool isHeld(std::uint64_t seq) const;

    // The log, copied out.
    std::vector<LogEntry> log() const;
    std::vector<LogEntry> requests(int api) const;
    std::optional<LogEntry> last(int api) const;
    int count(int api) const;
    std::vector<LogEntry> rejections() const;
    std::vector<int> apis() const;
    void clearLog();

    // Runs f on the world under the server's lock (the loopback thread may be answering).
    template <typename F>
    auto withWorld(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return f(world_);
    }
    std::optional<std::string> dataFile(std::string_view path) const;

private:
    struct Queued {
        Outcome outcome;
        Delivery deliver;
    };

    GameServer() = default;
    Outcome handleLocked(std::string_view body);
    Script* findScript(int api, const std::string& update, const std::string& where, bool& sticky);
    void consumeScript(int api, const Script* used);

    mutable std::mutex mutex_;
    World world_;
    RequestLog log_;
    std::map<int, std::deque<Script>> scripts_;
    std::map<int, int> failures_;
    std::set<std::uint64_t> held_;
    std::deque<Queued> queue_;
    std::optional<std::string> maintenance_;
    bool appUpdate_ = false;
    bool rejectAll_ = false;
    int frame_ = 0;
    int delay_ = kDefaultDelayFrames;
    std::uint64_t nextSeq_ = 1;
    std::int64_t startedAt_ = 0;
};

}  // namespace devserver
