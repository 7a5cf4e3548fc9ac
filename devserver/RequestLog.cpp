/*
 * Answers queries by scanning the stored entries in order, or from the back for the latest one.
 * Queries by API id skip rejected entries, whatever id those carry.
 */
#include "devserver/RequestLog.h"

#include <algorithm>

namespace devserver {

// The pointer is into the log's vector, so use it before the next add() or clear(), either of
// which can invalidate it.
LogEntry* RequestLog::find(std::uint64_t seq) {
    for (LogEntry& entry : entries_)
        if (entry.seq == seq) return &entry;
    return nullptr;
}

std::vector<LogEntry> RequestLog::requests(int api) const {
    std::vector<LogEntry> out;
    for (const LogEntry& entry : entries_)
        if (!entry.rejected && entry.api == api) out.push_back(entry);
    return out;
}

std::optional<LogEntry> RequestLog::last(int api) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (!it->rejected && it->api == api) return *it;
    return std::nullopt;
}

int RequestLog::count(int api) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [api](const LogEntry& e) { return !e.rejected && e.api == api; }));
}

std::vector<LogEntry> RequestLog::rejections() const {
    std::vector<LogEntry> out;
    for (const LogEntry& entry : entries_)
        if (entry.rejected) out.push_back(entry);
    return out;
}

// Gives one number per entry, so positions match those in entries().
std::vector<int> RequestLog::apis() const {
    std::vector<int> out;
    out.reserve(entries_.size());
    for (const LogEntry& entry : entries_)
        out.push_back(entry.rejected ? 0 : entry.api);
    return out;
}

}  // namespace devserver
