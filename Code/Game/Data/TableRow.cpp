/*
 * Splits one table row into cells and turns them into text, numbers and lists, with Reject as the
 * single way to fail. Reads of required cells go through column, which checks the range; a bad
 * cell marks the row invalid while the reader still gets a default, so a loader can read all its
 * fields and test valid once at the end. The count of rejected rows is shared by all tables.
 */
#include "Data/TableRow.h"

#include <cstdio>

#include "kiln/base/Log.h"

namespace {
int s_rejectedRows = 0;
// Text returns a reference, so its fallback has to outlive the call.
const std::string kEmpty;
} // namespace

TableRow::TableRow(std::string table, int rowNumber, std::string_view text, SplitMode mode)
    : _table(std::move(table)), _rowNumber(rowNumber)
{
    // Bad bytes leave the row without cells, so ForEachTableRow passes over it.
    if (!IsValidUtf8(text)) {
        Reject("not valid UTF-8");
        return;
    }
    SplitTokens(',', text, _cells, mode);
}

int TableRow::RejectedRows()
{
    return s_rejectedRows;
}

void TableRow::ResetRejectedRows()
{
    s_rejectedRows = 0;
}

bool TableRow::Reject(const char* format, ...)
{
    // Later failures in the same row are neither counted nor logged again. The result is false
    // each time, so callers can return it directly.
    if (!_valid)
        return false;
    _valid = false;
    ++s_rejectedRows;
    char reason[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof(reason), format, args);
    va_end(args);
    kiln::log("DefinitionsManager: Config/%s row %d rejected: %s", _table.c_str(), _rowNumber, reason);
    return false;
}

bool TableRow::Require(size_t count)
{
    if (_cells.size() >= count)
        return true;
    return Reject("%zu cells, needs %zu", _cells.size(), count);
}

bool TableRow::column(size_t column)
{
    if (column < _cells.size())
        return true;
    return Reject("no cell %zu (row has %zu)", column, _cells.size());
}

const std::string& TableRow::Text(size_t column)
{
    return this->column(column) ? _cells[column] : kEmpty;
}

std::string TableRow::TextOr(size_t column, const std::string& fallback) const
{
    return column < _cells.size() ? _cells[column] : fallback;
}

int TableRow::Int(size_t column)
{
    if (!this->column(column))
        return 0;
    int value = 0;
    if (!ParseStrictInt(_cells[column], value))
        Reject("cell %zu '%s' is not an integer", column, _cells[column].c_str());
    return value;
}

int TableRow::LenientInt(size_t column)
{
    return this->column(column) ? ParseLenientInt(_cells[column]) : 0;
}

float TableRow::Float(size_t column)
{
    if (!this->column(column))
        return 0.0f;
    float value = 0.0f;
    if (!ParseStrictFloat(_cells[column], value))
        Reject("cell %zu '%s' is not a number", column, _cells[column].c_str());
    return value;
}

float TableRow::LenientFloat(size_t column)
{
    if (!this->column(column))
        return 0.0f;
    float value = 0.0f;
    if (!ParseLenientFloat(_cells[column], value))
        Reject("cell %zu '%s' is not a finite number", column, _cells[column].c_str());
    return value;
}

bool TableRow::Bool(size_t column)
{
    return Int(column) != 0;
}

int TableRow::IntOr(size_t column, int fallback)
{
    // The fallback covers a missing cell only; a cell that is there but holds no number still
    // rejects the row.
    return column < _cells.size() ? Int(column) : fallback;
}

float TableRow::FloatOr(size_t column, float fallback)
{
    return column < _cells.size() ? Float(column) : fallback;
}

std::vector<int> TableRow::IntList(size_t column, char separator)
{
    std::vector<int> values;
    // Pieces that are not integers are dropped without rejecting the row: 3;x;5 gives 3 and 5.
    if (this->column(column))
        SplitTokens(separator, _cells[column], values, SplitMode::Compressed);
    return values;
}

std::vector<std::string> TableRow::TextList(size_t column, char separator)
{
    std::vector<std::string> values;
    if (this->column(column))
        SplitTokens(separator, _cells[column], values, SplitMode::Compressed);
    return values;
}

StringTokenizer TableRow::ExactList(size_t column)
{
    if (!this->column(column))
        return {};
    // Empty pieces keep their place, and the caller must call reset before next yields anything.
    return SplitString(_cells[column], ";", false);
}
