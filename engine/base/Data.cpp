/*
 * Manages one malloc'ed buffer and its size. Both copy operations go through copy(), the moves
 * take the pointer and leave the source empty, and replaced buffers are released by clear().
 */
#include "engine/base/Data.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace engine {

const Data Data::Null;

Data::Data(const Data& other) {
    copy(other._bytes, other._size);
}

Data::Data(Data&& other) noexcept
    : _bytes(std::exchange(other._bytes, nullptr)), _size(std::exchange(other._size, 0)) {}

Data& Data::operator=(const Data& other) {
    if (this != &other) copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        clear();
        _bytes = std::exchange(other._bytes, nullptr);
        _size = std::exchange(other._size, 0);
    }
    return *this;
}

Data::~Data() {
    clear();
}

// The new buffer is filled before the old one is freed, so bytes may point into this object's own
// data. When memory runs out the old contents are still dropped.
void Data::copy(const unsigned char* bytes, std::size_t size) {
    unsigned char* fresh = nullptr;
    if (bytes && size > 0) {
        fresh = static_cast<unsigned char*>(std::malloc(size));
        if (!fresh)
            size = 0;  // out of memory: leave the buffer empty rather than half-filled
        else
            std::memcpy(fresh, bytes, size);
    } else {
        size = 0;
    }
    clear();
    _bytes = fresh;
    _size = size;
}

void Data::fastSet(unsigned char* bytes, std::size_t size) {
    // Handing back the buffer already held only changes the size; freeing it first would leave the
    // pointer dangling.
    if (bytes == _bytes) {
        _size = bytes ? size : 0;
        return;
    }
    clear();
    _bytes = bytes;
    _size = bytes ? size : 0;
}

void Data::clear() {
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

}  // namespace engine
