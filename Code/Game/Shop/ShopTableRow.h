#pragma once
// One row of the in-game shop's table: three entity cells (buildings,
// workers, tools). Rows are recycled by the table and refilled.
#include <vector>

#include "kiln/extensions/TableViewCell.h"

class EntityDefinition;
class EntityTableCell;
class ITableCellDestructionListener;
class VillageDefinition;

class ShopTableRow : public kiln::extension::TableViewCell {
public:
    static constexpr int kEntityRow = 1;
    static constexpr int kFirstCellTag = 1111;

    static ShopTableRow* create(ssize_t index, VillageDefinition* village, ITableCellDestructionListener* listener);
    ~ShopTableRow() override;

    // Rebuilds the cells for the mode (only entity rows are built here).
    void SetRowMode(int rowMode, const kiln::Size& rowSize);
    int GetRowMode() const { return miRowMode; }
    // Fills the cells in order, each visible and not selected; cells left
    // over are hidden.
    void SetEntities(const std::vector<EntityDefinition*>& entities);
    const std::vector<EntityTableCell*>& GetCells() const { return mCells; }

    static int CellsPerRow(int rowMode);
    static kiln::Size CellSize(int rowMode);

private:
    ShopTableRow() = default;
    void DetachCells();

    int miRowMode = 0;
    std::vector<EntityTableCell*> mCells;
    VillageDefinition* mpVillage = nullptr;
    ITableCellDestructionListener* mpListener = nullptr;
};
