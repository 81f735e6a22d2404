#pragma once
// The side panel of the board scene: a framed panel with, below the place of
// the village inventory panel, a two-column table of the tools available on
// this board. A touch selects a tool, a second touch uses it (buying it
// first when none is owned); holding it only selects it.
#include <functional>
#include <vector>

#include "Events/ORVEventListener.h"
#include "kiln/2d/Node.h"
#include "kiln/extensions/TableView.h"

class BoardScene;
class EntityDefinition;
class EntityTableCell;
class FingerPointer;
class VillageDefinition;
class VillageRules;
class VillageInventoryInfoNode;

class BoardInventoryNode : public kiln::Node,
                           public kiln::extension::TableViewDataSource,
                           public kiln::extension::TableViewDelegate,
                           public ORVEventListener {
public:
    static constexpr int kNoSelection = -2147483648;
    static constexpr float kRowWidth = 266.0f;
    static constexpr float kRowHeight = 133.0f;
    static constexpr float kCellSide = 127.0f;
    static constexpr int kFirstCellTag = 1111;
    // The inner background's watermark (a child of it) and the rim over it.
    static constexpr int kWatermarkTag = 4301;
    static constexpr int kRimTag = 4302;
    // The tool the board tutorials teach first: the rake of our tool table.
    // (Id 1003 is our well: villages are saved with it, so it keeps its id.)
    static constexpr int kTutorialTool = 1043;

    // The tools of the rules listed on a board of this type: those for any
    // board (0) or for this one.
    static std::vector<EntityDefinition*> ToolsForBoard(const VillageRules* rules, int boardType);
    static int RowCount(size_t tools) { return static_cast<int>((tools + 1) / 2); }

    static BoardInventoryNode* createWithVillage(BoardScene* scene, const kiln::Size& size, VillageDefinition* village);
    static BoardInventoryNode* createWithRules(BoardScene* scene, const kiln::Size& size, VillageRules* rules);
    ~BoardInventoryNode() override;

    void SetTouchEnabled(bool enabled);
    void RefreshList();
    void ClearSelection();
    bool SelectTool(int index);
    void update(float dt) override;

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    kiln::Size cellSizeForTable(kiln::extension::TableView*) override { return kiln::Size(kRowWidth, kRowHeight); }
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView*) override { return RowCount(mTools.size()); }
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    void tableCellHighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                            kiln::Vec2 touchInCell) override;
    void tableTouchEnded() override;
    void scrollViewDidScroll(kiln::extension::ScrollView*) override {}
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}

    const std::vector<EntityDefinition*>& GetTools() const { return mTools; }
    int GetSelectedIndex() const { return miSelected; }
    bool IsLongPress() const { return mbLongPress; }
    kiln::extension::TableView* GetTable() const { return mpTable; }
    int GetFlyingPuzzles() const { return miFlyingPuzzles; }
    BoardScene* GetScene() const { return mpScene; }
    // The information panel above the tools, or null.
    VillageInventoryInfoNode* GetInfoPanel() const { return mpInfoPanel; }
    // Where a collected resource flies to: the panel's slot of the resource
    // (world point), the zero vector without panel.
    kiln::Vec2 GetResourceSlotPosition(int resourceId) const;
    // The window point of a tool cell's centre (for touches), or zero when the
    // tool's row is not shown.
    kiln::Vec2 GetToolCellCentre(int index) const;
    // The list's box on the screen, in world points: what passes it is cut off.
    kiln::Rect listBox() const;
    // The cell of a tool while its row is shown, else null.
    EntityTableCell* GetToolCell(int index) const;

    // Tutorial: a finger on the cell of a tool (a tap, or a touch and hold);
    // the callback hears true when a tool is used.
    void PointAtTool(int toolId, std::function<void(bool)> callback);
    void PointAtToolHold(int toolId, std::function<void(bool)> callback);
    // Forgets the tool and the callback, without calling it.
    void RemovePointer();
    int GetPointedTool() const { return miPointedTool; }
    FingerPointer* GetFinger() const { return mpFinger; }

private:
    BoardInventoryNode() = default;
    bool initInventory(BoardScene* scene, const kiln::Size& size, VillageRules* rules, VillageDefinition* village);
    EntityTableCell* cellOf(kiln::extension::TableViewCell* row, int column) const;
    void pointAt(int toolId, std::function<void(bool)> callback, int fingerKind);

    kiln::extension::TableView* mpTable = nullptr;
    int miSelected = kNoSelection;
    VillageRules* mpRules = nullptr;
    VillageDefinition* mpVillage = nullptr;
    BoardScene* mpScene = nullptr;
    std::vector<EntityDefinition*> mTools;
    int miHighlighted = kNoSelection;
    float mfLongPressTimer = 0.0f;
    bool mbLongPress = false;
    bool mbTouchPending = false;
    int miFlyingPuzzles = 0;
    bool mbWaitingForPuzzles = false;
    VillageInventoryInfoNode* mpInfoPanel = nullptr;
    int miPointedTool = -1;
    FingerPointer* mpFinger = nullptr; // retained
    std::function<void(bool)> mPointerCallback;
};
