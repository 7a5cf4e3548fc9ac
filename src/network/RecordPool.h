// The process's store of decoded-reply records. A record is 92 KB of which a reply writes a few
// hundred bytes, so records are recycled: the bytes the decoder wrote are zeroed again on return and
// the untouched rest stays zero. Blocks come from anonymous mappings the system zeroes on first touch.
#pragma once

#include <cstddef>
#include <vector>

struct _RECEIVE_DATA_PARAM;

class RecordPool {
public:
    // A zero-filled record, or null when the system refuses memory. Main thread only.
    static _RECEIVE_DATA_PARAM* acquire();
    // Takes the record back. Only the integer slots and the first `textsUsed` text slots, each up to
    // `longestText` bytes and its terminator, may have been written.
    static void recycle(_RECEIVE_DATA_PARAM* record, int textsUsed, int longestText);

    // Records that stay resident for reuse; beyond this the pages go back to the system.
    static constexpr std::size_t MAX_RESIDENT = 1024;
};
