// Zero-filled storage for the records of one decoded reply. Records are carved from anonymous
// mappings, whose pages the system zeroes only when first touched, so a 92 KB record costs only the
// few pages its values land on. Everything is released with the arena.
#pragma once

#include <cstddef>
#include <vector>

class RecordArena {
public:
    RecordArena() = default;
    ~RecordArena();
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    // `size` zero bytes at a page-aligned address, valid until the arena goes; null when the system
    // refuses memory.
    void* allocate(std::size_t size);
    void release();

private:
    struct Chunk {
        void* base;
        std::size_t bytes;
    };

    std::vector<Chunk> m_chunks;
    std::size_t m_used = 0;  // bytes handed out from the last chunk
};
