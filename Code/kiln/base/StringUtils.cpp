/*
 * Formats text through a bounded heap buffer, classifies single UTF-16 units and converts between
 * UTF-8 and UTF-16. Both UTF-8 decoders share one template, which works in a local buffer and
 * touches the caller's container only once the result is known.
 */
#include "kiln/base/StringUtils.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "kiln/base/ConvertUTF.h"

namespace kiln::StringUtils {

namespace {

template <typename Units>
bool utf8ToUTF16(const std::string& utf8, Units& out)
{
    if (utf8.empty()) {
        out.clear();
        return true;
    }
    // UTF-8 never needs more UTF-16 units than it has bytes; the extra unit
    // keeps a zero after the text.
    std::vector<char16_t> buffer(utf8.size() + 1);
    char* result = reinterpret_cast<char*>(buffer.data());
    const UTF8* error = nullptr;
    if (!ConvertUTF8toWide(2, utf8, result, error))
        return false;
    // The buffer starts zeroed, so the first zero ends the text. "é" is two bytes, which makes a
    // three-unit buffer with one unit filled, and one unit is kept.
    out.assign(buffer.begin(), std::find(buffer.begin(), buffer.end(), u'\0'));
    return true;
}

} // namespace

std::string format(const char* fmt, ...)
{
    // Allocated per call, so concurrent calls share no buffer.
    char* buffer = static_cast<char*>(std::malloc(kMaxFormatLength + 1));
    if (!buffer)
        return {};

    va_list args;
    va_start(args, fmt);
    vsnprintf(buffer, kMaxFormatLength + 1, fmt, args);
    va_end(args);

    std::string text(buffer);
    std::free(buffer);
    return text;
}

bool isUnicodeSpace(char16_t unit)
{
    return (unit >= 0x0009 && unit <= 0x000D) || unit == 0x0020 || unit == 0x0085 || unit == 0x00A0
        || unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029
        || unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

// Ideographs beyond the Basic Multilingual Plane arrive as surrogates (0xD800 to 0xDFFF), which no
// range here covers, so they answer false.
bool isCJKUnicode(char16_t unit)
{
    return (unit >= 0x2E80 && unit <= 0x2FDF)    // radicals, Kangxi
        || (unit >= 0x2FF0 && unit <= 0x9FBF)    // punctuation, kana, bopomofo, ideographs
        || (unit >= 0xAC00 && unit <= 0xD7AF)    // hangul syllables
        || (unit >= 0xF900 && unit <= 0xFAFF)    // compatibility ideographs
        || (unit >= 0xFE30 && unit <= 0xFE4F);   // compatibility forms
}

int getIndexOfLastNotChar16(const std::vector<char16_t>& units, char16_t unit)
{
    // The index is signed so that it can pass below zero; an empty vector starts at -1 and skips
    // the loop.
    for (int i = int(units.size()) - 1; i >= 0; --i) {
        if (units[i] != unit)
            return i;
    }
    return -1;
}

void trimUTF16Vector(std::vector<char16_t>& units)
{
    auto keep = std::find_if_not(units.rbegin(), units.rend(), isUnicodeSpace);
    // `base()` is one past the last unit kept. When every unit is white space it equals `begin()`,
    // and the whole vector is erased.
    units.erase(keep.base(), units.end());
}

bool UTF8ToUTF16(const std::string& utf8, std::vector<char16_t>& out)
{
    return utf8ToUTF16(utf8, out);
}

bool UTF8ToUTF16(const std::string& utf8, std::u16string& out)
{
    return utf8ToUTF16(utf8, out);
}

bool UTF16ToUTF8(const std::vector<char16_t>& utf16, std::string& out)
{
    return convertUTF16ToUTF8String({utf16.data(), utf16.size()}, out);
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& out)
{
    return convertUTF16ToUTF8String(utf16, out);
}

} // namespace kiln::StringUtils
