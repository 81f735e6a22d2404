#pragma once
// Numbers computed from table values (prices, bonuses) turned back into ints
// without the undefined behaviour of casting a value an int cannot hold:
// clamped to the int range, NaN as 0.
#include <climits>
#include <cmath>

inline int ToIntClamped(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}
