#pragma once
// Text helpers: printf-style formatting, the Unicode tests that labels use to
// wrap and trim text one UTF-16 unit at a time, and UTF-8/UTF-16 conversion.
#include <cstddef>
#include <string>
#include <vector>

namespace kiln::StringUtils {

// Longest text `format` produces; longer output is cut here.
constexpr size_t kMaxFormatLength = 100 * 1024 - 1;

// printf-style formatting into a std::string, cut at kMaxFormatLength
// characters (and at an embedded zero). Empty when memory runs out.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// White space as Unicode defines it, within the Basic Multilingual Plane.
bool isUnicodeSpace(char16_t unit);
// Han, kana, hangul and their punctuation: text that may break anywhere.
bool isCJKUnicode(char16_t unit);

// Index of the last unit that is not `unit`; -1 when there is none.
int getIndexOfLastNotChar16(const std::vector<char16_t>& units, char16_t unit);
// Removes the trailing run of white space; leading and inner space stays.
void trimUTF16Vector(std::vector<char16_t>& units);

// UTF-8 to UTF-16. A zero byte ends the text. On ill-formed input the answer
// is false and `out` keeps what it held.
bool UTF8ToUTF16(const std::string& utf8, std::vector<char16_t>& out);
bool UTF8ToUTF16(const std::string& utf8, std::u16string& out);

// UTF-16 to UTF-8, dropping a leading byte-order mark (either byte order). On
// ill-formed input the answer is false and `out` is cleared.
bool UTF16ToUTF8(const std::vector<char16_t>& utf16, std::string& out);
bool UTF16ToUTF8(const std::u16string& utf16, std::string& out);

} // namespace kiln::StringUtils
