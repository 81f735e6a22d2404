#pragma once
// One row of the in-game shop's table: three entity cells (buildings,
// workers, tools), five resource cells (the market) or three castle cells
// (castle parts and decorations). Rows are recycled by the table and
// refilled. A resource row shows, while a finger rests on a resource, the
// piece that yields it and how far the village is towards the next one.
#include <vector>

#include "kiln/extensions/TableViewCell.h"

class CastleEntityDefinition;
class CastleEntityTableCell;
class EntityDefinition;
class EntityTableCell;
class ITableCellDestructionListener;
class LandDefinition;
class PuzzleToResourceBubble;
class ResourceDefinition;
class ResourceEntityTableCell;
class TableCell;
class VillageDefinition;
namespace kiln {
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace kiln

class ShopTableRow : public kiln::extension::TableViewCell {
public:
    static constexpr int kEntityRow = 1;
    static constexpr int kResourceRow = 4;
    static constexpr int kCastleRow = 5;
    static constexpr int kFirstCellTag = 1111;
    static constexpr int kBubbleZ = 42;
    // A finger dragged further than this (vertically) takes the bubble away.
    static constexpr float kBubbleDragLimit = 10;

    static ShopTableRow* create(ssize_t index, VillageDefinition* village, LandDefinition* land,
                                ITableCellDestructionListener* listener);
    ~ShopTableRow() override;

    // Rebuilds the cells for the mode.
    void SetRowMode(int rowMode, const kiln::Size& rowSize);
    int GetRowMode() const { return miRowMode; }
    // Fill the cells in order, each visible and not selected; cells left
    // over are hidden and not selected.
    void SetEntities(const std::vector<EntityDefinition*>& entities);
    void SetResources(const std::vector<ResourceDefinition*>& resources);
    void SetCastleEntities(const std::vector<CastleEntityDefinition*>& entities);
    const std::vector<TableCell*>& GetCells() const { return mCells; }
    EntityTableCell* GetEntityCell(size_t column) const;
    ResourceEntityTableCell* GetResourceCell(size_t column) const;
    CastleEntityTableCell* GetCastleCell(size_t column) const;
    // Resource rows only: their own touch listener for the bubble.
    void SetTouchEnabled(bool enabled);
    PuzzleToResourceBubble* GetBubble() const { return mpBubble; }

    static int CellsPerRow(int rowMode);
    static kiln::Size CellSize(int rowMode);

private:
    ShopTableRow() = default;
    void DetachCells();
    // The cells of the row take the items in order; null items hide cells.
    template <typename Cell, typename Item>
    void Fill(const std::vector<Item*>& items, void (Cell::*set)(Item*));
    bool OnTouchBegan(kiln::Touch* touch, kiln::Event* event);
    void OnTouchMoved(kiln::Touch* touch, kiln::Event* event);
    void RemoveBubble();

    int miRowMode = 0;
    std::vector<TableCell*> mCells;
    VillageDefinition* mpVillage = nullptr;
    LandDefinition* mpLand = nullptr;
    ITableCellDestructionListener* mpListener = nullptr;
    kiln::EventListenerTouchOneByOne* mpTouchListener = nullptr;
    PuzzleToResourceBubble* mpBubble = nullptr;
    float mfDragged = 0;
};
