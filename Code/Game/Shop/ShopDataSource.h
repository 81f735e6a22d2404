#pragma once
// The in-game shop table's data source: the current category's items in
// rows (three entities or castle entities, five resources), the selected
// item's cell framed.
#include <vector>

#include "UI/TableCell.h"
#include "kiln/extensions/TableView.h"

class CastleEntityDefinition;
class EntityDefinition;
class LandDefinition;
class ResourceDefinition;
class VillageDefinition;

class ShopDataSource : public kiln::extension::TableViewDataSource, public ITableCellDestructionListener {
public:
    static constexpr float kRowWidth = 398;
    static constexpr float kFirstRowHeight = 137;
    static constexpr float kRowHeight = 133;
    static constexpr float kMarketRowWidth = 527;
    static constexpr float kMarketRowHeight = 100;

    ShopDataSource(VillageDefinition* village, LandDefinition* land);

    void SetMode(int mode) { miMode = mode; }
    int GetMode() const { return miMode; }
    void SetEntities(std::vector<EntityDefinition*> entities) { mEntities = std::move(entities); }
    const std::vector<EntityDefinition*>& GetEntities() const { return mEntities; }
    void SetResources(std::vector<ResourceDefinition*> resources) { mResources = std::move(resources); }
    const std::vector<ResourceDefinition*>& GetResources() const { return mResources; }
    void SetCastleEntities(std::vector<CastleEntityDefinition*> entities) { mCastleEntities = std::move(entities); }
    const std::vector<CastleEntityDefinition*>& GetCastleEntities() const { return mCastleEntities; }
    // The number of items of the current mode's list.
    size_t ItemCount() const;
    void SetSelectedIndex(ssize_t index) { miSelectedIndex = index; }
    ssize_t GetSelectedIndex() const { return miSelectedIndex; }
    void SetSelectedCell(TableCell* cell) { mpSelectedCell = cell; }
    TableCell* GetSelectedCell() const { return mpSelectedCell; }
    // Frames the cell of the flat item index and unframes the previous one.
    void SelectCell(ssize_t index, TableCell* cell);
    int CellsPerRow() const;
    // The row mode of the current category: 1 entities, 4 resources, 5 castle.
    int RowMode() const;

    ssize_t numberOfCellsInTableView(kiln::extension::TableView* table) override;
    kiln::Size tableCellSizeForIndex(kiln::extension::TableView* table, ssize_t index) override;
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t index) override;
    void OnTableCellDestroyed(TableCell* cell) override;

private:
    int miMode = 0;
    ssize_t miSelectedIndex = 0;
    TableCell* mpSelectedCell = nullptr;
    VillageDefinition* mpVillage = nullptr;
    LandDefinition* mpLand = nullptr;
    std::vector<EntityDefinition*> mEntities;
    std::vector<ResourceDefinition*> mResources;
    std::vector<CastleEntityDefinition*> mCastleEntities;
};
