#pragma once
// The player's achievements (left page of the achievements tab): the six
// categories one below the other, each with its title, a dotted leader and a
// counter of done achievements, and its trophies five to a row. A done
// trophy is in colour (pulsing while its reward waits), an unfinished one
// greyed with its progress filling it from the bottom. Touching a trophy
// selects it for the description page. The page follows the achievement
// manager while it is open.
#include <map>

#include "Almanac/AlmanacLeftTab.h"
#include "Events/ORVEventListener.h"
#include "UI/TableCell.h"
#include "kiln/extensions/TableView.h"

class AchievementDefinition;
namespace kiln {
class Label;
class Sprite;
} // namespace kiln

class AchievementsTab : public AlmanacLeftTab,
                        public kiln::extension::TableViewDataSource,
                        public kiln::extension::TableViewDelegate,
                        public ITableCellDestructionListener,
                        public ORVEventListener {
public:
    static constexpr int kTrophyTag = 14440;
    static constexpr int kCounterTag = 1410; // + the category
    static constexpr int kFillTag = 99999;
    static constexpr int kPercentTag = 1234567;
    static constexpr int kFingerTag = 156;
    static constexpr int kPulseTag = 9041;
    static constexpr int kCategoryCount = 6;

    static AchievementsTab* create(float width, float height);
    ~AchievementsTab() override;

    void SetTabEnabled(bool enabled) override;
    void OnTableCellDestroyed(TableCell*) override {}
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView*) override { return 1; }
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    kiln::Size cellSizeForTable(kiln::extension::TableView*) override { return kiln::Size(400, mfContentHeight); }
    void scrollViewDidScroll(kiln::extension::ScrollView*) override {}
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}

    void SetHighlightedAchievement(int id);
    void ClearHighlightedAchievement();
    void ReloadKeepingScroll();
    void ScrollToNode(kiln::Node* node);
    void SelectAchievementNode(kiln::Node* trophy);

    // The trophy of the record on the page, or null.
    kiln::Sprite* FindTrophy(const AchievementDefinition* record) const;
    kiln::extension::TableView* GetTableView() const { return mpTableView; }
    kiln::Node* GetSelectedNode() const { return mpSelectedNode; }
    AchievementDefinition* GetSelectedAchievement() const { return mpSelectedAchievement; }
    kiln::Sprite* GetSelectionMarker() const { return mpSelectionMarker; }
    kiln::Node* GetScrollTarget() const { return mpScrollTarget; }
    int GetHighlightedAchievement() const { return miHighlightedAchievementId; }
    float GetContentHeight() const { return mfContentHeight; }
    // Shown "done/size" of a category: the count of its counter label.
    int GetCategoryCount(int category) const;

private:
    AchievementsTab() = default;
    bool init(float width, float height);
    void BuildCategory(kiln::extension::TableViewCell* cell, int category, float& y, float dotWidth);
    void RefreshAchievement(AchievementDefinition* record);
    void IncrementCategoryCounter(int category);
    void OnRewardCollected(AchievementDefinition* record);
    kiln::extension::TableViewCell* Cell() const;

    kiln::extension::TableView* mpTableView = nullptr;
    kiln::Size mTableViewSize;
    float mfContentHeight = 0.0f;
    kiln::Node* mpSelectedNode = nullptr;
    AchievementDefinition* mpSelectedAchievement = nullptr;
    kiln::Sprite* mpSelectionMarker = nullptr;
    kiln::Node* mpScrollTarget = nullptr;
    std::map<kiln::Node*, int> mmCategoryCounters;
    int miHighlightedAchievementId = -1;
};
