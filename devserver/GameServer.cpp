/*
 * Answers each request body with a reply built from the world, the server-wide switches and the
 * scripts, and records it in the log. Public methods take the one mutex and then work on the
 * shared state; handleLocked, findScript and consumeScript expect it to be held already, because
 * the mutex is not recursive. An answer is settled in a fixed order: refusal, counted transfer
 * failure, maintenance or world, then the script's changes on top. The in-process path queues the
 * finished outcome in post and hands it over in advanceFrame, while handle returns it directly.
 */
#include "devserver/GameServer.h"

#include <algorithm>
#include <chrono>

#include "devserver/ApiIds.h"
#include "devserver/KeyLists.h"
#include "devserver/Reply.h"
#include "devserver/requests/RequestTable.h"

namespace devserver {
namespace {

// Requests the game sends with the player's own id even while another player is current.
constexpr int kOwnIdApis[] = {api::kAddTicket,       api::kUpdateAgeData,
                              api::kGiveGood,        api::kUpdateFriendCleaning,
                              api::kGetFriendDetail, api::kSelectAgeData};
// LoopbackServer looks for the same prefix to send a refusal as plain text, so the two must stay
// equal.
constexpr std::string_view kRefusalPrefix = "ERR ";
constexpr int kFirstSuccessStatus = 200;
constexpr int kLastSuccessStatus = 299;

std::int64_t steadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An unset matcher accepts anything, so a script with neither matcher takes every request of its
// API. A set one must equal the whole string.
bool scriptMatches(const Script& script, const std::string& update, const std::string& where) {
    return (!script.matchUpdate || *script.matchUpdate == update) &&
           (!script.matchWhere || *script.matchWhere == where);
}

// Scripted records: the list's keys in list order, then any other member the test gave.
ReplyRecord scriptedRecord(const std::map<std::string, std::string>& values, int list) {
    ReplyRecord out;
    // Remembers what the list pass wrote, so the second pass does not add it again. With list keys
    // "*b", "a" and values a, b, c the record runs b, a, c; the leftovers come in map order.
    std::set<std::string> written;
    for (const std::string_view key : keyList(list)) {
        const std::string name(memberName(key));
        if (const auto it = values.find(name); it != values.end()) {
            out.emplace_back(name, it->second);
            written.insert(name);
        }
    }
    for (const auto& [name, value] : values)
        if (!written.count(name)) out.emplace_back(name, value);
    return out;
}

}  // namespace

std::unique_ptr<GameServer> GameServer::create(const std::string& worldFolder, std::string* error) {
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<GameServer> server(new GameServer());
    std::string reason;
    if (!server->world_.load(worldFolder, reason)) {
        if (error) *error = reason;
        return nullptr;
    }
    // Taken after the load, so the log's times do not include reading the world.
    server->startedAt_ = steadyMillis();
    return server;
}

// The first match in queue order wins, and sticky is written only on a match. The pointer leads
// into the deque and must not be used after the queue changes.
Script* GameServer::findScript(int api, const std::string& update, const std::string& where, bool& sticky) {
    const auto it = scripts_.find(api);
    if (it == scripts_.end()) return nullptr;
    for (Script& script : it->second)
        if (scriptMatches(script, update, where)) {
            sticky = script.sticky;
            return &script;
        }
    return nullptr;
}

void GameServer::consumeScript(int api, const Script* used) {
    auto& queue = scripts_[api];
    // Compares addresses, not contents, so that of two identical one-shot scripts only the one
    // just used goes and the other serves a later request.
    queue.erase(std::remove_if(queue.begin(), queue.end(), [used](const Script& s) { return &s == used; }),
                queue.end());
}

GameServer::Outcome GameServer::handle(std::string_view body) {
    std::lock_guard<std::mutex> lock(mutex_);
    return handleLocked(body);
}

GameServer::Outcome GameServer::handleLocked(std::string_view body) {
    Outcome outcome;
    // Every body takes a number, refused and failed ones too, so log entries and outcomes can be
    // paired by it.
    outcome.seq = nextSeq_++;
    outcome.delay = delay_;

    LogEntry entry;
    entry.seq = outcome.seq;
    entry.frame = frame_;
    entry.millis = steadyMillis() - startedAt_;
    entry.body.assign(body.data(), body.size());

    RequestBody request;
    std::string reason;
    // A refused body returns before the failure counters, scripts and world are touched, so it
    // uses up none of them.
    if (rejectAll_ || !decodeRequestBody(body, request, reason)) {
        if (rejectAll_) reason = "every body is refused";
        entry.outcome = LogEntry::Outcome::Rejected;
        entry.rejected = true;
        entry.reason = reason;
        outcome.body = std::string(kRefusalPrefix) + reason;
        outcome.dueFrame = frame_ + std::max(1, delay_);
        log_.add(std::move(entry));
        return outcome;
    }
    entry.userId = request.userId;
    entry.api = request.api;
    entry.update = request.update;
    entry.where = request.where;
    const int loggedIn = world_.loggedIn();
    // A logged-in id of 0 means there is no player to compare with. The two flags only go into the
    // log; the request is answered as usual.
    if (loggedIn != 0 && request.userId != loggedIn) {
        entry.foreignWrite = request.api >= api::kFirstSave && request.api <= api::kLastSave;
        entry.ownExpected =
            std::find(std::begin(kOwnIdApis), std::end(kOwnIdApis), request.api) != std::end(kOwnIdApis);
    }

    // A failed transfer comes before anything else, so that the resend is the one the world takes.
    if (int& failures = failures_[request.api]; failures > 0) {
        // Failures count per API and ignore the script matchers. Returning before the script
        // lookup keeps a one-shot script for the resend: with a count of 2, the first two requests
        // fail and the third gets the script.
        --failures;
        entry.outcome = LogEntry::Outcome::Failed;
        outcome.kind = Outcome::Kind::Failed;
        outcome.dueFrame = frame_ + std::max(1, delay_);
        log_.add(std::move(entry));
        return outcome;
    }

    bool sticky = false;
    Script* script = findScript(request.api, request.update, request.where, sticky);
    std::optional<Script> used;
    if (script) {
        // Copied before the erase, since script points at the very element consumeScript removes.
        used = *script;
        if (!sticky) consumeScript(request.api, script);
    }

    Reply reply;
    std::string fieldError;
    // Parsed ahead of the maintenance check, so the log shows the fields even when the world is
    // never asked.
    const std::optional<Fields> fields = parseFields(request.api, request.update, request.where, fieldError);
    if (fields) {
        entry.updateFields = fields->update;
        entry.whereFields = fields->where;
    }
    if (maintenance_) {
        reply.phpId = request.api;
        reply.cd = request.cd;
        reply.errorId = kErrorMaintenance;
        reply.maintenanceText = *maintenance_;
    } else if (!fields) {
        reply.phpId = request.api;
        reply.cd = request.cd;
        reply.errorId = kErrorBadValue;
        reply.param = Reply::Param::Absent;
        entry.badValue = true;
        entry.reason = fieldError;
    } else {
        // A transfer the client sees fail is resent; taking its write now would apply it twice.
        const bool transferFails = used && (used->close || used->httpStatus < kFirstSuccessStatus ||
                                            used->httpStatus > kLastSuccessStatus);
        // The world still builds a reply when the write is held back, so the script has something
        // to change and the log has values to record.
        Answer answer =
            answerRequest(world_, request, *fields, !used || (used->applyWrite && !transferFails));
        reply = std::move(answer.reply);
        entry.unknownId = answer.unknownId;
        entry.badValue = answer.badValue;
        entry.reason = answer.note;
    }
    // Only a reply without an error gets this code, so maintenance and bad values keep theirs. A
    // script's errorId comes later and overrides it, even with 0.
    if (appUpdate_ && reply.errorId == 0) reply.errorId = kErrorAppUpdate;

    if (used) {
        entry.outcome = LogEntry::Outcome::Scripted;
        const bool hasRecords = used->records || used->param;
        // Scripted records or param replace the maintenance text's object, so that a test can send
        // maintenance with any "param".
        if (hasRecords) reply.maintenanceText.reset();
        if (used->errorId) {
            reply.errorId = *used->errorId;
            reply.maintenanceText.reset();
            if (*used->errorId == kErrorMaintenance && !hasRecords) {
                // Maintenance carries its text in place of records. App update and 0 keep the
                // param already built, and other codes drop it unless the script gives its own.
                reply.maintenanceText = used->maintenanceText;
            } else if (*used->errorId != kErrorAppUpdate && *used->errorId != 0 && !hasRecords) {
                reply.param = Reply::Param::Absent;
            }
        }
        if (used->status) reply.status = *used->status;
        // Must be set before the records, because scriptedRecord orders the members by reply.list.
        if (used->list) reply.list = *used->list;
        if (used->phpId) reply.phpId = *used->phpId;
        if (used->records) {
            reply.records.clear();
            for (const auto& values : *used->records)
                reply.records.push_back(scriptedRecord(values, reply.list));
            reply.param = Reply::Param::Array;
        }
        // The later setting wins: a raw param replaces scripted records, and paramAsObject
        // overrides the form chosen by either.
        if (used->param) {
            reply.param = Reply::Param::Raw;
            reply.rawParam = *used->param;
        }
        if (used->paramAsObject) reply.param = Reply::Param::Object;
        outcome.httpStatus = used->httpStatus;
        if (used->close) {
            outcome.kind = Outcome::Kind::Closed;
            entry.outcome = LogEntry::Outcome::Closed;
        }
        if (used->delay) outcome.delay = *used->delay;
        outcome.held = used->hold;
    }

    // A scripted body replaces the whole text, but the log entry below still takes its error, list
    // and count from reply.
    outcome.body = used && used->body ? *used->body : writeReply(reply);
    // At least one frame passes: at frame 10 a scripted delay of 0 is due at 11, and 3 at 13.
    // outcome.delay keeps the unraised value, which LoopbackServer waits out in milliseconds.
    outcome.dueFrame = frame_ + std::max(1, outcome.delay);
    entry.errorId = reply.errorId;
    entry.list = reply.list;
    entry.recordCount = reply.maintenanceText || reply.param == Reply::Param::Absent ? 0
                        : reply.param == Reply::Param::Object                        ? 1
                                                              : static_cast<int>(reply.records.size());
    entry.held = outcome.held;
    if (outcome.held) held_.insert(outcome.seq);
    log_.add(std::move(entry));
    return outcome;
}

void GameServer::post(std::string body, Delivery deliver) {
    // One lock for answer and queue, so that concurrent posts keep their arrival order in the queue.
    std::lock_guard<std::mutex> lock(mutex_);
    // The answer is settled now, so scripts or switches set later do not change a reply already in
    // the queue.
    Outcome outcome = handleLocked(body);
    queue_.push_back({std::move(outcome), std::move(deliver)});
}

void GameServer::advanceFrame() {
    std::vector<Queued> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++frame_;
        // Only the front is tested, so one reply that is held or not yet due stops all behind it.
        // If the first is due at frame 13 and the second at 11, both go out at 13.
        while (!queue_.empty() && queue_.front().outcome.dueFrame <= frame_ &&
               !held_.count(queue_.front().outcome.seq)) {
            due.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
    }
    // Outside the lock: a delivery may send the next request at once.
    for (Queued& queued : due)
        if (queued.deliver) queued.deliver(queued.outcome);
}

int GameServer::frame() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frame_;
}

std::size_t GameServer::queuedReplies() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void GameServer::setDelay(int frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Applies to requests from now on; queued replies keep the frame they were given.
    delay_ = std::max(1, frames);
}

void GameServer::script(int api, Script script) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Read before the move below empties the script. The count adds to failures still pending for
    // this API.
    if (script.failTransfers > 0) failures_[api] += script.failTransfers;
    scripts_[api].push_back(std::move(script));
}

void GameServer::failTransfers(int api, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_[api] += std::max(0, count);
}

void GameServer::clearScripts() {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_.clear();
    failures_.clear();
}

void GameServer::setMaintenance(std::optional<std::string> text) {
    std::lock_guard<std::mutex> lock(mutex_);
    maintenance_ = std::move(text);
}

void GameServer::setAppUpdate(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    appUpdate_ = on;
}

void GameServer::setRejectAll(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    rejectAll_ = on;
}

void GameServer::release(std::uint64_t seq) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A number that is not held changes nothing, so a second release is harmless. Releasing does
    // not deliver: a queued reply waits for the next advanceFrame.
    if (held_.erase(seq))
        if (LogEntry* entry = log_.find(seq)) entry->released = true;
}

void GameServer::releaseApi(int api) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = held_.begin(); it != held_.end();) {
        // held_ stores only sequence numbers, so the API id has to come from the log entry.
        LogEntry* entry = log_.find(*it);
        if (entry && entry->api == api) {
            entry->released = true;
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
}

void GameServer::releaseAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::uint64_t seq : held_)
        if (LogEntry* entry = log_.find(seq)) entry->released = true;
    held_.clear();
}

bool GameServer::isHeld(std::uint64_t seq) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // LoopbackServer polls this while it waits; the lock is taken anew for each call, so a release
    // from another thread can get in between.
    return held_.count(seq) != 0;
}

std::vector<LogEntry> GameServer::log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returned by value, so the caller can read the entries while further requests are logged.
    return log_.entries();
}

std::vector<LogEntry> GameServer::requests(int api) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.requests(api);
}

std::optional<LogEntry> GameServer::last(int api) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.last(api);
}

int GameServer::count(int api) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.count(api);
}

std::vector<LogEntry> GameServer::rejections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.rejections();
}

std::vector<int> GameServer::apis() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.apis();
}

void GameServer::clearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Clears the entries only; queued and held replies, scripts and the sequence counter stay as
    // they are.
    log_.clear();
}

std::optional<std::string> GameServer::dataFile(std::string_view path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return world_.dataFile(path);
}

}  // namespace devserver
