#include "kiln/base/Data.h"

#include <cstdlib>
#include <cstring>

namespace kiln {

// Constant-initialized, so static initializers elsewhere may use it.
constinit const Data Data::Null;

Data::Data(const Data& other)
{
    copy(other._bytes, other._size);
}

Data::Data(Data&& other) noexcept
    : _bytes(other._bytes)
    , _size(other._size)
{
    other._bytes = nullptr;
    other._size = 0;
}

Data::~Data()
{
    clear();
}

Data& Data::operator=(const Data& other)
{
    if (this != &other)
        copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept
{
    if (this != &other) {
        // Release what this buffer held rather than leak it.
        fastSet(other._bytes, other._size);
        other._bytes = nullptr;
        other._size = 0;
    }
    return *this;
}

void Data::copy(const unsigned char* bytes, ssize_t size)
{
    // The new buffer is filled before the old one goes, so copying from this
    // buffer's own bytes is safe.
    unsigned char* fresh = nullptr;
    if (bytes && size > 0) {
        fresh = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
        if (fresh)
            std::memcpy(fresh, bytes, static_cast<size_t>(size));
    }
    std::free(_bytes);
    _bytes = fresh;
    _size = fresh ? size : 0;
}

void Data::fastSet(unsigned char* bytes, ssize_t size)
{
    if (bytes != _bytes)
        std::free(_bytes);
    _bytes = bytes;
    _size = size;
}

void Data::clear()
{
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

} // namespace kiln
