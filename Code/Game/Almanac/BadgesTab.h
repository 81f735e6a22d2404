#pragma once
// The player's badges (left page of the badges tab): one row per badge group
// the player has started. The list opens on the topmost row with a reward
// waiting; after a collection it moves on to the next waiting row. The rows
// follow the achievement manager while the page is open.
#include <vector>

#include "Almanac/AlmanacLeftTab.h"
#include "Events/ORVEventListener.h"
#include "UI/TableCell.h"
#include "kiln/extensions/TableView.h"

class BadgesCell;

class BadgesTab : public AlmanacLeftTab,
                  public kiln::extension::TableViewDataSource,
                  public kiln::extension::TableViewDelegate,
                  public ITableCellDestructionListener,
                  public ORVEventListener {
public:
    static constexpr int kCellTag = 1243;

    static BadgesTab* create(const kiln::Size& size);
    ~BadgesTab() override;

    void SetTabEnabled(bool enabled) override;
    void OnTableCellDestroyed(TableCell*) override {}
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView*) override
    {
        return static_cast<ssize_t>(mvGroups.size());
    }
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    kiln::Size tableCellSizeForIndex(kiln::extension::TableView* table, ssize_t idx) override;
    void scrollViewDidScroll(kiln::extension::ScrollView*) override {}
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}

    void SetHighlightedGroup(int groupId);
    void ClearHighlightedGroup();
    void SuspendRefresh() { mbRefreshSuspended = true; }
    void ResumeRefresh(bool refreshNow);
    void Refresh();
    bool ScrollToRow(int row);

    // The badge cell of a row on screen, or null.
    BadgesCell* CellOfRow(int row) const;
    kiln::extension::TableView* GetTableView() const { return mpTableView; }
    const std::vector<int>& GetGroups() const { return mvGroups; }
    const std::vector<int>& GetPendingRows() const { return mvPendingRows; }
    int GetHighlightedGroup() const { return miHighlightedGroup; }

private:
    BadgesTab() = default;
    bool init(const kiln::Size& size);

    std::vector<int> mvGroups;
    std::vector<int> mvPendingRows;
    kiln::extension::TableView* mpTableView = nullptr;
    kiln::Size mTableViewSize;
    bool mbRefreshSuspended = false;
    int miHighlightedGroup = -1;
};
