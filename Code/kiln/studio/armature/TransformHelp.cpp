/*
 * Converts between separate position, skew and scale values and matrices, and adds easing and
 * hit-test helpers. The affine pair nodeToAffine and affineToNode does the trigonometry; the Mat4
 * versions and makeRelativeToParent are built on it. Angles are in radians. The functions keep no
 * state and write their results into the caller's objects.
 */
#include "kiln/studio/armature/TransformHelp.h"

#include <cmath>

#include "kiln/2d/Sprite.h"
#include "kiln/2d/TweenFunction.h"

namespace kilnstudio {

void TransformHelp::nodeToAffine(const BaseData& node, kiln::AffineTransform& matrix)
{
    // Opposite skews mean a plain rotation, so one sine and cosine serve both axes; the general
    // branch gives the same matrix for such input.
    if (node.skewX == -node.skewY) {
        const double sine = std::sin(node.skewX);
        const double cosine = std::cos(node.skewX);
        matrix.a = static_cast<float>(node.scaleX * cosine);
        matrix.b = static_cast<float>(node.scaleX * -sine);
        matrix.c = static_cast<float>(node.scaleY * sine);
        matrix.d = static_cast<float>(node.scaleY * cosine);
    } else {
        matrix.a = static_cast<float>(node.scaleX * std::cos(node.skewY));
        matrix.b = static_cast<float>(node.scaleX * std::sin(node.skewY));
        matrix.c = static_cast<float>(node.scaleY * std::sin(node.skewX));
        matrix.d = static_cast<float>(node.scaleY * std::cos(node.skewX));
    }
    matrix.tx = node.x;
    matrix.ty = node.y;
}

// Scales come from square roots and are never negative, so a mirror moves into the skews: scaleX
// -1 with no skew returns as scaleX 1 and skewY pi. Whole turns are lost too.
void TransformHelp::affineToNode(const kiln::AffineTransform& matrix, BaseData& node)
{
    constexpr double kHalfPi = 1.5707963267948966;
    // For a positive scaleY, atan2(d, c) is pi/2 minus skewX. A skew of 0.5 gives about 1.0708,
    // and the subtraction and negation bring back 0.5.
    node.skewX = static_cast<float>(-(std::atan2(matrix.d, matrix.c) - kHalfPi));
    node.skewY = static_cast<float>(std::atan2(matrix.b, matrix.a));
    node.scaleX = static_cast<float>(std::sqrt(double(matrix.a) * matrix.a + double(matrix.b) * matrix.b));
    node.scaleY = static_cast<float>(std::sqrt(double(matrix.c) * matrix.c + double(matrix.d) * matrix.d));
    node.x = matrix.tx;
    node.y = matrix.ty;
}

void TransformHelp::nodeToMat4(const BaseData& node, kiln::Mat4& matrix)
{
    kiln::AffineTransform affine{};
    nodeToAffine(node, affine);
    matrix = kiln::Mat4::IDENTITY;
    matrix.m[0] = affine.a;
    matrix.m[1] = affine.b;
    matrix.m[4] = affine.c;
    matrix.m[5] = affine.d;
    matrix.m[12] = affine.tx;
    matrix.m[13] = affine.ty;
}

void TransformHelp::mat4ToNode(const kiln::Mat4& matrix, BaseData& node)
{
    kiln::AffineTransform affine{matrix.m[0], matrix.m[1], matrix.m[4], matrix.m[5], matrix.m[12], matrix.m[13]};
    affineToNode(affine, node);
}

void TransformHelp::makeRelativeToParent(BaseData& node, const BaseData& parent)
{
    kiln::AffineTransform nodeMatrix{};
    kiln::AffineTransform parentMatrix{};
    nodeToAffine(node, nodeMatrix);
    nodeToAffine(parent, parentMatrix);
    affineToNode(kiln::AffineTransformConcat(nodeMatrix, kiln::AffineTransformInvert(parentMatrix)), node);
}

// Scales are added, not multiplied, so one side has to hold an offset: 1.2 plus -0.2 gives 1.0.
// subtractNodeValues is the inverse.
void TransformHelp::addNodeValues(BaseData& target, const BaseData& source)
{
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

void TransformHelp::subtractNodeValues(BaseData& target, const BaseData& source)
{
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

float applyEasing(float e, int type, const std::vector<float>& params)
{
    using namespace kiln::easing;
    if (type < Custom || type > BounceInOut)
        return kiln::easing::easeByType(e, static_cast<EaseCurve>(type), nullptr);
    if (type == Custom) {
        if (params.size() < 8)
            return e;
        // The copy supplies a writable array while params stays untouched.
        std::vector<float> points = params;
        return easeByType(e, Custom, points.data());
    }
    if (type == ElasticIn || type == ElasticOut || type == ElasticInOut) {
        float period = params.empty() ? 0.0f : params[0];
        // NaN compares unequal to zero, so the finite test is what catches it.
        if (!(period != 0.0f) || !std::isfinite(period))
            period = 0.3f;
        return easeByType(e, static_cast<EaseCurve>(type), &period);
    }
    return easeByType(e, static_cast<EaseCurve>(type), nullptr);
}

bool spriteContainsPoint(kiln::Sprite* sprite, const kiln::Vec2& worldPoint, kiln::Vec2* localPoint)
{
    if (!sprite)
        return false;
    const kiln::Vec2 point = sprite->convertToNodeSpace(worldPoint);
    // Written for a miss as well as a hit; only a null sprite leaves it untouched.
    if (localPoint)
        *localPoint = point;
    const kiln::Size& size = sprite->getContentSize();
    return point.x >= 0 && point.y >= 0 && point.x <= size.width && point.y <= size.height;
}

} // namespace kilnstudio
