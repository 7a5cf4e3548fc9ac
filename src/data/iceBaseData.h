// The storage of one record table: a list of plain zero-filled records loaded from server replies,
// and the table's single lazily created instance. The table owns its records (malloc'ed, freed here).
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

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
        std::free(m_list.back());
        m_list.pop_back();
    }

    // Releases every record, the last first.
    void clear() {
        while (!m_list.empty())
            pop();
    }

    // Replaces every record with `count` new ones from make(n), in order (a null one is skipped).
    // Each old record is released, last first, just before a new one is made, so that the allocator
    // hands the memory it has just taken back straight out again.
    template <class Make>
    void replaceRecords(int count, Make make) {
        std::vector<Param*> old;
        old.swap(m_list);
        m_list.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
        for (int n = 0; n < count; ++n) {
            // The old records went cold since their load: fetch the allocator's header of one a few
            // releases ahead, so that the misses overlap.
            if (old.size() > PREFETCH_AHEAD)
                __builtin_prefetch(reinterpret_cast<const char*>(old[old.size() - 1 - PREFETCH_AHEAD]) - 16);
            releaseLast(old);
            push(make(n));
        }
        while (!old.empty())
            releaseLast(old);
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

    std::vector<Param*> m_list;

private:
    static constexpr std::size_t PREFETCH_AHEAD = 4;

    static void releaseLast(std::vector<Param*>& records) {
        if (records.empty()) return;
        std::free(records.back());
        records.pop_back();
    }

    inline static Data* s_instance = nullptr;
};
