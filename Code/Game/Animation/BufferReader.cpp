/*
 * Walks a byte copy by bit position, with the wider reads built from ReadUInt8 so that its end
 * check covers them too.
 */
#include "Animation/BufferReader.h"

namespace SamAnim {

void BufferReader::AssignBytes(const char* bytes, int size)
{
    mBytes.assign(bytes, bytes + (size > 0 ? size : 0));
    miBitPosition = 0;
    mbOverran = false;
}

uint8_t BufferReader::ReadUInt8()
{
    // Index of the last byte touched. At bit 12 it is 2: the value joins the high half of byte 1
    // to the low half of byte 2.
    const size_t index = (miBitPosition + 7) / 8;
    if (index >= mBytes.size()) {
        mbOverran = true;
        return 0;
    }
    const unsigned shift = miBitPosition % 8;
    uint8_t value = mBytes[miBitPosition / 8];
    if (shift != 0)
        value = static_cast<uint8_t>((value >> shift) | (mBytes[index] << (8 - shift)));
    miBitPosition += 8;
    return value;
}

int16_t BufferReader::ReadInt16LE()
{
    return static_cast<int16_t>(ReadUInt16LE());
}

uint16_t BufferReader::ReadUInt16LE()
{
    // Separate statements fix the order, low byte first.
    const uint16_t low = ReadUInt8();
    const uint16_t high = ReadUInt8();
    return static_cast<uint16_t>(low | (high << 8));
}

int32_t BufferReader::ReadInt32LE()
{
    // Unsigned, so that the fourth byte can be shifted into the top bit.
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(ReadUInt8()) << (8 * i);
    return static_cast<int32_t>(value);
}

std::string BufferReader::ReadCountedString()
{
    const int16_t length = ReadInt16LE();
    if (length <= 0)
        return {};
    if (static_cast<size_t>(length) > BytesLeft()) {
        // Do not read a string the file cannot hold.
        mbOverran = true;
        // Moving to the end makes later byte reads fail too, rather than take text for numbers.
        miBitPosition = mBytes.size() * 8;
        return {};
    }
    std::string text;
    text.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        text.push_back(static_cast<char>(ReadUInt8()));
    return text;
}

size_t BufferReader::BytesLeft() const
{
    const size_t used = (miBitPosition + 7) / 8;
    return used < mBytes.size() ? mBytes.size() - used : 0;
}

} // namespace SamAnim
