#pragma once
// The engine's draws for looks alone: an emitter's variances, a shader's
// random input. The game hands the engine a source of its own at launch, so
// that a seeded run looks the same each time; none of these draws moves
// what the game's rules draw. Without a source the engine draws from a
// generator of its own with a fixed seed.
#include <functional>

namespace kiln {

// Returns a value from 0 to 2^31 - 1.
using RandomSource = std::function<int()>;

// Replaces the source; an empty function restores the engine's own.
void setCosmeticRandomSource(RandomSource source);

// The next draw, 0 to 2^31 - 1.
int cosmeticRandom();

} // namespace kiln
