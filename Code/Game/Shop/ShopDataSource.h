#pragma once
// The in-game shop table's data source: the current category's items in
// rows of three, the selected item's cell framed.
#include <vector>

#include "UI/TableCell.h"
#include "kiln/extensions/TableView.h"

class EntityDefinition;
class EntityTableCell;
class VillageDefinition;

class ShopDataSource : public kiln::extension::TableViewDataSource, public ITableCellDestructionListener {
public:
    static constexpr float kRowWidth = 398;
    static constexpr float kFirstRowHeight = 137;
    static constexpr float kRowHeight = 133;

    explicit ShopDataSource(VillageDefinition* village);

    void SetMode(int mode) { miMode = mode; }
    int GetMode() const { return miMode; }
    void SetEntities(std::vector<EntityDefinition*> entities) { mEntities = std::move(entities); }
    const std::vector<EntityDefinition*>& GetEntities() const { return mEntities; }
    void SetSelectedIndex(ssize_t index) { miSelectedIndex = index; }
    ssize_t GetSelectedIndex() const { return miSelectedIndex; }
    void SetSelectedCell(EntityTableCell* cell) { mpSelectedCell = cell; }
    EntityTableCell* GetSelectedCell() const { return mpSelectedCell; }
    // Frames the cell of the flat item index and unframes the previous one.
    void SelectCell(ssize_t index, EntityTableCell* cell);
    int CellsPerRow() const;

    ssize_t numberOfCellsInTableView(kiln::extension::TableView* table) override;
    kiln::Size tableCellSizeForIndex(kiln::extension::TableView* table, ssize_t index) override;
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t index) override;
    void OnTableCellDestroyed(TableCell* cell) override;

private:
    int miMode = 0;
    ssize_t miSelectedIndex = 0;
    EntityTableCell* mpSelectedCell = nullptr;
    VillageDefinition* mpVillage = nullptr;
    std::vector<EntityDefinition*> mEntities;
};
