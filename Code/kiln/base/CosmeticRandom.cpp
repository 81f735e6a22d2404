/*
 * Keeps the replaceable source and the fallback generator in function-local statics, so draws work
 * even during static initialization.
 */
#include "kiln/base/CosmeticRandom.h"

#include <cstdint>
#include <random>
#include <utility>

namespace kiln {

namespace {

RandomSource& source()
{
    static RandomSource kept;
    return kept;
}

std::mt19937& ownGenerator()
{
    static std::mt19937 generator(1u);
    return generator;
}

} // namespace

void setCosmeticRandomSource(RandomSource replacement)
{
    source() = std::move(replacement);
}

int cosmeticRandom()
{
    // The mask clears the sign bit: a source returning -1 yields 2147483647.
    if (const RandomSource& given = source())
        return given() & 0x7FFFFFFF;
    return static_cast<int>(ownGenerator()() & 0x7FFFFFFFu);
}

} // namespace kiln
