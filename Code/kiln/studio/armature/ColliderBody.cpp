/*
 * Keeps its contour alive by retaining it on construction and releasing it on destruction.
 */
#include "kiln/studio/armature/ColliderBody.h"

namespace kilnstudio {

ColliderBody::ColliderBody(ContourData* contour)
    : _contourData(contour)
{
    kiln::safeRetain(_contourData);
}

ColliderBody::~ColliderBody()
{
    kiln::safeRelease(_contourData);
}

} // namespace kilnstudio
