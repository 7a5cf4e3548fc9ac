#pragma once
// The log of every request the server received, in arrival order, with what it decoded and how it
// answered. Tests assert on it through the typed accessors; entries are copied out, so they stay valid.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct LogEntry {
    enum class Outcome { World, Scripted, Rejected, Failed, Closed };

    std::uint64_t seq = 0;
    int frame = 0;            // arrival frame (in process)
    std::int64_t millis = 0;  // arrival time since the server started (loopback)
    std::string body;
    int userId = 0;
    int api = 0;
    std::string update;
    std::string where;
    std::vector<std::string> updateFields;
    std::vector<std::string> whereFields;
    Outcome outcome = Outcome::World;
    std::string reason;  // why it was rejected, or a note of the world
    bool held = false;
    bool released = false;
    int errorId = 0;
    int list = 0;
    int recordCount = 0;

    bool rejected = false;      // the envelope failed: a fault of the client's encoder
    bool foreignWrite = false;  // a save carrying a player other than the one logged in
    bool ownExpected = false;   // a request that must carry the own id carried another
    bool unknownId = false;
    bool badValue = false;  // a value that did not fit its format (error id 1)
};

class RequestLog {
public:
    void add(LogEntry entry) { entries_.push_back(std::move(entry)); }
    LogEntry* find(std::uint64_t seq);

    const std::vector<LogEntry>& entries() const { return entries_; }
    std::vector<LogEntry> requests(int api) const;
    std::optional<LogEntry> last(int api) const;
    int count(int api) const;
    std::vector<LogEntry> rejections() const;
    // The API ids in arrival order (rejected bodies as 0), for asserting a road.
    std::vector<int> apis() const;
    void clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
};

}  // namespace devserver
