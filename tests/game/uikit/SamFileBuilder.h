#pragma once
// Writes small `.sam` files byte by byte for the loader, cursor and player
// tests, and the shared tear-down of the animation caches.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Animation/AnimationCache.h"

namespace uikittest {

class SamFileBuilder {
public:
    std::vector<uint8_t> bytes;

    SamFileBuilder& u8(int v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    SamFileBuilder& i16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    SamFileBuilder& i32(int64_t v)
    {
        const auto u = static_cast<uint32_t>(v);
        return u8(u & 0xFF).u8((u >> 8) & 0xFF).u8((u >> 16) & 0xFF).u8((u >> 24) & 0xFF);
    }
    SamFileBuilder& str(const std::string& s)
    {
        i16(static_cast<int>(s.size()));
        for (char c : s)
            u8(static_cast<uint8_t>(c));
        return *this;
    }
    // Magic, version, rate and bounds in twips.
    SamFileBuilder& header(int rate, int x, int y, int w, int h, int version = 1)
    {
        u8('M').u8('A').u8('S').u8('.').i32(version).u8(rate);
        return i32(x).i32(y).i32(w).i32(h);
    }
    // An image with an upright identity matrix at (tx, ty) twips.
    SamFileBuilder& image(const std::string& name, int w, int h, int tx = 0, int ty = 0)
    {
        str(name).i16(w).i16(h);
        return i32(1310720).i32(0).i32(0).i32(1310720).i16(tx).i16(ty);
    }
    // One frame record: flags then whatever the caller appends.
    SamFileBuilder& flags(int f) { return u8(f); }
    SamFileBuilder& add(int id, int image) { return u8(id & 0xFF).u8((id >> 8) & 0x07).u8(image); }
    // A move with translation in twips (short form) and optional colour.
    SamFileBuilder& move(int id, int x, int y)
    {
        return u8(id & 0xFF).u8((id >> 8) & 0x03).i16(x).i16(y);
    }
    SamFileBuilder& moveColour(int id, int x, int y, int r, int g, int b, int a)
    {
        return u8(id & 0xFF).u8(((id >> 8) & 0x03) | 0x20).i16(x).i16(y).u8(r).u8(g).u8(b).u8(a);
    }
    // A move that scales uniformly (16.16 matrix) with a colour.
    SamFileBuilder& moveScaled(int id, double scale, int x, int y, int r = 255, int g = 255, int b = 255,
                               int a = 255)
    {
        const auto fixed = static_cast<int64_t>(scale * 65536.0);
        u8(id & 0xFF).u8(((id >> 8) & 0x03) | 0x10 | 0x20).i32(fixed).i32(0).i32(0).i32(fixed);
        return i16(x).i16(y).u8(r).u8(g).u8(b).u8(a);
    }

    void writeTo(const std::filesystem::path& path) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// The caches are process-wide: every test that loads animations empties
// them before the GL context that owns their textures goes away.
inline void ResetAnimationCaches()
{
    SamAnim::DestroySpriteImages();
    SamAnim::DestroyAnimations();
}

} // namespace uikittest
