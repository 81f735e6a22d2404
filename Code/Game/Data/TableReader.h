#pragma once
// The common format of the game's data tables under Config/: whole file to
// text, text to rows (CR, LF or CR LF end a row), row 0 a header, rows to
// cells on ',' and lists inside a cell on ';'. No quoting, no trimming.
//
// Everything here is total: numbers that do not parse come back as a failed
// flag, never as an exception, and no helper reads outside its input.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "Data/StringTokenizer.h"

enum class SplitMode {
    // A run of separators counts as one: '5,,7' gives '5', '7'.
    Compressed,
    // Every separator ends a piece: 'a,,b' gives 'a', '', 'b'.
    Exact,
};

// Membership flags for the 256 byte values; "\r\n" gives {CR, LF}.
class DelimiterSet {
public:
    explicit DelimiterSet(std::string_view characters);
    bool contains(unsigned char byte) const { return _flags[byte]; }

private:
    std::array<bool, 256> _flags{};
};

// Append the pieces of `text` to `out`; return how many were appended.
size_t SplitTokens(const DelimiterSet& delimiters, std::string_view text, std::vector<std::string>& out,
                   SplitMode mode = SplitMode::Compressed);
size_t SplitTokens(char separator, std::string_view text, std::vector<std::string>& out,
                   SplitMode mode = SplitMode::Compressed);
// The pieces that ParseInteger accepts; the others (empty ones too) are
// dropped without complaint.
size_t SplitTokens(char separator, std::string_view text, std::vector<int>& out,
                   SplitMode mode = SplitMode::Compressed);

// Optional sign, leading zeros skipped, at most ten digits that fit a 32-bit
// signed int, nothing else. False (value untouched) otherwise.
bool ParseInteger(std::string_view text, int& value);

// The tables' two number conversions. Strict: leading white space, sign and
// the longest numeric prefix; no prefix or out of range fails. Lenient: the
// same prefix rule, but no prefix gives 0 and ints saturate. Floats that come
// out NaN or infinite fail in both, since nothing downstream can use them.
bool ParseStrictInt(std::string_view text, int& value);
bool ParseStrictFloat(std::string_view text, float& value);
int ParseLenientInt(std::string_view text);
// False only when the prefix is NaN or infinite (value then 0).
bool ParseLenientFloat(std::string_view text, float& value);

// The whole file found through the engine's search paths, up to its first
// NUL byte; empty when it is missing. Never logs.
std::string ReadFileToString(const std::string& resourcePath);

// The rows of a whole table text: split on {CR, LF}, compressed.
std::vector<std::string> SplitRows(std::string_view text);
// The rows of "Config/<file>"; a table that is missing, empty or cut short is
// named in the log (its rows are still handed out as far as they go).
std::vector<std::string> ReadTableRows(const std::string& file);

// Separator matched whole from the left; empty pieces stay; with the quote
// flag a piece may be "quoted". A text ending in any separator character (or
// empty) gets one empty last piece. With "\r\n" a piece whose first
// comma-separated cell is empty is dropped. Cursor and limit start at 0.
StringTokenizer SplitString(std::string_view text, std::string_view separator, bool quote);

std::string RemoveCharacter(std::string text, char character);
std::string& TrimLeft(std::string& text);
std::string& TrimRight(std::string& text);
std::string& Trim(std::string& text);

// Moves index past one UTF-8 character: one byte, then up to three
// continuation bytes, never reaching `length` or a NUL.
void Utf8NextCharacter(const char* text, size_t& index, size_t length);
// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Ids of records named by remote keys or pictures: "007", "042", "123".
std::string IdText(int id);
