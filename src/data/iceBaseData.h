// The storage of one record table: a list of plain zero-filled records loaded from server replies,
// and the table's single lazily created instance. The table owns its records: malloc'ed and freed
// here, or those of a large load in one block.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/RecordBlock.h"

template <class Data, class Param>
class iceBaseData {
public:
    // Creates an empty table on the first call.
    static Data* getInstance() {
        if (!s_instance) s_instance = new Data;
        return s_instance;
    }

    // Deletes the table; the next getInstance() gives a new empty one.
    static void purge() {
        Data* instance = s_instance;
        s_instance = nullptr;
        delete instance;
    }

    static bool hasInstance() { return s_instance != nullptr; }

    // A zero-filled record for push(), or null when memory runs out.
    static Param* createParam() { return static_cast<Param*>(std::calloc(1, sizeof(Param))); }

    // Takes ownership; a null record is ignored.
    void push(Param* record) {
        if (record) m_list.push_back(record);
    }

    // Releases the last record; nothing on an empty table.
    void pop() {
        if (m_list.empty()) return;
        releaseRecord(m_list.back());
        m_list.pop_back();
    }

    // Releases every record, the last first.
    void clear() {
        popAll();
        m_block.release();
    }

    // Replaces every record with `count` new zero-filled ones, filled by fill(record, n) in order. A
    // large load puts its records in one block (see RecordBlock), which the next load reuses when it
    // fits. Smaller loads make them one by one: each old record is released, last first, just before
    // a new one is made, so that the allocator hands the memory it has just taken back straight out
    // again.
    template <class Fill>
    void replaceRecords(int count, Fill fill) {
        const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
        if (RecordBlock::takes(n * sizeof(Param))) {
            popAll();
            if (auto* records = static_cast<Param*>(m_block.prepare(n * sizeof(Param)))) {
                m_list.reserve(n);
                for (std::size_t i = 0; i < n; ++i) {
                    fill(records[i], static_cast<int>(i));
                    m_list.push_back(&records[i]);
                }
                return;
            }
        }
        std::vector<Param*> old;
        old.swap(m_list);
        m_list.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            // The old records went cold since their load: fetch the allocator's header of one a few
            // releases ahead, so that the misses overlap.
            if (old.size() > PREFETCH_AHEAD)
                __builtin_prefetch(reinterpret_cast<const char*>(old[old.size() - 1 - PREFETCH_AHEAD]) - 16);
            releaseLast(old);
            Param* record = createParam();
            if (!record) continue;
            fill(*record, static_cast<int>(i));
            m_list.push_back(record);
        }
        while (!old.empty())
            releaseLast(old);
        m_block.release();
    }

    // Record n, or null outside 0..size-1.
    Param* getData(int n) const {
        if (n < 0 || static_cast<std::size_t>(n) >= m_list.size()) return nullptr;
        return m_list[static_cast<std::size_t>(n)];
    }

    int size() const { return static_cast<int>(m_list.size()); }

protected:
    iceBaseData() = default;
    virtual ~iceBaseData() {
        clear();
        if (s_instance == this) s_instance = nullptr;
    }
    iceBaseData(const iceBaseData&) = delete;
    iceBaseData& operator=(const iceBaseData&) = delete;

    // Copies a decoded text into a record's field, cut to the field and NUL-terminated.
    template <std::size_t N>
    static void copyText(char (&field)[N], const char* text) {
        const std::size_t length = text ? strnlen(text, N - 1) : 0;
        std::memcpy(field, text ? text : "", length);
        field[length] = '\0';
    }

    // Releases a record taken out of m_list; one of a load's block goes with the block.
    void releaseRecord(Param* record) {
        if (!m_block.holds(record)) std::free(record);
    }

    std::vector<Param*> m_list;

private:
    static constexpr std::size_t PREFETCH_AHEAD = 4;

    void popAll() {
        while (!m_list.empty())
            pop();
    }

    void releaseLast(std::vector<Param*>& records) {
        if (records.empty()) return;
        releaseRecord(records.back());
        records.pop_back();
    }

    RecordBlock m_block;

    inline static Data* s_instance = nullptr;
};
