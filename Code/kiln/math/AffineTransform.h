#pragma once
// 2D affine transforms and the free functions that carry points and
// rectangles through them or through a Mat4.
//
// An AffineTransform maps (x, y) to (a x + c y + tx, b x + d y + ty): it is the
// matrix with first column (a, b), second column (c, d) and translation
// (tx, ty).
#include "kiln/math/Geometry.h"
#include "kiln/math/Mat4.h"

namespace kiln {

struct AffineTransform {
    float a;
    float b;
    float c;
    float d;
    float tx;
    float ty;
};

static_assert(sizeof(AffineTransform) == 24);

// Formed in double precision, rounded to float at the end.
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
// The point as (x, y, 0) through the matrix.
Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform);
// The axis-aligned box around the four transformed corners.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);

// t1 first, then t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
// A singular transform is not checked for: its inverse holds infinities.
AffineTransform AffineTransformInvert(const AffineTransform& t);
// Rotation (radians) and translation applied before t, in t's local space.
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle);
AffineTransform AffineTransformTranslate(const AffineTransform& t, float x, float y);

// t1 x t2: t2 applies first.
Mat4 TransformConcat(const Mat4& t1, const Mat4& t2);
// The 2D part of a 16-float column-major matrix.
void GLToCGAffine(const float* m, AffineTransform* t);

} // namespace kiln
