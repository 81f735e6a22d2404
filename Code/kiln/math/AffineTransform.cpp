#include "kiln/math/AffineTransform.h"

#include <algorithm>

namespace kiln {

namespace {

Rect boundingBox(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3)
{
    const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t)
{
    const double x = point.x;
    const double y = point.y;
    return Vec2(static_cast<float>(double(t.a) * x + double(t.c) * y + t.tx),
                static_cast<float>(double(t.b) * x + double(t.d) * y + t.ty));
}

Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform)
{
    Vec3 v(point.x, point.y, 0.0f);
    transform.transformPoint(&v);
    return Vec2(v.x, v.y);
}

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t)
{
    return boundingBox(PointApplyAffineTransform(Vec2(rect.getMinX(), rect.getMinY()), t),
                       PointApplyAffineTransform(Vec2(rect.getMaxX(), rect.getMinY()), t),
                       PointApplyAffineTransform(Vec2(rect.getMinX(), rect.getMaxY()), t),
                       PointApplyAffineTransform(Vec2(rect.getMaxX(), rect.getMaxY()), t));
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform)
{
    return boundingBox(PointApplyTransform(Vec2(rect.getMinX(), rect.getMinY()), transform),
                       PointApplyTransform(Vec2(rect.getMaxX(), rect.getMinY()), transform),
                       PointApplyTransform(Vec2(rect.getMinX(), rect.getMaxY()), transform),
                       PointApplyTransform(Vec2(rect.getMaxX(), rect.getMaxY()), transform));
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    return {t1.a * t2.a + t1.b * t2.c,
            t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx,
            t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

AffineTransform AffineTransformInvert(const AffineTransform& t)
{
    const float k = 1.0f / (t.a * t.d - t.b * t.c);
    return {t.d * k, -t.b * k, -t.c * k, t.a * k, k * (t.c * t.ty - t.d * t.tx), k * (t.b * t.tx - t.a * t.ty)};
}

AffineTransform AffineTransformRotate(const AffineTransform& t, float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    return {t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s, t.tx, t.ty};
}

AffineTransform AffineTransformTranslate(const AffineTransform& t, float x, float y)
{
    return {t.a, t.b, t.c, t.d, t.tx + t.a * x + t.c * y, t.ty + t.b * x + t.d * y};
}

Mat4 TransformConcat(const Mat4& t1, const Mat4& t2)
{
    Mat4 product(t1);
    product.multiply(t2);
    return product;
}

void GLToCGAffine(const float* m, AffineTransform* t)
{
    *t = {m[0], m[1], m[4], m[5], m[12], m[13]};
}

} // namespace kiln
