/*
 * Declares a table cell that is tied to its village when it is made and gets its resource
 * separately through SetResource. The constructor and initWithSize are private, which leaves
 * create as the public way to obtain a cell.
 */
#pragma once
// The cell of a resource in the village shop: its picture, how many the
// village holds, usable or locked, and a castle mark while the castle still
// needs it.
#include "UI/TableCell.h"

namespace kiln {
class Sprite;
}

class MWCounter;
class MWScale9Node;
class ResourceDefinition;
class VillageDefinition;

class ResourceEntityTableCell : public TableCell {
public:
    static ResourceEntityTableCell* create(VillageDefinition* village, const kiln::Size& size, bool fitIcon,
                                           ITableCellDestructionListener* listener);

    void SetResource(ResourceDefinition* resource);
    void SetSelected(bool selected) override;

    // The getters here hand out the members as they are, without a check. The pointers start null,
    // so code that may ask before a part exists has to test the result.
    ResourceDefinition* GetResource() const { return mpResource; }
    MWScale9Node* GetTile() const { return mpTile; }
    kiln::Sprite* GetIcon() const { return mpIcon; }
    MWScale9Node* GetSelectionBorder() const { return mpSelectionBorder; }
    MWCounter* GetCounter() const { return mpCounter; }
    kiln::Sprite* GetCastleMarker() const { return mpCastleMarker; }
    int GetCount() const { return miCount; }
    bool IsUsable() const { return mbUsable; }

private:
    ResourceEntityTableCell(VillageDefinition* village, bool fitIcon, ITableCellDestructionListener* listener);
    bool initWithSize(const kiln::Size& size);
    void PlaceCounter();

    bool mbFitIcon = false;
    MWScale9Node* mpTile = nullptr;
    kiln::Sprite* mpIcon = nullptr;
    MWScale9Node* mpSelectionBorder = nullptr;
    VillageDefinition* mpVillage = nullptr;
    ResourceDefinition* mpResource = nullptr;
    MWCounter* mpCounter = nullptr;
    kiln::Sprite* mpCastleMarker = nullptr;
    // Starts at 0, with mbUsable false beside it; outside code can read both but is given no
    // setter for either.
    int miCount = 0;
    bool mbUsable = false;
};
