#include "network/RecordPool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "network/ReceiveData.h"

namespace {

// Enough for a few dozen records per mapping; a reply of many tiny records cannot grab the address
// space in one go.
constexpr std::size_t CHUNK_BYTES = std::size_t(4) << 20;

std::size_t roundUp(std::size_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

struct Pool {
    std::size_t stride =
        roundUp(sizeof(_RECEIVE_DATA_PARAM), static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    std::vector<_RECEIVE_DATA_PARAM*> resident;  // zeroed, pages possibly present
    std::vector<_RECEIVE_DATA_PARAM*> released;  // zeroed, pages given back
    char* chunk = nullptr;
    std::size_t chunkLeft = 0;

    _RECEIVE_DATA_PARAM* carve() {
        if (chunkLeft < stride) {
            const std::size_t bytes = roundUp(CHUNK_BYTES, stride);
            void* base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (base == MAP_FAILED) return nullptr;
            chunk = static_cast<char*>(base);
            chunkLeft = bytes;
        }
        auto* record = reinterpret_cast<_RECEIVE_DATA_PARAM*>(chunk);
        chunk += stride;
        chunkLeft -= stride;
        return record;
    }
};

Pool& pool() {
    static Pool instance;
    return instance;
}

_RECEIVE_DATA_PARAM* takeLast(std::vector<_RECEIVE_DATA_PARAM*>& list) {
    _RECEIVE_DATA_PARAM* record = list.back();
    list.pop_back();
    return record;
}

}  // namespace

_RECEIVE_DATA_PARAM* RecordPool::acquire() {
    Pool& p = pool();
    if (!p.resident.empty()) return takeLast(p.resident);
    if (!p.released.empty()) return takeLast(p.released);
    return p.carve();
}

void RecordPool::recycle(_RECEIVE_DATA_PARAM* record, int textsUsed, int longestText) {
    if (!record) return;
    Pool& p = pool();
    if (p.resident.size() >= MAX_RESIDENT) {
        // Dropped pages read as zero again when next touched.
        madvise(record, p.stride, MADV_DONTNEED);
        p.released.push_back(record);
        return;
    }
    std::memset(record->value, 0, sizeof(record->value));
    const std::size_t span = static_cast<std::size_t>(longestText) + 1;
    for (int t = 0; t < textsUsed; ++t)
        std::memset(record->text[t], 0, span);
    p.resident.push_back(record);
}
