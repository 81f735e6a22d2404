/*
 * Presents its content through a table for which the tab is both data source and delegate, and
 * listens for events as well. The table is given one cell, 400 wide and mfContentHeight tall, so
 * scrolling moves within that cell and not from row to row. The current selection is held as a
 * puzzle definition, a sprite and a container, three views of the same choice. The getters hand
 * these out as plain pointers that start out null, so callers have to expect null.
 */
#pragma once
// The puzzlepedia: every puzzle kind by its group, each shown with its state
// (a silhouette with its price while locked; new, researchable, in research,
// active in its group, rare), one of them selected at a time. A selection is
// announced by event 172, which the description page on the right hears.
#include <map>
#include <vector>

#include "Almanac/AlmanacLeftTab.h"
#include "Events/ORVEventListener.h"
#include "UI/TableCell.h"
#include "kiln/extensions/TableView.h"

namespace kiln {
class Sprite;
}

class PuzzleDefinition;
class VillageDefinition;

class PuzzlepediaTab : public AlmanacLeftTab,
                       public kiln::extension::TableViewDataSource,
                       public kiln::extension::TableViewDelegate,
                       public ITableCellDestructionListener,
                       public ORVEventListener {
public:
    // Three different numbers, so a node looked up by tag can't be mistaken for one of the other
    // two.
    static constexpr int kPuzzleSpriteTag = 8765;
    static constexpr int kNewBadgeTag = 8766;
    static constexpr int kFingerTag = 156;

    static PuzzlepediaTab* create(VillageDefinition* village, const kiln::Size& size);

    void SelectDefaultPuzzle();
    void SetTutorialPuzzle(int puzzleId);
    // -1 stands for no tutorial puzzle and is also the field's starting value, so it can't serve
    // as a puzzle id.
    void ClearTutorialPuzzle() { miTutorialPuzzleId = -1; }

    void SetTabEnabled(bool enabled) override;
    void OnTabClosing() override {}
    void OnTableCellDestroyed(TableCell*) override {}
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView*) override { return 1; }
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    // The height comes straight from the field, which starts at 0, so it has to be set before the
    // table asks for the cell size; otherwise the one cell has no height.
    kiln::Size cellSizeForTable(kiln::extension::TableView*) override { return kiln::Size(400, mfContentHeight); }
    void scrollViewDidScroll(kiln::extension::ScrollView*) override {}
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}

    void SelectPuzzleSprite(kiln::Sprite* sprite);
    void ReloadKeepingScroll();
    bool ScrollToPuzzleNode(kiln::Node* node);

    PuzzleDefinition* GetSelectedPuzzle() const { return mpSelectedPuzzle; }
    kiln::Sprite* GetSelectedSprite() const { return mpSelectedSprite; }
    kiln::Node* GetSelectedContainer() const { return mpSelectedContainer; }
    kiln::extension::TableView* GetTableView() const { return mpTableView; }
    float GetContentHeight() const { return mfContentHeight; }
    // The container of a puzzle in the current build, or null.
    kiln::Node* FindPuzzleContainer(int puzzleId) const;

private:
    // Private together with init(), so outside code gets a tab through create().
    PuzzlepediaTab() = default;
    bool init(VillageDefinition* village, const kiln::Size& size);
    void AddPuzzleMarks(PuzzleDefinition* puzzle, kiln::Sprite* sprite, kiln::Node* container, int* unlocked,
                        bool* pulse);
    bool CanPulse(const PuzzleDefinition* puzzle) const;

    kiln::extension::TableView* mpTableView = nullptr;
    kiln::Size mTableViewSize;
    float mfContentHeight = 0;
    // Iterating the map visits the groups in ascending key order, whatever order they were
    // inserted in.
    std::map<int, std::vector<PuzzleDefinition*>> mmPuzzleGroups;
    kiln::Node* mpSelectedContainer = nullptr;
    kiln::Sprite* mpSelectedSprite = nullptr;
    kiln::Sprite* mpSelectionMarker = nullptr;
    kiln::Node* mpScrollTarget = nullptr;
    PuzzleDefinition* mpSelectedPuzzle = nullptr;
    VillageDefinition* mpVillage = nullptr;
    kiln::Sprite* mpDefaultPuzzleSprite = nullptr;
    kiln::extension::TableViewCell* mpCell = nullptr;
    int miTutorialPuzzleId = -1;
};
