#pragma once
// Little-endian reader over a copy of a `.sam` file. A read past the end
// gives 0 without moving and marks the reader as overrun, so the parser can
// refuse a truncated file instead of loading zeros.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SamAnim {

class BufferReader {
public:
    virtual ~BufferReader() = default;

    void AssignBytes(const char* bytes, int size);

    uint8_t ReadUInt8();
    int16_t ReadInt16LE();
    uint16_t ReadUInt16LE();
    int32_t ReadInt32LE();
    // A signed 16-bit length and that many bytes; a length of 0 or of 32768
    // and more is an empty string and consumes nothing.
    std::string ReadCountedString();

    // Whole bytes not read yet.
    size_t BytesLeft() const;
    bool Overran() const { return mbOverran; }
    size_t Size() const { return mBytes.size(); }

private:
    std::vector<uint8_t> mBytes;
    size_t miBitPosition = 0;
    bool mbOverran = false;
};

} // namespace SamAnim
