// libFuzzer target for the `.sam` animation loader: random bytes through
// SamAnim::ParseAnimationBytes, seeded with the bundle's animations. The
// parse must refuse what it cannot read without reading past its buffer or
// asking for unbounded memory; what it accepts must be sampled safely.
#include <cstddef>
#include <cstdint>

#include "Animation/AnimationCache.h"
#include "Animation/SamAnimData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SamAnim::AnimationData animation;
    if (!SamAnim::ParseAnimationBytes(data, size, "", false, animation))
        return 0;
    // What loaded must be consistent enough for the sampler's indexing.
    if (animation.lastFrame != static_cast<int>(animation.frames.size()) - 1)
        __builtin_trap();
    for (const SamAnim::AnimationSection& section : animation.sections)
        if (section.firstFrame < 0 || section.firstFrame > animation.lastFrame ||
            section.lastFrame > animation.lastFrame)
            __builtin_trap();
    return 0;
}
