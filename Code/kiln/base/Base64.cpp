#include "kiln/base/Base64.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace kiln {

namespace {

constexpr int kNotInAlphabet = -1;

// Value of each byte in the alphabet, or kNotInAlphabet. Built at compile time,
// so decoders on several threads share it safely.
constexpr std::array<int8_t, 256> kDecodeTable = [] {
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<int8_t, 256> table{};
    table.fill(kNotInAlphabet);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    return table;
}();

// Decodes into `out`, which must hold decodedBound(inLength) bytes. Answers
// false on malformed padding.
bool decode(const unsigned char* in, size_t inLength, unsigned char* out, size_t& outLength)
{
    uint32_t accumulator = 0;
    int groupSize = 0;
    size_t written = 0;
    for (size_t i = 0; i < inLength; ++i) {
        const unsigned char c = in[i];
        if (c == '=') {
            // Padding: the group so far holds the last one or two bytes.
            switch (groupSize) {
            case 3:
                out[written++] = static_cast<unsigned char>(accumulator >> 16);
                out[written++] = static_cast<unsigned char>(accumulator >> 8);
                break;
            case 2:
                out[written++] = static_cast<unsigned char>(accumulator >> 10);
                break;
            case 1:
                return false;
            default:
                break;
            }
            break;
        }
        const int value = kDecodeTable[c];
        if (value == kNotInAlphabet)
            continue;
        accumulator += static_cast<uint32_t>(value);
        if (++groupSize == 4) {
            out[written++] = static_cast<unsigned char>(accumulator >> 16);
            out[written++] = static_cast<unsigned char>(accumulator >> 8);
            out[written++] = static_cast<unsigned char>(accumulator);
            accumulator = 0;
            groupSize = 0;
        } else {
            accumulator <<= 6;
        }
    }
    outLength = written;
    return true;
}

// Every 4 input bytes give at most 3 output bytes and a final partial group at
// most 2 more; one byte is spare. Integer arithmetic keeps the bound right for
// inputs of any size.
size_t decodedBound(size_t inLength)
{
    return inLength / 4 * 3 + 3;
}

} // namespace

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    *out = static_cast<unsigned char*>(std::malloc(decodedBound(inLength)));
    if (!*out)
        return 0;

    size_t outLength = 0;
    // The answer is an int: a result that does not fit is a failure, not a
    // wrapped length.
    if (!decode(in, inLength, *out, outLength) || outLength > INT_MAX) {
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    return static_cast<int>(outLength);
}

} // namespace kiln
