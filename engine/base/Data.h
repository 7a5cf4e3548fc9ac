// An owned byte buffer (not a Ref): file contents, downloads, decoded bytes.
// It owns its bytes (malloc'd) and frees them on destruction or clear.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class Data {
public:
    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;
    ~Data();

    // Copies size bytes.
    void copy(const unsigned char* bytes, std::size_t size);
    // Takes ownership of a malloc'd buffer.
    void fastSet(unsigned char* bytes, std::size_t size);
    unsigned char* getBytes() const { return _bytes; }
    std::size_t getSize() const { return _size; }
    bool isNull() const { return _bytes == nullptr || _size == 0; }
    void clear();

    static const Data Null;

private:
    unsigned char* _bytes = nullptr;
    std::size_t _size = 0;
};

}  // namespace engine
