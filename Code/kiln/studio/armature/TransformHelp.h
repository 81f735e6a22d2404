#pragma once
// Conversions between the decomposed transform of a BaseData (position,
// skews, scales) and affine matrices, and the field-by-field sums the
// armature runtime uses.
#include "kiln/math/AffineTransform.h"
#include "kiln/studio/armature/BaseData.h"

namespace kilnstudio {

class TransformHelp {
public:
    // Rewrites node's transform so that it is expressed in parent's space.
    static void makeRelativeToParent(BaseData& node, const BaseData& parent);
    static void nodeToAffine(const BaseData& node, kiln::AffineTransform& matrix);
    static void affineToNode(const kiln::AffineTransform& matrix, BaseData& node);
    static void addNodeValues(BaseData& target, const BaseData& source);
    static void subtractNodeValues(BaseData& target, const BaseData& source);
};

} // namespace kilnstudio
