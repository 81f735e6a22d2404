#pragma once
// One collision outline of a display, with its points after the last
// transform.
#include <vector>

#include "kiln/base/Ref.h"
#include "kiln/math/Vec2.h"
#include "kiln/studio/armature/ContourData.h"

namespace kilnstudio {

class ColliderBody : public kiln::Ref {
public:
    explicit ColliderBody(ContourData* contour);
    ~ColliderBody() override;

    virtual std::vector<kiln::Vec2>& getTransformedVertices() { return _transformedVertices; }
    ContourData* getContourData() const { return _contourData; }

private:
    std::vector<kiln::Vec2> _transformedVertices;
    ContourData* _contourData = nullptr;
};

} // namespace kilnstudio
