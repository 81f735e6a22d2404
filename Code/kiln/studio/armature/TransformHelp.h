#pragma once
// Conversions between the decomposed transform of a BaseData (position,
// skews, scales) and affine matrices, and the field-by-field sums the
// armature runtime uses.
#include <vector>

#include "kiln/math/AffineTransform.h"
#include "kiln/math/Mat4.h"
#include "kiln/studio/armature/BaseData.h"

namespace kiln {
class Sprite;
}

namespace kilnstudio {

class TransformHelp {
public:
    // Rewrites node's transform so that it is expressed in parent's space.
    static void makeRelativeToParent(BaseData& node, const BaseData& parent);
    static void nodeToAffine(const BaseData& node, kiln::AffineTransform& matrix);
    static void affineToNode(const kiln::AffineTransform& matrix, BaseData& node);
    static void nodeToMat4(const BaseData& node, kiln::Mat4& matrix);
    static void mat4ToNode(const kiln::Mat4& matrix, BaseData& node);
    static void addNodeValues(BaseData& target, const BaseData& source);
    static void subtractNodeValues(BaseData& target, const BaseData& source);
};

// An easing curve of the engine's table applied to e. The custom curve needs
// eight control values and stays linear with fewer; the elastic curves take
// their period from params[0], and a missing, zero or non-finite period
// takes the default.
float applyEasing(float e, int type, const std::vector<float>& params);

// Whether the world point lies inside the sprite's content rectangle (edges
// included); the point in the sprite's space goes to localPoint when given.
bool spriteContainsPoint(kiln::Sprite* sprite, const kiln::Vec2& worldPoint, kiln::Vec2* localPoint);

} // namespace kilnstudio
