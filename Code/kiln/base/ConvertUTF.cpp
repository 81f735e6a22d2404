#include "kiln/base/ConvertUTF.h"

#include <cstring>

namespace kiln {

namespace {

bool isHighSurrogate(UTF32 u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(UTF32 u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool isContinuation(UTF8 b) { return (b & 0xC0) == 0x80; }

// Length of the sequence that `lead` starts, or 0 when no well-formed sequence
// starts with it: a continuation byte, C0 and C1 (which only start overlong
// forms) and F5 to FF (which only start values above U+10FFFF).
int sequenceLength(UTF8 lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF5)
        return 4;
    return 0;
}

// The second byte's range depends on the lead: that is where overlong forms,
// encoded surrogates and values above U+10FFFF are told apart.
bool isLegalSecondByte(UTF8 lead, UTF8 b)
{
    switch (lead) {
    case 0xE0: return b >= 0xA0 && b <= 0xBF; // below U+0800 would be overlong
    case 0xED: return b >= 0x80 && b <= 0x9F; // U+D800 to U+DFFF are surrogates
    case 0xF0: return b >= 0x90 && b <= 0xBF; // below U+10000 would be overlong
    case 0xF4: return b >= 0x80 && b <= 0x8F; // above U+10FFFF
    default: return isContinuation(b);
    }
}

// Reads one code point at `source` and moves past it; `source` stays put when
// the sequence is truncated or ill-formed.
ConversionResult readUTF8(const UTF8*& source, const UTF8* sourceEnd, UTF32& codePoint)
{
    const int length = sequenceLength(*source);
    if (length == 0)
        return ConversionResult::sourceIllegal;
    if (sourceEnd - source < length)
        return ConversionResult::sourceExhausted;
    if (!isLegalUTF8(source, length))
        return ConversionResult::sourceIllegal;

    static constexpr UTF8 leadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    codePoint = source[0] & leadBits[length];
    for (int i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (source[i] & 0x3F);
    source += length;
    return ConversionResult::ok;
}

int encode(UTF32 codePoint, UTF16* out)
{
    if (codePoint < 0x10000) {
        out[0] = UTF16(codePoint);
        return 1;
    }
    codePoint -= 0x10000;
    out[0] = UTF16(0xD800 + (codePoint >> 10));
    out[1] = UTF16(0xDC00 + (codePoint & 0x3FF));
    return 2;
}

int encode(UTF32 codePoint, UTF32* out)
{
    out[0] = codePoint;
    return 1;
}

int encode(UTF32 codePoint, UTF8* out)
{
    if (codePoint < 0x80) {
        out[0] = UTF8(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = UTF8(0xC0 | (codePoint >> 6));
        out[1] = UTF8(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = UTF8(0xE0 | (codePoint >> 12));
        out[1] = UTF8(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = UTF8(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = UTF8(0xF0 | (codePoint >> 18));
    out[1] = UTF8(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = UTF8(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = UTF8(0x80 | (codePoint & 0x3F));
    return 4;
}

// Stores the units of one code point, or reports that they do not fit.
template <typename Unit>
bool put(UTF32 codePoint, Unit*& target, Unit* targetEnd)
{
    Unit units[4];
    const int count = encode(codePoint, units);
    if (targetEnd - target < count)
        return false;
    std::memcpy(target, units, count * sizeof(Unit));
    target += count;
    return true;
}

template <typename Unit>
ConversionResult convertFromUTF8(const UTF8** sourceStart, const UTF8* sourceEnd,
                                 Unit** targetStart, Unit* targetEnd)
{
    const UTF8* source = *sourceStart;
    Unit* target = *targetStart;
    ConversionResult result = ConversionResult::ok;
    while (source < sourceEnd) {
        const UTF8* next = source;
        UTF32 codePoint = 0;
        result = readUTF8(next, sourceEnd, codePoint);
        if (result != ConversionResult::ok)
            break;
        if (!put(codePoint, target, targetEnd)) {
            result = ConversionResult::targetExhausted;
            break;
        }
        source = next;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

template <typename Unit>
bool convertToWide(const UTF8* begin, const UTF8* end, char*& resultPtr, const UTF8*& errorPtr)
{
    const UTF8* source = begin;
    Unit* target = reinterpret_cast<Unit*>(resultPtr);
    if (convertFromUTF8(&source, end, &target, target + (end - begin)) != ConversionResult::ok) {
        errorPtr = source;
        return false;
    }
    resultPtr = reinterpret_cast<char*>(target);
    return true;
}

} // namespace

bool isLegalUTF8(const UTF8* source, int length)
{
    if (length < 1 || length > 4 || sequenceLength(source[0]) != length)
        return false;
    if (length > 1 && !isLegalSecondByte(source[0], source[1]))
        return false;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(source[i]))
            return false;
    }
    return true;
}

bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd)
{
    UTF32 ignored = 0;
    while (*source < sourceEnd) {
        if (readUTF8(*source, sourceEnd, ignored) != ConversionResult::ok)
            return false;
    }
    return true;
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd)
{
    return convertFromUTF8(sourceStart, sourceEnd, targetStart, targetEnd);
}

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd)
{
    return convertFromUTF8(sourceStart, sourceEnd, targetStart, targetEnd);
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd)
{
    const UTF16* source = *sourceStart;
    UTF8* target = *targetStart;
    ConversionResult result = ConversionResult::ok;
    while (source < sourceEnd) {
        const UTF16* next = source;
        UTF32 codePoint = *next++;
        if (isHighSurrogate(codePoint)) {
            if (next == sourceEnd) {
                result = ConversionResult::sourceExhausted;
                break;
            }
            if (!isLowSurrogate(*next)) {
                result = ConversionResult::sourceIllegal;
                break;
            }
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*next++ - 0xDC00);
        } else if (isLowSurrogate(codePoint)) {
            result = ConversionResult::sourceIllegal;
            break;
        }
        if (!put(codePoint, target, targetEnd)) {
            result = ConversionResult::targetExhausted;
            break;
        }
        source = next;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool ConvertUTF8toWide(unsigned wideCharWidth, std::string_view source, char*& resultPtr,
                       const UTF8*& errorPtr)
{
    const auto* begin = reinterpret_cast<const UTF8*>(source.data());
    const UTF8* end = begin + source.size();
    switch (wideCharWidth) {
    case 1: {
        const UTF8* pos = begin;
        if (!isLegalUTF8String(&pos, end)) {
            errorPtr = pos;
            return false;
        }
        if (!source.empty()) {
            std::memcpy(resultPtr, source.data(), source.size());
            resultPtr += source.size();
        }
        return true;
    }
    case 2: return convertToWide<UTF16>(begin, end, resultPtr, errorPtr);
    case 4: return convertToWide<UTF32>(begin, end, resultPtr, errorPtr);
    default: return true;
    }
}

bool convertUTF16ToUTF8String(std::u16string_view utf16, std::string& out)
{
    // Text saved with the other byte order announces itself with a swapped
    // byte-order mark; turn it round before reading it.
    std::u16string swapped;
    if (!utf16.empty() && utf16.front() == 0xFFFE) {
        swapped.assign(utf16);
        for (char16_t& unit : swapped)
            unit = char16_t((unit << 8) | (unit >> 8));
        utf16 = swapped;
    }
    if (!utf16.empty() && utf16.front() == 0xFEFF)
        utf16.remove_prefix(1);

    out.resize(utf16.size() * 4);
    const UTF16* source = utf16.data();
    auto* begin = reinterpret_cast<UTF8*>(out.data());
    UTF8* target = begin;
    if (ConvertUTF16toUTF8(&source, source + utf16.size(), &target, begin + out.size())
        != ConversionResult::ok) {
        out.clear();
        return false;
    }
    out.resize(target - begin);
    return true;
}

} // namespace kiln
