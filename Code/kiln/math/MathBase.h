#pragma once
// Shared tolerances of the math types.
//
// Points and sizes compare equal when every component differs by strictly less
// than FLT_EPSILON. Lengths and determinants at or below kMathTiny are treated
// as zero: such a vector has no direction to normalise to and such a matrix is
// not inverted.
#include <cfloat>
#include <cmath>

namespace kiln {

constexpr float kMathTiny = 2e-37f;

constexpr float kDegreesToRadians = 0.017453292f;

// The factor that scales a vector of the given squared length to unit length:
// 1 for a vector that is already of unit length or too short to have a
// direction, which is then left exactly as it is.
inline float unitLengthFactor(float squaredLength)
{
    if (squaredLength == 1.0f)
        return 1.0f;
    const float length = std::sqrt(squaredLength);
    if (length < kMathTiny)
        return 1.0f;
    return 1.0f / length;
}

} // namespace kiln
