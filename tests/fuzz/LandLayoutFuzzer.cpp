// libFuzzer target for the kingdom map's layout reader: random text through
// LandLayout::Parse, seeded with the lands and the broken layouts of the
// kingdom tests. Whatever it accepts must keep the bounds the map relies on:
// ids within 16 bits, plain image names, finite bounded sizes, and paths
// that are whole chains of finite points.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Kingdom/LandLayout.h"

namespace {

void landFuzzCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void landFuzzCheckEntry(const LandLayout::Entry& entry)
{
    landFuzzCheck(entry.id >= -1 && entry.id <= LandLayout::kMaxId);
    landFuzzCheck(entry.imageName.empty() || LandLayout::IsPlainFileName(entry.imageName));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LandLayout layout;
    layout.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    landFuzzCheck(std::isfinite(layout.width) && layout.width >= 0 && layout.width <= LandLayout::kMaxCoordinate);
    landFuzzCheck(std::isfinite(layout.height) && layout.height >= 0 && layout.height <= LandLayout::kMaxCoordinate);
    for (const auto* list : {&layout.spots, &layout.villages, &layout.barriers, &layout.items, &layout.roads})
        for (const LandLayout::Entry& entry : *list)
            landFuzzCheckEntry(entry);
    for (const LandLayout::Path& path : layout.paths) {
        landFuzzCheck(path.obstacleId >= 0 && path.obstacleId <= LandLayout::kMaxId);
        for (const MapPathSegment& s : path.path->segments)
            for (const kiln::Vec2& p : {s.start, s.control, s.end})
                landFuzzCheck(std::isfinite(p.x) && std::isfinite(p.y) &&
                              std::fabs(p.x) <= LandLayout::kMaxCoordinate &&
                              std::fabs(p.y) <= LandLayout::kMaxCoordinate);
    }
    for (const LandLayout::Particle& particle : layout.particles)
        landFuzzCheck(LandLayout::IsPlainFileName(particle.imageName));
    return 0;
}
