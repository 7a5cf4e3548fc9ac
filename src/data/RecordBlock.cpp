#include "data/RecordBlock.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Larger huge pages (32 MB and more, with 16 KB or 64 KB base pages) would hold far more than the
// tables need.
constexpr std::size_t MAX_HUGE_PAGE_BYTES = std::size_t(2) << 20;
constexpr std::size_t BLOCK_ALIGN = 64;

std::size_t roundUp(std::size_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

// The size of the huge pages the system hands out on request, or 0 when it hands out none we use.
std::size_t readHugePageBytes() {
#ifdef MADV_HUGEPAGE
    char mode[64] = {};
    if (FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r")) {
        if (!std::fgets(mode, sizeof mode, file)) mode[0] = '\0';
        std::fclose(file);
    }
    if (!std::strstr(mode, "[always]") && !std::strstr(mode, "[madvise]")) return 0;
    unsigned long long bytes = 0;
    if (FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", "r")) {
        if (std::fscanf(file, "%llu", &bytes) != 1) bytes = 0;
        std::fclose(file);
    }
    const bool powerOfTwo = bytes != 0 && (bytes & (bytes - 1)) == 0;
    return powerOfTwo && bytes <= MAX_HUGE_PAGE_BYTES ? static_cast<std::size_t>(bytes) : 0;
#else
    return 0;
#endif
}

std::size_t hugePageBytes() {
    static const std::size_t bytes = readHugePageBytes();
    return bytes;
}

// `bytes` (whole huge pages) of zeroed memory on huge-page boundaries, marked for huge pages; null when
// the system refuses it.
char* mapHuge(std::size_t bytes, std::size_t huge) {
    // Map a page more than needed and trim both ends to the boundaries.
    void* raw = mmap(nullptr, bytes + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    char* start = static_cast<char*>(raw);
    char* aligned = reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(start), huge));
    char* end = start + bytes + huge;
    if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
    if (end > aligned + bytes) munmap(aligned + bytes, static_cast<std::size_t>(end - (aligned + bytes)));
#ifdef MADV_HUGEPAGE
    // Refused, the memory is still good, in small pages.
    madvise(aligned, bytes, MADV_HUGEPAGE);
#endif
    return aligned;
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
    const std::size_t huge = hugePageBytes();
    bytes = roundUp(bytes, BLOCK_ALIGN);
    std::vector<Chunk>& list = chunks();
    if (list.empty() || list.back().bytes - list.back().used < bytes) {
        const std::size_t size = roundUp(bytes, huge);
        char* base = mapHuge(size, huge);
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
    return bytes >= MIN_BYTES && hugePageBytes() != 0;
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
