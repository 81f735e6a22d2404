#pragma once
// A 3D point or vector: vertex positions and the camera axes of a view matrix.
#include "kiln/math/MathBase.h"

namespace kiln {

class Vec3 {
public:
    float x;
    float y;
    float z;

    constexpr Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }

    // Scales to unit length; a unit or (near) zero vector is left as it is.
    void normalize()
    {
        const float k = unitLengthFactor(x * x + y * y + z * z);
        x *= k;
        y *= k;
        z *= k;
    }

    static void cross(const Vec3& p, const Vec3& q, Vec3* dst)
    {
        *dst = Vec3(p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x);
    }

    static void subtract(const Vec3& p, const Vec3& q, Vec3* dst) { *dst = Vec3(p.x - q.x, p.y - q.y, p.z - q.z); }
};

static_assert(sizeof(Vec3) == 12);

} // namespace kiln
