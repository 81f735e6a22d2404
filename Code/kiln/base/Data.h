#pragma once
// An owned byte buffer: whole files travel in one (images, fonts, XML).
//
// The bytes come from `malloc` and are released with `free`. An empty buffer
// has a null pointer and a size of 0.
#include <sys/types.h>

namespace kiln {

class Data {
public:
    static const Data Null;

    constexpr Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();

    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return _bytes; }
    ssize_t getSize() const { return _size; }

    // Replaces the contents with a copy of `size` bytes. A size of 0 or less,
    // or no bytes, leaves the buffer empty. The bytes may be this buffer's own.
    void copy(const unsigned char* bytes, ssize_t size);
    // Adopts a buffer allocated with `malloc`, as it is, without copying; any
    // earlier contents are released.
    void fastSet(unsigned char* bytes, ssize_t size);
    void clear();
    // True when there is no pointer or no byte.
    bool isNull() const { return _bytes == nullptr || _size == 0; }

private:
    unsigned char* _bytes = nullptr;
    ssize_t _size = 0;
};

} // namespace kiln
