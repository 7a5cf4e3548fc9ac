#include "network/RecordPool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "network/ReceiveData.h"

namespace {

// Enough for a few dozen records per mapping; a reply of many tiny records cannot grab the address
// space in one go.
constexpr std::size_t CHUNK_BYTES = std::size_t(4) << 20;
constexpr std::size_t LINE_BYTES = 64;

std::size_t roundUp(std::size_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

struct Pool {
    std::size_t pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t stride = roundUp(sizeof(_RECEIVE_DATA_PARAM), pageSize);
    std::size_t maxResidentPages = RecordPool::MAX_RESIDENT_BYTES / pageSize;
    std::size_t residentPages = 0;
    std::vector<RecordPool::Block> resident;     // zeroed, some pages in memory
    std::vector<_RECEIVE_DATA_PARAM*> released;  // zeroed, pages given back
    char* chunk = nullptr;
    std::size_t chunkLeft = 0;
    // A reply writes only each record's first bytes. At the same page offset in every record those
    // bytes would all share a few cache sets and evict one another, so each record starts a different
    // number of lines into its block, within the slack the page rounding leaves anyway.
    std::size_t colours = (stride - sizeof(_RECEIVE_DATA_PARAM)) / LINE_BYTES + 1;
    std::size_t nextColour = 0;

    _RECEIVE_DATA_PARAM* carve() {
        if (chunkLeft < stride) {
            const std::size_t bytes = roundUp(CHUNK_BYTES, stride);
            void* base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (base == MAP_FAILED) return nullptr;
            chunk = static_cast<char*>(base);
            chunkLeft = bytes;
        }
        auto* record = reinterpret_cast<_RECEIVE_DATA_PARAM*>(chunk + nextColour * LINE_BYTES);
        nextColour = (nextColour + 1) % colours;
        chunk += stride;
        chunkLeft -= stride;
        return record;
    }

    char* blockStart(const _RECEIVE_DATA_PARAM* record) const {
        return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(record) / pageSize * pageSize);
    }

    // The pages of the record's block its writes can have reached.
    unsigned touchedPages(const _RECEIVE_DATA_PARAM* record, int intsUsed, int textsUsed,
                          int longestText) const {
        std::size_t end = 0;
        if (textsUsed > 0) {
            end = offsetof(_RECEIVE_DATA_PARAM, text) +
                  static_cast<std::size_t>(textsUsed - 1) * RECEIVE_TEXT_SIZE +
                  static_cast<std::size_t>(longestText) + 1;
        } else if (intsUsed > 0) {
            end = static_cast<std::size_t>(intsUsed) * sizeof(int);
        }
        if (end > 0)
            end += static_cast<std::size_t>(reinterpret_cast<const char*>(record) - blockStart(record));
        return static_cast<unsigned>(roundUp(end, pageSize) / pageSize);
    }
};

// Never destroyed: replies deleted during the process's exit may still return their records.
Pool& pool() {
    static Pool* instance = new Pool();
    return *instance;
}

}  // namespace

RecordPool::Block RecordPool::acquire() {
    Pool& p = pool();
    if (!p.resident.empty()) {
        const Block block = p.resident.back();
        p.resident.pop_back();
        p.residentPages -= block.residentPages;
        return block;
    }
    if (!p.released.empty()) {
        _RECEIVE_DATA_PARAM* record = p.released.back();
        p.released.pop_back();
        return {record, 0};
    }
    return {p.carve(), 0};
}

void RecordPool::recycle(Block block, int intsUsed, int textsUsed, int longestText) {
    if (!block.record) return;
    Pool& p = pool();
    const unsigned pages =
        std::max(block.residentPages, p.touchedPages(block.record, intsUsed, textsUsed, longestText));
    if (p.residentPages + pages > p.maxResidentPages) {
        // Dropped pages read as zero again when next touched.
        madvise(p.blockStart(block.record), p.stride, MADV_DONTNEED);
        p.released.push_back(block.record);
        return;
    }
    // Untouched pages stay untouched: zeroing bytes nobody wrote would bring them into memory.
    if (intsUsed > 0) std::memset(block.record->value, 0, static_cast<std::size_t>(intsUsed) * sizeof(int));
    const std::size_t span = static_cast<std::size_t>(longestText) + 1;
    for (int t = 0; t < textsUsed; ++t)
        std::memset(block.record->text[t], 0, span);
    p.resident.push_back({block.record, pages});
    p.residentPages += pages;
}
