#pragma once
// The scene of the sprite benchmarks, shared by the engine's (BM_Sprites,
// BM_BatchedSprites) and by the bare GL floor under it, so that both draw the
// same: sprites of the four item frames of the farm sheet (64x64 each),
// scattered over the window with the same seed, each moving at its own speed
// and bouncing off the window's edges.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace spritescene {

constexpr const char* kSheet = "sprites/farm_board.plist";
constexpr const char* kPieces[] = {"item_wheat.png", "item_carrot.png", "item_apple.png", "item_egg.png"};

// The benchmarks' window argument: 64 is a 64x64 window, 960 is 960x640.
// Compare CPU times in the small one: the main thread's work (the engine's
// and the driver's per vertex) is the same as in the large one, while the
// driver fills its pixels in a single tile, so in a single thread of its own,
// and its wall time is that thread's. The large window's wall time is the
// fill shared by the driver's threads.
struct WindowSize {
    float width;
    float height;
};
inline WindowSize windowFor(int64_t argument)
{
    return argument == 64 ? WindowSize{64, 64} : WindowSize{960, 640};
}

// The same scattering on every run.
class Lcg {
public:
    // In [0, 1).
    float next()
    {
        _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<float>(_state >> 40) / static_cast<float>(1 << 24);
    }

private:
    uint64_t _state = 0x5eed;
};

// One sprite's centre and speed in points per frame.
struct Mover {
    float x;
    float y;
    float vx;
    float vy;
};

inline std::vector<Mover> scatter(int count, WindowSize window)
{
    Lcg random;
    std::vector<Mover> movers;
    movers.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Mover m{};
        m.x = random.next() * window.width;
        m.y = random.next() * window.height;
        const float angle = random.next() * 6.2831853f;
        const float speed = 1.0f + 3.0f * random.next();
        m.vx = speed * std::cos(angle);
        m.vy = speed * std::sin(angle);
        movers.push_back(m);
    }
    return movers;
}

// One frame's step: a sprite leaving the window turns back.
inline void step(Mover& m, WindowSize window)
{
    m.x += m.vx;
    m.y += m.vy;
    if (m.x < 0 || m.x > window.width)
        m.vx = -m.vx;
    if (m.y < 0 || m.y > window.height)
        m.vy = -m.vy;
}

// Sprites 1,000 to 50,000, in both windows. A frame's wall time carries the
// driver's rasterising (its own threads), its CPU time the main thread alone:
// the iterations follow the wall time, which is the longer.
inline void arguments(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"sprites", "window"});
    for (int64_t window : {64, 960})
        for (int64_t sprites : {1000, 10000, 50000})
            benchmark->Args({sprites, window});
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace spritescene
