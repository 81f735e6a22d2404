#pragma once
// Stand-in for the still entity pictures of the paint popup's preview and
// the entity info panel until the village issue builds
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

class EntityPictureStandIn : public kiln::Node {
public:
    static EntityPictureStandIn* create(const BaseEntity* entity);

    void setPrimaryColor(const kiln::Color3B& colour);
    void setSecondaryColor(const kiln::Color3B& colour);
    bool hasPrimaryColorParts() const { return !mPrimaryParts.empty(); }
    bool hasSecondaryColorParts() const { return !mSecondaryParts.empty(); }

private:
    EntityPictureStandIn() = default;
    bool initWithEntity(const BaseEntity* entity);

    std::vector<kiln::Sprite*> mPrimaryParts;
    std::vector<kiln::Sprite*> mSecondaryParts;
};
