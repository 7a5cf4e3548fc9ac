// The process's store of decoded-reply records. A record is 92 KB of which a reply writes a few
// hundred bytes, so records are recycled: the bytes the decoder wrote are zeroed again on return and
// the untouched rest stays zero. Blocks come from anonymous mappings the system zeroes on first touch.
#pragma once

#include <cstddef>

struct _RECEIVE_DATA_PARAM;

class RecordPool {
public:
    struct Block {
        _RECEIVE_DATA_PARAM* record;
        unsigned residentPages;  // pages of the block that may be in memory
    };

    // A zero-filled record (null when the system refuses memory). Main thread only.
    static Block acquire();
    // Takes the record back. Only the first `intsUsed` integer slots and the first `textsUsed` text
    // slots, each up to `longestText` bytes and its terminator, may have been written since acquire.
    static void recycle(Block block, int intsUsed, int textsUsed, int longestText);

    // Memory kept in reused records; beyond it a returned record's pages go back to the system.
    static constexpr std::size_t MAX_RESIDENT_BYTES = std::size_t(16) << 20;
};
