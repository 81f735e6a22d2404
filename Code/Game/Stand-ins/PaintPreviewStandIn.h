#pragma once
// Stand-in for the paint popup's preview until the village issue builds
// EntityGraphicalRepresentation, which replaces it (same create and colour
// operations): the still picture of the building layout (Buildings_xml/),
// a part keyed pure green taking the primary colour and one keyed pure blue
// the secondary; without a layout the entity's one picture, without colour
// parts.
#include <vector>

#include "kiln/2d/Node.h"

namespace kiln {
class Sprite;
}
class BaseEntity;

class PaintPreviewStandIn : public kiln::Node {
public:
    static PaintPreviewStandIn* create(const BaseEntity* entity);

    void setPrimaryColor(const kiln::Color3B& colour);
    void setSecondaryColor(const kiln::Color3B& colour);
    bool hasPrimaryColorParts() const { return !mPrimaryParts.empty(); }
    bool hasSecondaryColorParts() const { return !mSecondaryParts.empty(); }

private:
    PaintPreviewStandIn() = default;
    bool initWithEntity(const BaseEntity* entity);

    std::vector<kiln::Sprite*> mPrimaryParts;
    std::vector<kiln::Sprite*> mSecondaryParts;
};
