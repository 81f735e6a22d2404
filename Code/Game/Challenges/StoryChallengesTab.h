#pragma once
// The almanac's left page of challenges: the challenges of where the player
// is (the current village's story, an endless village's endless challenges,
// a caravan journey's missions), one row each, newly given ones marked until
// their row is touched. With nothing to list, the herald says so instead.
#include <climits>
#include <vector>

#include "Almanac/AlmanacLeftTab.h"
#include "Challenges/ChallengeManagerInterface.h"
#include "Events/ORVEventListener.h"
#include "UI/TableCell.h"
#include "kiln/extensions/TableView.h"

class StoryChallengeCell;
namespace kiln {
class Menu;
}

class StoryChallengesTab : public AlmanacLeftTab,
                           public kiln::extension::TableViewDataSource,
                           public kiln::extension::TableViewDelegate,
                           public ITableCellDestructionListener,
                           public ORVEventListener {
public:
    static constexpr int kCellTag = 1200;
    static constexpr int kNewMarkTag = 2344;
    static constexpr int kEmptyStateTag = 2345;
    // The lists (challenge types) the page can show; kNoList when the
    // player is in no village.
    static constexpr int kStoryList = ChallengeCategoryStory;
    static constexpr int kEndlessList = ChallengeCategoryEndless;
    static constexpr int kCaravanList = ChallengeCategoryCaravan;
    static constexpr int kNoList = ChallengeCategoryStoryAndGeneric;

    static StoryChallengesTab* create(float width, float height);
    ~StoryChallengesTab() override;

    void SetTabEnabled(bool enabled) override;
    void OnTabClosing() override {}
    void OnTableCellDestroyed(TableCell* cell) override;
    bool HandleEvent(const ORVEvent*) override { return false; }
    void RegisterEventTypes() override {}

    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView* table) override;
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    kiln::Size cellSizeForTable(kiln::extension::TableView*) override { return kiln::Size(440, 160); }
    kiln::Size tableCellSizeForIndex(kiln::extension::TableView*, ssize_t) override { return kiln::Size(440, 160); }
    void scrollViewDidScroll(kiln::extension::ScrollView*) override {}
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}

    void ReloadKeepingOffset();

    int GetListKind() const { return miListKind; }
    kiln::extension::TableView* GetTableView() const { return mpTableView; }
    const kiln::Size& GetTableSize() const { return mTableSize; }

private:
    StoryChallengesTab() = default;
    bool init(float width, float height);
    void CreateEmptyStateNode();
    // The current village's progress state (its kind of village), -1 without one.
    static int CurrentVillageKind();

    int miSelectedRow = INT_MIN;
    kiln::Size mTableSize;
    kiln::extension::TableView* mpTableView = nullptr;
    int miListKind = kNoList;
    kiln::Menu* mpMenu = nullptr;
    StoryChallengeCell* mpSelectedCell = nullptr;
    // The rows alive: a row made this frame may outlive the page in the
    // release pool, so the page lets them forget it when it goes.
    std::vector<TableCell*> mvCells;
};
