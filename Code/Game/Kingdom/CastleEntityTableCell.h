#pragma once
// One tile of the shop's castle-and-decorations list: the castle entity's
// picture (a blueprint for stages built from the kingdom's resources), how
// many the land has built, bright when it can be had now and dark when not,
// corner ornaments for everything that is not a castle stage, and a border
// while selected.
#include <string>

#include "UI/TableCell.h"

namespace kiln {
class Label;
} // namespace kiln

class CastleEntityDefinition;
class LandDefinition;
class MWScale9Node;
class MWScaleBar;

class CastleEntityTableCell : public TableCell {
public:
    static CastleEntityTableCell* create(LandDefinition* land, const kiln::Size& size,
                                         ITableCellDestructionListener* listener);

    // The same entity again keeps the cell as it is.
    void SetCastleEntity(CastleEntityDefinition* entity);
    void SetSelected(bool selected) override;

    // The shop's test of a castle entity: its price within the balance of
    // its currency, its conditions met and its resources in the kingdom.
    static bool IsUsable(const LandDefinition* land, const CastleEntityDefinition* entity);

    CastleEntityDefinition* GetCastleEntity() const { return mpCastleEntity; }
    int GetBuiltCount() const { return miBuiltCount; }
    bool IsUsableTile() const { return mbUsable; }
    MWScale9Node* GetFrame() const { return mpFrame; }
    kiln::Node* GetPicture() const { return mpPicture; }
    MWScale9Node* GetSelectionBorder() const { return mpSelectionBorder; }
    kiln::Label* GetCountLabel() const { return mpCountLabel; }
    int CountCorners() const;
    // The corner ornaments' frame (empty for a castle stage).
    const std::string& GetCornerFrame() const { return msCornerFrame; }

private:
    CastleEntityTableCell(LandDefinition* land, ITableCellDestructionListener* listener);

    LandDefinition* mpLand = nullptr;
    CastleEntityDefinition* mpCastleEntity = nullptr;
    int miBuiltCount = 0;
    bool mbUsable = false;
    MWScale9Node* mpFrame = nullptr;
    kiln::Node* mpPicture = nullptr;
    MWScale9Node* mpSelectionBorder = nullptr;
    kiln::Label* mpCountLabel = nullptr;
    MWScaleBar* mpCountBar = nullptr;
    std::string msCornerFrame;
};
