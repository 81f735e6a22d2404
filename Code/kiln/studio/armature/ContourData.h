#pragma once
// One closed collision outline of a texture.
#include <vector>

#include "kiln/base/Ref.h"
#include "kiln/math/Vec2.h"

namespace kilnstudio {

class ContourData : public kiln::Ref {
public:
    virtual bool init() { return true; }
    virtual void addVertex(const kiln::Vec2& vertex) { vertices.push_back(vertex); }

    std::vector<kiln::Vec2> vertices;
};

} // namespace kilnstudio
