#pragma once
// A resource icon with a badge of how many the player has and needs.
#include "kiln/2d/Node.h"

class ResourceDefinition;
class MWCounter;
namespace kiln {
class Sprite;
}

class ResourceCounter : public kiln::Node {
public:
    static ResourceCounter* create(ResourceDefinition* resource, int have, int need, bool highlighted);
    virtual bool init(int have, int need, bool highlighted);

    MWCounter* GetBadge() const { return mpBadge; }
    kiln::Sprite* GetIcon() const { return mpIcon; }

protected:
    explicit ResourceCounter(ResourceDefinition* resource)
        : mpResource(resource)
    {
    }

private:
    ResourceDefinition* mpResource = nullptr;
    MWCounter* mpBadge = nullptr;
    kiln::Sprite* mpIcon = nullptr;
};
