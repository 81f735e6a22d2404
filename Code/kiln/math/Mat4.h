#pragma once
// A 4x4 float matrix for node transforms and projections.
//
// Storage is column-major: element m[col * 4 + row], translation in m[12],
// m[13], m[14]. Points are column vectors multiplied on the right (p' = M p),
// so in a product A x B the matrix B applies first.
#include "kiln/math/Vec3.h"
#include "kiln/math/Vec4.h"

namespace kiln {

class Mat4 {
public:
    float m[16];

    constexpr Mat4() : Mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1) {}
    // Values row by row, as a matrix is written on paper; stored column-major.
    constexpr Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                   float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
        : m{m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44}
    {
    }
    // 16 floats already in column-major order.
    explicit Mat4(const float* values);

    // dst = first x second; dst may be either input.
    static void multiply(const Mat4& first, const Mat4& second, Mat4* dst);
    // this = this x mat: points go through mat first, then through the old this.
    void multiply(const Mat4& mat) { multiply(*this, mat, this); }
    // Every element scaled by s.
    void multiply(float scalar, Mat4* dst) const;

    // Inverts in place. A matrix whose determinant is at most kMathTiny in
    // magnitude is left unchanged and false is returned.
    bool inverse();
    // An inverted copy; an unchanged copy when the matrix cannot be inverted.
    Mat4 getInversed() const;

    // The point with w = 1 through the matrix; no division by w.
    void transformPoint(Vec3* point) const { transformVector(point->x, point->y, point->z, 1.0f, point); }
    void transformPoint(const Vec3& point, Vec3* dst) const { transformVector(point.x, point.y, point.z, 1.0f, dst); }
    // x, y and z of M (x, y, z, w).
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    void transformVector(Vec4* vector) const { transformVector(*vector, vector); }
    void transformVector(const Vec4& vector, Vec4* dst) const;

    static void createTranslation(float x, float y, float z, Mat4* dst);
    static void createRotationX(float angle, Mat4* dst);
    static void createRotationY(float angle, Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                            float zFarPlane, Mat4* dst);
    // The field of view is in degrees. A half angle that is a multiple of a
    // right angle (0 or 180 degrees, say) has no usable tangent: dst is then
    // left untouched.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane, Mat4* dst);
    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                             float upX, float upY, float upZ, Mat4* dst);

    static const Mat4 IDENTITY;
};

inline constexpr Mat4 Mat4::IDENTITY{};

static_assert(sizeof(Mat4) == 64);

} // namespace kiln
