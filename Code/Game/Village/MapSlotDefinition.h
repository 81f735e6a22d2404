#pragma once
// One building slot of a village map: where it stands, which entities fit
// (its spot type), the decoration groups building on it hides or opens, what
// has been built on it and its two paint colours.
#include <memory>
#include <vector>

#include "kiln/math/Color.h"
#include "kiln/math/Vec2.h"

namespace kiln {
class Node;
}

class MapSlotDefinition {
public:
    MapSlotDefinition(int id, int spotType, int removeGroupId, int unlockGroupId, int unlocksGroupId,
                      const kiln::Vec2& position, float rotation);

    // Every field but the graphics, which the copy has none of.
    std::unique_ptr<MapSlotDefinition> Clone() const;
    // The entity standing on the slot; -1 for a free slot.
    int GetCurrentEntityId() const { return entityHistory.empty() ? -1 : entityHistory.back(); }
    bool IsFree() const { return entityHistory.empty(); }

    kiln::Vec2 position;
    float rotation = 0.0f;
    int id;
    int spotType;
    int removeGroupId;
    int unlockGroupId;
    int unlocksGroupId;
    // A slot in no unlock group is open from the start.
    bool unlocked;
    // What stands on the slot, owned by the map node; null while it is free.
    kiln::Node* graphics = nullptr;
    std::vector<int> entityHistory;
    kiln::Color3B primaryColor;
    kiln::Color3B secondaryColor;
};
