#include "data/RecordBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The huge page of x86-64 and of arm64 with 4 KB pages. With larger base pages the huge pages are
// larger too, these chunks never get one, and tables make their records one by one.
constexpr std::size_t HUGE_PAGE_BYTES = std::size_t(2) << 20;
constexpr std::size_t BLOCK_ALIGN = 64;

// Set once the system has given a chunk small pages: blocks would then fault fresh memory in page by
// page, where records made one by one mostly reuse the heap's.
bool hugePagesRefused = false;

std::size_t roundUp(std::size_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

// `bytes` (whole huge pages) of zeroed memory in huge pages; null when the system has none to give.
char* mapHuge(std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    // Map a page more than needed and trim both ends to huge-page boundaries.
    void* raw =
        mmap(nullptr, bytes + HUGE_PAGE_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    char* start = static_cast<char*>(raw);
    char* aligned =
        reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(start), HUGE_PAGE_BYTES));
    char* end = start + bytes + HUGE_PAGE_BYTES;
    if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
    if (end > aligned + bytes) munmap(aligned + bytes, static_cast<std::size_t>(end - (aligned + bytes)));
    madvise(aligned, bytes, MADV_HUGEPAGE);
    // One write brings a whole huge page in; a small page would leave its neighbour out.
    *static_cast<volatile char*>(aligned) = 0;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    if (mincore(aligned + page, page, &resident) == 0 && (resident & 1) != 0) return aligned;
    munmap(aligned, bytes);
#else
    static_cast<void>(bytes);
#endif
    hugePagesRefused = true;
    return nullptr;
}

// Stretches of huge pages, each handing out blocks from its start on; space a block gives back is not
// handed out again, and a stretch goes back to the system with its last block. Tables reload into
// the block they have, so blocks come and go only when a table's size changes much.
struct Chunk {
    char* base;
    std::size_t bytes;
    std::size_t used;
    std::size_t blocks;
};

// Never destroyed: tables deleted during the process's exit still give their blocks back.
std::vector<Chunk>& chunks() {
    static auto* list = new std::vector<Chunk>();
    return *list;
}

void* allocateBlock(std::size_t bytes) {
    bytes = roundUp(bytes, BLOCK_ALIGN);
    std::vector<Chunk>& list = chunks();
    if (list.empty() || list.back().bytes - list.back().used < bytes) {
        const std::size_t size = roundUp(bytes, HUGE_PAGE_BYTES);
        char* base = mapHuge(size);
        if (!base) return nullptr;
        list.push_back({base, size, 0, 0});
    }
    Chunk& chunk = list.back();
    void* block = chunk.base + chunk.used;
    chunk.used += bytes;
    ++chunk.blocks;
    return block;
}

void releaseBlock(void* block) {
    std::vector<Chunk>& list = chunks();
    const std::less<const void*> before;
    for (auto chunk = list.begin(); chunk != list.end(); ++chunk) {
        if (before(block, chunk->base) || !before(block, chunk->base + chunk->bytes)) continue;
        if (--chunk->blocks == 0) {
            munmap(chunk->base, chunk->bytes);
            list.erase(chunk);
        }
        return;
    }
}

}  // namespace

bool RecordBlock::takes(std::size_t bytes) {
    return bytes >= MIN_BYTES && !hugePagesRefused;
}

void* RecordBlock::prepare(std::size_t bytes) {
    if (m_data && bytes <= m_bytes && bytes >= m_bytes / 2) {
        std::memset(m_data, 0, bytes);
        return m_data;
    }
    release();
    m_data = bytes ? allocateBlock(bytes) : nullptr;
    m_bytes = m_data ? bytes : 0;
    return m_data;
}

void RecordBlock::release() {
    if (m_data) releaseBlock(m_data);
    m_data = nullptr;
    m_bytes = 0;
}
