#include "kiln/studio/armature/TransformHelp.h"

#include <cmath>

namespace kilnstudio {

void TransformHelp::nodeToAffine(const BaseData& node, kiln::AffineTransform& matrix)
{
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

void TransformHelp::affineToNode(const kiln::AffineTransform& matrix, BaseData& node)
{
    constexpr double kHalfPi = 1.5707963267948966;
    node.skewX = static_cast<float>(-(std::atan2(matrix.d, matrix.c) - kHalfPi));
    node.skewY = static_cast<float>(std::atan2(matrix.b, matrix.a));
    node.scaleX = static_cast<float>(std::sqrt(double(matrix.a) * matrix.a + double(matrix.b) * matrix.b));
    node.scaleY = static_cast<float>(std::sqrt(double(matrix.c) * matrix.c + double(matrix.d) * matrix.d));
    node.x = matrix.tx;
    node.y = matrix.ty;
}

void TransformHelp::makeRelativeToParent(BaseData& node, const BaseData& parent)
{
    kiln::AffineTransform nodeMatrix{};
    kiln::AffineTransform parentMatrix{};
    nodeToAffine(node, nodeMatrix);
    nodeToAffine(parent, parentMatrix);
    affineToNode(kiln::AffineTransformConcat(nodeMatrix, kiln::AffineTransformInvert(parentMatrix)), node);
}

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

} // namespace kilnstudio
