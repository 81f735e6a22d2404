#pragma once
// Stand-in for the UI kit's entity table cell until its issue builds it: one
// tool of the board inventory as a framed square with the tool's picture, the
// count owned, a lock when it cannot be used now and a selected look. What
// the inventory asks of it is what the real cell offers.
#include "kiln/2d/Node.h"

class EntityDefinition;
class MWCounter;
namespace kiln {
class LayerColor;
}

class ToolCellStandIn : public kiln::Node {
public:
    static ToolCellStandIn* create(const kiln::Size& size);
    void SetEntity(EntityDefinition* tool, int owned);
    EntityDefinition* GetEntity() const { return mpTool; }
    void ShowLock();
    bool IsLocked() const { return mbLocked; }
    void RemoveCountBadges();
    bool HasCountBadge() const { return mpCount != nullptr; }
    void SetSelected(bool selected);
    bool IsSelected() const { return mbSelected; }

private:
    ToolCellStandIn() = default;
    EntityDefinition* mpTool = nullptr;
    kiln::LayerColor* mpBack = nullptr;
    MWCounter* mpCount = nullptr;
    bool mbLocked = false;
    bool mbSelected = false;
};
