#pragma once
// The in-memory form of a `.sam` animation: the image table, every frame's
// complete list of placed objects, and the named sections of the timeline.
// Parsed animations live in the animation cache until shutdown; the sprite
// images that bind each image to its sprite-sheet frame live in the
// process-wide registry (AnimationCache.h).
#include <string>
#include <vector>

#include "kiln/renderer/Types.h"

namespace kiln {
class Texture2D;
}

namespace SamAnim {

// A 3 x 3 matrix stored row by row; a point (x, y) maps to
// (m00 x + m01 y + m02, m10 x + m11 y + m12). The third row is (0, 0, 1)
// wherever it matters.
struct AffineMatrix {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    float& at(int row, int column) { return m[row * 3 + column]; }
    float at(int row, int column) const { return m[row * 3 + column]; }

    static AffineMatrix Identity() { return AffineMatrix{}; }
    // The full product a x b.
    static AffineMatrix Multiply(const AffineMatrix& a, const AffineMatrix& b);
    // a x b with both third rows taken as (0, 0, 1).
    static AffineMatrix MultiplyAffine(const AffineMatrix& a, const AffineMatrix& b);
    // Entry by entry over the two upper rows; the third row is (0, 0, 1).
    static AffineMatrix Lerp(const AffineMatrix& a, const AffineMatrix& b, float t);
};

// 0..255 each; a default colour is opaque black.
struct TintColor {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;

    static TintColor Lerp(const TintColor& a, const TintColor& b, float t);
    bool operator==(const TintColor&) const = default;
};

// One image bound to its sprite-sheet frame: the texture (retained) and a
// textured quad centred on the origin, in pixels.
struct SpriteImage {
    kiln::Texture2D* texture = nullptr;
    kiln::V3F_C4B_T2F_Quad quad{};
    std::string name;
};

struct AnimationImage {
    SpriteImage* spriteImage = nullptr; // null when the frame was not loaded
    std::string name;
    int width = 0;
    int height = 0;
    AffineMatrix matrix;
};

struct FrameObject {
    int id = 0;
    int imageIndex = 0;
    AffineMatrix matrix;
    TintColor color;
};

struct AnimationSection {
    std::string name;
    int firstFrame = 0;
    int lastFrame = 0; // inclusive; one less than firstFrame for an empty section
};

struct AnimationData {
    std::vector<std::vector<FrameObject>> frames; // each ordered by object id
    int firstFrame = 0;
    int lastFrame = -1;
    int frameRate = 0;
    std::vector<AnimationSection> sections; // ascending first frame
    int boundsX = 0;
    int boundsY = 0;
    int width = 0;
    int height = 0;
    std::vector<AnimationImage> images;
};

} // namespace SamAnim
