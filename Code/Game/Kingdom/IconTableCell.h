#pragma once
// One crest of the coat-of-arms popup's crest table: the crest's icon on an
// invisible tile, a selection border, and a container that the table's
// highlight presses. A crest the player has not unlocked shows as a flat
// parchment silhouette.
#include "kiln/2d/Node.h"

struct CrestDefinition;
class MWScale9Node;
namespace kiln {
class Sprite;
}

class IconTableCell : public kiln::Node {
public:
    static constexpr float kSize = 70;
    static const kiln::Color3B kLockedColour;

    static IconTableCell* create();
    bool init() override;

    // Null empties the cell.
    void SetCrestDefinition(CrestDefinition* crest);
    CrestDefinition* GetCrestDefinition() const { return mpCrest; }
    void SetSelectionVisible(bool visible);
    bool IsSelectionVisible() const;

    kiln::Node* GetContainer() const { return mpContainer; }
    kiln::Sprite* GetIconSprite() const { return mpIcon; }
    bool IsShownLocked() const { return mbLocked; }

private:
    IconTableCell() = default;

    CrestDefinition* mpCrest = nullptr;
    kiln::Sprite* mpIcon = nullptr;
    kiln::Node* mpContainer = nullptr;
    MWScale9Node* mpFrame = nullptr;
    kiln::Node* mpBorder = nullptr;
    bool mbLocked = false;
};
