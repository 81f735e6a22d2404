#pragma once
// Colours: byte RGB (node tints), byte RGBA (vertex colours) and float RGBA
// (clear colour, particles, lights), each with the same nine named colours.
#include <GLES2/gl2.h>

namespace kiln {

struct Color4B;
struct Color4F;

struct Color3B {
    GLubyte r;
    GLubyte g;
    GLubyte b;

    constexpr Color3B() : r(0), g(0), b(0) {}
    constexpr Color3B(GLubyte rr, GLubyte gg, GLubyte bb) : r(rr), g(gg), b(bb) {}
    // The alpha channel is dropped.
    explicit constexpr Color3B(const Color4B& color);

    bool operator==(const Color3B& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Color3B& other) const { return !(*this == other); }
    // Differs when any channel does, or when the other colour is not opaque.
    bool operator!=(const Color4B& other) const;

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

struct Color4B {
    GLubyte r;
    GLubyte g;
    GLubyte b;
    GLubyte a;

    constexpr Color4B() : r(0), g(0), b(0), a(0) {}
    constexpr Color4B(GLubyte rr, GLubyte gg, GLubyte bb, GLubyte aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Each channel times 255, truncated toward zero, keeping the low 8 bits:
    // out-of-range channels wrap rather than clamp (1.5 gives 126).
    explicit Color4B(const Color4F& color);

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B GREEN;
    static const Color4B BLUE;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

struct Color4F {
    float r;
    float g;
    float b;
    float a;

    constexpr Color4F() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F GREEN;
    static const Color4F BLUE;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

constexpr Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

inline bool Color3B::operator!=(const Color4B& other) const
{
    return r != other.r || g != other.g || b != other.b || other.a != 255;
}

inline Color4B::Color4B(const Color4F& color)
    : r(static_cast<GLubyte>(static_cast<int>(color.r * 255.0f)))
    , g(static_cast<GLubyte>(static_cast<int>(color.g * 255.0f)))
    , b(static_cast<GLubyte>(static_cast<int>(color.b * 255.0f)))
    , a(static_cast<GLubyte>(static_cast<int>(color.a * 255.0f)))
{
}

// Orange's green is 127, and gray's float channels are 0.65 rather than
// 166 / 255: the colours are matched by eye, not derived from each other.
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::MAGENTA{255, 0, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::ORANGE{255, 127, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::YELLOW{255, 255, 0, 255};
inline constexpr Color4B Color4B::GREEN{0, 255, 0, 255};
inline constexpr Color4B Color4B::BLUE{0, 0, 255, 255};
inline constexpr Color4B Color4B::RED{255, 0, 0, 255};
inline constexpr Color4B Color4B::MAGENTA{255, 0, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};
inline constexpr Color4B Color4B::ORANGE{255, 127, 0, 255};
inline constexpr Color4B Color4B::GRAY{166, 166, 166, 255};

inline constexpr Color4F Color4F::WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color4F Color4F::YELLOW{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color4F Color4F::GREEN{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color4F Color4F::BLUE{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color4F Color4F::RED{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color4F Color4F::MAGENTA{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color4F Color4F::BLACK{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color4F Color4F::ORANGE{1.0f, 0.5f, 0.0f, 1.0f};
inline constexpr Color4F Color4F::GRAY{0.65f, 0.65f, 0.65f, 1.0f};

static_assert(sizeof(Color3B) == 3);
static_assert(sizeof(Color4B) == 4);
static_assert(sizeof(Color4F) == 16);

} // namespace kiln
