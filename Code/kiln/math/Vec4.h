#pragma once
// A 4-component vector: homogeneous points and directions through a Mat4.
namespace kiln {

class Vec4 {
public:
    float x;
    float y;
    float z;
    float w;

    constexpr Vec4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}

    void set(float xx, float yy, float zz, float ww)
    {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }
};

static_assert(sizeof(Vec4) == 16);

} // namespace kiln
