#include "network/RecordArena.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Enough for a few dozen records per mapping: fewer system calls, and no mapping so large that a
// reply of many tiny records could exhaust the address space at once.
constexpr std::size_t CHUNK_BYTES = std::size_t(4) << 20;

std::size_t pageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t roundUp(std::size_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

}  // namespace

RecordArena::~RecordArena() {
    release();
}

void* RecordArena::allocate(std::size_t size) {
    const std::size_t stride = roundUp(size, pageSize());
    if (m_chunks.empty() || m_used + stride > m_chunks.back().bytes) {
        const std::size_t bytes = stride > CHUNK_BYTES ? stride : roundUp(CHUNK_BYTES, stride);
        void* base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) return nullptr;
        m_chunks.push_back({base, bytes});
        m_used = 0;
    }
    void* block = static_cast<char*>(m_chunks.back().base) + m_used;
    m_used += stride;
    return block;
}

void RecordArena::release() {
    for (const Chunk& chunk : m_chunks)
        munmap(chunk.base, chunk.bytes);
    m_chunks.clear();
    m_used = 0;
}
