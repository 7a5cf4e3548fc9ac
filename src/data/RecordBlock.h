// The memory of a record table's large loads: all records of such a load in one zero-filled block,
// kept for the next load that fits it. The blocks of all tables are carved one after another from
// huge pages, so that the first loads of the catalogues take a page fault or two instead of one per
// 4 KB page (hundreds: a catalogue of text records is mostly zeros). Where the system gives no huge
// pages, loads keep making their records one by one. Main thread only, as the tables are.
#pragma once

#include <cstddef>
#include <functional>

class RecordBlock {
public:
    // Loads smaller than this allocate their records one by one from the ordinary heap.
    static constexpr std::size_t MIN_BYTES = std::size_t(128) << 10;

    // Whether a load of `bytes` takes a block: false once the system has given small pages.
    static bool takes(std::size_t bytes);

    RecordBlock() = default;
    ~RecordBlock() { release(); }
    RecordBlock(const RecordBlock&) = delete;
    RecordBlock& operator=(const RecordBlock&) = delete;

    // `bytes` zero-filled bytes for a load, in the block of the last load when they fill at least half
    // of it; null when memory runs out. Whatever the block held is gone.
    void* prepare(std::size_t bytes);
    void release();

    // Whether p points into the block.
    bool holds(const void* p) const {
        const std::less<const void*> before;
        const char* start = static_cast<const char*>(m_data);
        return m_data && !before(p, start) && before(p, start + m_bytes);
    }

private:
    void* m_data = nullptr;
    std::size_t m_bytes = 0;
};
