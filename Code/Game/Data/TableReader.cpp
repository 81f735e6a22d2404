/*
 * Reads table files and breaks them down into rows, cells, lists and numbers. ReadTableRows finds
 * a file and hands its text to SplitRows, which like the SplitTokens overloads runs on the one
 * loop in splitWith; a callback there decides whether a piece counts. The number parsers come in
 * three grades, from ParseInteger, which takes nothing but a sign and digits, through the strict
 * prefix readers to the lenient ones that fall back to 0. SplitString is a separate splitter for
 * whole separators and quoted pieces, and the UTF-8 and trimming helpers work on bytes without
 * regard to locale.
 */
#include "Data/TableReader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"

DelimiterSet::DelimiterSet(std::string_view characters)
{
    // The cast keeps bytes from 128 up from becoming negative indexes where char is signed.
    for (char c : characters)
        _flags[static_cast<unsigned char>(c)] = true;
}

namespace {

// Cuts text at separators and adds up what emit returns, so a callback that drops a piece returns
// 0. A separator at the front gives an empty first piece in both modes, and one at the end an
// empty last piece: 'a,' gives 'a' and ''. Compressed mode skips the rest of a run only after its
// first separator has ended a piece, so ',,a' gives '' and 'a'.
template <typename IsSeparator, typename Emit>
size_t splitWith(IsSeparator isSeparator, std::string_view text, SplitMode mode, Emit emit)
{
    size_t count = 0;
    if (text.empty())
        return 0;
    size_t start = 0;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        if (!isSeparator(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        count += emit(text.substr(start, i - start));
        ++i;
        if (mode == SplitMode::Compressed) {
            while (i < n && isSeparator(static_cast<unsigned char>(text[i])))
                ++i;
        }
        start = i;
    }
    // The tail: kept when it has bytes, or when the text ended on a separator.
    if (start < n || isSeparator(static_cast<unsigned char>(text[n - 1])))
        count += emit(text.substr(start));
    return count;
}

bool isCSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Copies the numeric prefix candidate to a bounded, NUL-terminated buffer so
// the C conversions never read past the cell.
std::string terminated(std::string_view text)
{
    return std::string(text);
}

} // namespace

size_t SplitTokens(const DelimiterSet& delimiters, std::string_view text, std::vector<std::string>& out,
                   SplitMode mode)
{
    return splitWith([&](unsigned char c) { return delimiters.contains(c); }, text, mode,
                     [&](std::string_view piece) {
                         out.emplace_back(piece);
                         return size_t{1};
                     });
}

size_t SplitTokens(char separator, std::string_view text, std::vector<std::string>& out, SplitMode mode)
{
    const auto sep = static_cast<unsigned char>(separator);
    return splitWith([sep](unsigned char c) { return c == sep; }, text, mode, [&](std::string_view piece) {
        out.emplace_back(piece);
        return size_t{1};
    });
}

size_t SplitTokens(char separator, std::string_view text, std::vector<int>& out, SplitMode mode)
{
    const auto sep = static_cast<unsigned char>(separator);
    return splitWith([sep](unsigned char c) { return c == sep; }, text, mode, [&](std::string_view piece) {
        int value = 0;
        // A return of 0 keeps the count equal to the number of values appended.
        if (!ParseInteger(piece, value))
            return size_t{0};
        out.push_back(value);
        return size_t{1};
    });
}

bool ParseInteger(std::string_view text, int& value)
{
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
        if (text.size() == 1)
            return false;
    }
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size()) {
        value = 0;
        return true;
    }
    // Ten digits are at most 9999999999, which long long holds, so the loop below cannot overflow.
    // The zeros skipped above do not count: 0000000000012 parses as 12.
    const size_t digits = text.size() - i;
    if (digits > 10)
        return false;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    // Checked with the sign applied, so -2147483648 passes and 2147483648 fails.
    if (signedValue > INT_MAX || signedValue < INT_MIN)
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

bool ParseStrictInt(std::string_view text, int& value)
{
    const std::string cell = terminated(text);
    const char* begin = cell.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good cell.
    errno = 0;
    const long long parsed = std::strtoll(begin, &end, 10);
    // Text after the number is ignored: 12abc gives 12, while abc fails because end has not moved.
    if (end == begin || errno == ERANGE || parsed > INT_MAX || parsed < INT_MIN)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool ParseStrictFloat(std::string_view text, float& value)
{
    const std::string cell = terminated(text);
    const char* begin = cell.c_str();
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(begin, &end);
    // strtof accepts words such as inf and nan without an error, hence the finite test.
    if (end == begin || errno == ERANGE || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

int ParseLenientInt(std::string_view text)
{
    const std::string cell = terminated(text);
    char* end = nullptr;
    const long long parsed = std::strtoll(cell.c_str(), &end, 10);
    if (end == cell.c_str())
        return 0;
    // strtoll has already pinned values beyond its own range, so 99999999999999999999 ends up as
    // INT_MAX here.
    if (parsed > INT_MAX)
        return INT_MAX;
    if (parsed < INT_MIN)
        return INT_MIN;
    return static_cast<int>(parsed);
}

bool ParseLenientFloat(std::string_view text, float& value)
{
    const std::string cell = terminated(text);
    char* end = nullptr;
    const float parsed = std::strtof(cell.c_str(), &end);
    if (end == cell.c_str()) {
        value = 0.0f;
        return true;
    }
    if (!std::isfinite(parsed)) {
        value = 0.0f;
        return false;
    }
    value = parsed;
    return true;
}

std::string ReadFileToString(const std::string& resourcePath)
{
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    if (!files)
        return {};
    const std::string fullPath = files->fullPathForFilename(resourcePath);
    if (fullPath.empty() || !files->isFileExist(fullPath))
        return {};
    return files->getStringFromFile(fullPath);
}

std::vector<std::string> SplitRows(std::string_view text)
{
    static const DelimiterSet lineEnds("\r\n");
    std::vector<std::string> rows;
    // A text that ends in a line end gets an empty last row: h, LF, r, LF gives h, r and ''.
    SplitTokens(lineEnds, text, rows, SplitMode::Compressed);
    return rows;
}

StringTokenizer SplitString(std::string_view text, std::string_view separator, bool quote)
{
    std::vector<std::string> pieces;
    const bool lineSplit = separator == "\r\n";
    auto add = [&](std::string_view piece) {
        if (lineSplit && (piece.empty() || piece.front() == ','))
            return;
        pieces.emplace_back(piece);
    };
    size_t pos = 0;
    const size_t n = text.size();
    while (pos < n) {
        if (quote && text[pos] == '"') {
            const size_t close = text.find('"', pos + 1);
            if (close != std::string_view::npos) {
                add(text.substr(pos + 1, close - pos - 1));
                // Steps over the closing quote and the one byte after it, the separator. With ','
                // the text "a,b",c closes at index 4 and goes on at 6, giving a,b and c. A quote
                // without a closing one falls through and is split as plain text.
                pos = std::min(n, close + 2);
                continue;
            }
        }
        const size_t found = separator.empty() ? std::string_view::npos : text.find(separator, pos);
        if (found == std::string_view::npos) {
            add(text.substr(pos));
            pos = n;
        } else {
            add(text.substr(pos, found - pos));
            pos = found + separator.size();
        }
    }
    if (text.empty() || separator.find(text.back()) != std::string_view::npos)
        pieces.emplace_back(); // past the row filter: readers skip this last token
    return StringTokenizer(std::move(pieces));
}

std::string RemoveCharacter(std::string text, char character)
{
    std::erase(text, character);
    return text;
}

std::string& TrimLeft(std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isCSpace(static_cast<unsigned char>(text[i])))
        ++i;
    text.erase(0, i);
    return text;
}

std::string& TrimRight(std::string& text)
{
    size_t n = text.size();
    while (n > 0 && isCSpace(static_cast<unsigned char>(text[n - 1])))
        --n;
    text.resize(n);
    return text;
}

std::string& Trim(std::string& text)
{
    TrimRight(text);
    return TrimLeft(text);
}

void Utf8NextCharacter(const char* text, size_t& index, size_t length)
{
    const size_t start = index;
    // Set before the checks, so index moves by at least one on every call and a caller's loop
    // cannot stall on a stray byte.
    index = start + 1;
    if (start >= length || !text)
        return;
    // Counts continuation bytes and does not read the length from the lead byte: C3 A9 moves index
    // by 2.
    for (size_t k = start + 1; k <= start + 3 && k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[k]);
        if (byte == 0 || (byte & 0xC0) != 0x80)
            break;
        index = k + 1;
    }
}

bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        unsigned cp = 0;
        // The smallest value that needs this many bytes; C0 80 decodes to 0, below 0x80, and is
        // refused as overlong.
        unsigned minimum = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (n - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string IdText(int id)
{
    char buf[16];
    if (id < 10)
        std::snprintf(buf, sizeof(buf), "00%i", id);
    else if (id < 100)
        std::snprintf(buf, sizeof(buf), "0%i", id);
    else
        std::snprintf(buf, sizeof(buf), "%i", id);
    return buf;
}

std::vector<std::string> ReadTableRows(const std::string& file)
{
    const std::string resource = "Config/" + file;
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    const std::string fullPath = files ? files->fullPathForFilename(resource) : std::string();
    if (!files || fullPath.empty() || !files->isFileExist(fullPath)) {
        kiln::log("Data: table %s is missing", resource.c_str());
        return {};
    }
    const std::string text = files->getStringFromFile(fullPath);
    std::vector<std::string> rows = SplitRows(text);
    // Starts behind the header, or at the end when there are no rows. An empty row left by a final
    // line end does not count as data.
    const bool anyData = std::any_of(rows.begin() + std::min<std::ptrdiff_t>(1, std::ssize(rows)), rows.end(),
                                     [](const std::string& row) { return !row.empty(); });
    if (!anyData) {
        kiln::log("Data: table %s is empty (%zu bytes, no data rows)", resource.c_str(), text.size());
        return rows;
    }
    // A file cut off mid-row ends without a line end and its last row falls
    // short of the header's columns.
    const auto cells = [](const std::string& row) { return std::count(row.begin(), row.end(), ',') + 1; };
    // rows and text are not empty here, since a data row was found. After a final line end the
    // last row is empty and says nothing about a cut, so that case is left out. A last row of 3
    // cells under a header of 7 is reported.
    if (text.back() != '\n' && text.back() != '\r' && cells(rows.back()) < cells(rows.front()))
        kiln::log("Data: table %s looks cut short: its last row has %ld of %ld columns", resource.c_str(),
                  static_cast<long>(cells(rows.back())), static_cast<long>(cells(rows.front())));
    return rows;
}
