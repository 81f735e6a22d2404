#pragma once
// Vertex records shared by render commands, the renderer's vertex buffer and
// the texture atlas, and the blend function. The records are the layout of the
// GL vertex buffers: their sizes and field offsets must not change.
#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>

#include "kiln/math/Color.h"
#include "kiln/math/Vec2.h"
#include "kiln/math/Vec3.h"

namespace kiln {

// Texture coordinates, normalised to 0..1; v grows downward through the image.
struct Tex2F {
    GLfloat u = 0.0f;
    GLfloat v = 0.0f;
};

// One vertex: position, colour, texture coordinates (attributes 0, 1 and 2).
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// A flat vertex for nodes that draw their own 2D polygons.
struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// A textured quad, corners in the order the index pattern expects.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl; // top-left
    V3F_C4B_T2F bl; // bottom-left
    V3F_C4B_T2F tr; // top-right
    V3F_C4B_T2F br; // bottom-right
};

static_assert(sizeof(Tex2F) == 8);
static_assert(sizeof(Color4B) == 4);
static_assert(sizeof(V3F_C4B_T2F) == 24);
static_assert(offsetof(V3F_C4B_T2F, vertices) == 0);
static_assert(offsetof(V3F_C4B_T2F, colors) == 12);
static_assert(offsetof(V3F_C4B_T2F, texCoords) == 16);
static_assert(sizeof(V2F_C4B_T2F) == 20);
static_assert(offsetof(V2F_C4B_T2F, vertices) == 0);
static_assert(offsetof(V2F_C4B_T2F, colors) == 8);
static_assert(offsetof(V2F_C4B_T2F, texCoords) == 12);
static_assert(sizeof(V3F_C4B_T2F_Quad) == 96);
static_assert(offsetof(V3F_C4B_T2F_Quad, tl) == 0);
static_assert(offsetof(V3F_C4B_T2F_Quad, bl) == 24);
static_assert(offsetof(V3F_C4B_T2F_Quad, tr) == 48);
static_assert(offsetof(V3F_C4B_T2F_Quad, br) == 72);

// GL blend factors, source then destination. DISABLE (one, zero) switches
// blending off altogether.
struct BlendFunc {
    uint32_t src;
    uint32_t dst;

    bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
    bool operator!=(const BlendFunc& other) const { return !(*this == other); }

    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
};

static_assert(sizeof(BlendFunc) == 8);

inline constexpr BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};

} // namespace kiln
