/*
 * Hands out pieces between cursor and limit; both start at 0, so next returns false until reset
 * opens a window.
 */
#include "Data/StringTokenizer.h"

#include <algorithm>

StringTokenizer::StringTokenizer(std::vector<std::string> pieces) : _pieces(std::move(pieces)) {}

void StringTokenizer::reset(int start, int maxCount)
{
    _cursor = start;
    // With 5 pieces, a maxCount of 3, 9 or -1 gives a limit of 3, 5 or 0.
    const long long count = static_cast<long long>(_pieces.size());
    _limit = static_cast<int>(std::max(0LL, std::min(count, static_cast<long long>(maxCount))));
}

bool StringTokenizer::next(std::string& out)
{
    if (_cursor >= _limit)
        return false;
    if (_cursor < 0 || static_cast<size_t>(_cursor) >= _pieces.size())
        return false;
    out = _pieces[static_cast<size_t>(_cursor)];
    ++_cursor;
    return true;
}
