#pragma once
// One data row of a table, split into cells, with checked cell reads.
//
// Every read checks its column first: a row short of cells, a number cell
// without a number (or NaN) marks the row invalid and logs one line naming
// the table, the row and the reason. Loaders read what they need, then keep
// the record only when `valid()` still holds, so a bad row never leaves half
// a record behind.
#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

#include "Data/TableReader.h"

class TableRow {
public:
    // table: the file name for log lines; rowNumber: the row's index in the
    // file (the header is row 0).
    TableRow(std::string table, int rowNumber, std::string_view text, SplitMode mode = SplitMode::Compressed);

    size_t size() const { return _cells.size(); }
    bool empty() const { return _cells.empty(); }
    bool valid() const { return _valid; }
    int rowNumber() const { return _rowNumber; }
    const std::string& table() const { return _table; }
    const std::vector<std::string>& cells() const { return _cells; }

    // False (and the row rejected) when fewer than `count` cells are there.
    bool Require(size_t count);
    bool Has(size_t column) const { return column < _cells.size(); }

    // A cell's text; a missing cell rejects the row and gives "".
    const std::string& Text(size_t column);
    // A cell's text, or `fallback` when the row ended before it (no reject).
    std::string TextOr(size_t column, const std::string& fallback) const;

    int Int(size_t column);          // strict (stoi)
    int LenientInt(size_t column);   // atoi
    float Float(size_t column);      // strict (stof)
    float LenientFloat(size_t column);  // atof
    bool Bool(size_t column);        // strict int, not 0
    // Optional trailing columns: the fallback when the row ended before them.
    int IntOr(size_t column, int fallback);
    float FloatOr(size_t column, float fallback);

    std::vector<int> IntList(size_t column, char separator = ';');
    std::vector<std::string> TextList(size_t column, char separator = ';');
    StringTokenizer ExactList(size_t column);

    // Marks the row invalid and logs why (once per row).
    bool Reject(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Rows rejected since the last reset, over all tables.
    static int RejectedRows();
    static void ResetRejectedRows();

private:
    bool column(size_t column);

    std::string _table;
    int _rowNumber;
    std::vector<std::string> _cells;
    bool _valid = true;
};

// Reads "Config/<file>" and calls `visit(TableRow&)` for every data row that
// has at least one cell, in file order. Missing file or fewer than two rows:
// no call. Returns the number of data rows visited.
template <typename Visit>
int ForEachTableRow(const std::string& file, SplitMode mode, Visit&& visit)
{
    const std::vector<std::string> rows = ReadTableRows(file);
    if (rows.size() < 2)
        return 0;
    int visited = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        TableRow row(file, static_cast<int>(i), rows[i], mode);
        if (row.empty() || !row.valid())
            continue;
        visit(row);
        ++visited;
    }
    return visited;
}
