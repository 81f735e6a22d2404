#include "kiln/math/Mat4.h"

#include <cstring>

namespace kiln {

Mat4::Mat4(const float* values)
{
    std::memcpy(m, values, sizeof(m));
}

void Mat4::multiply(const Mat4& first, const Mat4& second, Mat4* dst)
{
    // Formed in a temporary so that dst may alias either input.
    float product[16];
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += first.m[k * 4 + row] * second.m[col * 4 + k];
            product[col * 4 + row] = sum;
        }
    }
    std::memcpy(dst->m, product, sizeof(product));
}

void Mat4::multiply(float scalar, Mat4* dst) const
{
    for (int i = 0; i < 16; ++i)
        dst->m[i] = m[i] * scalar;
}

bool Mat4::inverse()
{
    // 2x2 minors of the upper two rows (a) and the lower two rows (b).
    const float a0 = m[0] * m[5] - m[1] * m[4];
    const float a1 = m[0] * m[6] - m[2] * m[4];
    const float a2 = m[0] * m[7] - m[3] * m[4];
    const float a3 = m[1] * m[6] - m[2] * m[5];
    const float a4 = m[1] * m[7] - m[3] * m[5];
    const float a5 = m[2] * m[7] - m[3] * m[6];
    const float b0 = m[8] * m[13] - m[9] * m[12];
    const float b1 = m[8] * m[14] - m[10] * m[12];
    const float b2 = m[8] * m[15] - m[11] * m[12];
    const float b3 = m[9] * m[14] - m[10] * m[13];
    const float b4 = m[9] * m[15] - m[11] * m[13];
    const float b5 = m[10] * m[15] - m[11] * m[14];

    const float det = a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
    if (std::fabs(det) <= kMathTiny)
        return false;

    Mat4 adjugate;
    float* inv = adjugate.m;
    inv[0] = m[5] * b5 - m[6] * b4 + m[7] * b3;
    inv[1] = -m[1] * b5 + m[2] * b4 - m[3] * b3;
    inv[2] = m[13] * a5 - m[14] * a4 + m[15] * a3;
    inv[3] = -m[9] * a5 + m[10] * a4 - m[11] * a3;
    inv[4] = -m[4] * b5 + m[6] * b2 - m[7] * b1;
    inv[5] = m[0] * b5 - m[2] * b2 + m[3] * b1;
    inv[6] = -m[12] * a5 + m[14] * a2 - m[15] * a1;
    inv[7] = m[8] * a5 - m[10] * a2 + m[11] * a1;
    inv[8] = m[4] * b4 - m[5] * b2 + m[7] * b0;
    inv[9] = -m[0] * b4 + m[1] * b2 - m[3] * b0;
    inv[10] = m[12] * a4 - m[13] * a2 + m[15] * a0;
    inv[11] = -m[8] * a4 + m[9] * a2 - m[11] * a0;
    inv[12] = -m[4] * b3 + m[5] * b1 - m[6] * b0;
    inv[13] = m[0] * b3 - m[1] * b1 + m[2] * b0;
    inv[14] = -m[12] * a3 + m[13] * a1 - m[14] * a0;
    inv[15] = m[8] * a3 - m[9] * a1 + m[10] * a0;

    adjugate.multiply(1.0f / det, this);
    return true;
}

Mat4 Mat4::getInversed() const
{
    Mat4 copy(*this);
    copy.inverse();
    return copy;
}

void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const
{
    *dst = Vec3(x * m[0] + y * m[4] + z * m[8] + w * m[12],
                x * m[1] + y * m[5] + z * m[9] + w * m[13],
                x * m[2] + y * m[6] + z * m[10] + w * m[14]);
}

void Mat4::transformVector(const Vec4& v, Vec4* dst) const
{
    *dst = Vec4(v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12],
                v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
                v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14],
                v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]);
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst)
{
    *dst = IDENTITY;
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::createRotationX(float angle, Mat4* dst)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *dst = IDENTITY;
    dst->m[5] = c;
    dst->m[6] = s;
    dst->m[9] = -s;
    dst->m[10] = c;
}

void Mat4::createRotationY(float angle, Mat4* dst)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *dst = IDENTITY;
    dst->m[0] = c;
    dst->m[2] = -s;
    dst->m[8] = s;
    dst->m[10] = c;
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                       float zFarPlane, Mat4* dst)
{
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    dst->m[10] = 2.0f / (zNearPlane - zFarPlane);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNearPlane + zFarPlane) / (zNearPlane - zFarPlane);
    dst->m[15] = 1.0f;
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane, Mat4* dst)
{
    const float theta = fieldOfView * 0.017453292f * 0.5f;
    if (std::fabs(std::fmod(theta, 1.5707964f)) < 1e-6f)
        return;

    const float f = 1.0f / (zFarPlane - zNearPlane);
    const float t = 1.0f / std::tan(theta);
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = (1.0f / aspectRatio) * t;
    dst->m[5] = t;
    dst->m[10] = -(zNearPlane + zFarPlane) * f;
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFarPlane * zNearPlane * f;
}

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst)
{
    createLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z, dst);
}

void Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
                        float upY, float upZ, Mat4* dst)
{
    const Vec3 eye(eyeX, eyeY, eyeZ);
    Vec3 up(upX, upY, upZ);
    up.normalize();

    Vec3 zaxis;
    Vec3::subtract(eye, Vec3(targetX, targetY, targetZ), &zaxis);
    zaxis.normalize();

    Vec3 xaxis;
    Vec3::cross(up, zaxis, &xaxis);
    xaxis.normalize();

    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    // The camera axes as rows, so the matrix turns world directions into
    // camera coordinates; the eye goes to the origin.
    *dst = Mat4(xaxis.x, xaxis.y, xaxis.z, -xaxis.dot(eye),
                yaxis.x, yaxis.y, yaxis.z, -yaxis.dot(eye),
                zaxis.x, zaxis.y, zaxis.z, -zaxis.dot(eye),
                0.0f, 0.0f, 0.0f, 1.0f);
}

} // namespace kiln
