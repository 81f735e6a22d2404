#pragma once
// One badge group of the badges page: the group's tiers as icons (earned in
// colour, the current one filling from the left), the counter's description
// with its score and the next target, and the reward button of the lowest
// tier whose reward waits. Collecting pays the reward and saves it taken in
// one write, then rebuilds the row.
#include <vector>

#include "UI/TableCell.h"

class AchievementDefinition;
class BadgesTab;
class MWRewardButton;
class MWScale9Node;
namespace kiln {
class Label;
}

class BadgesCell : public TableCell {
public:
    static constexpr int kIconTag = 12000; // + the tier's index
    static constexpr int kProgressTag = 420;
    static constexpr int kFingerTag = 156;
    static constexpr float kIconHeight = 50.0f;

    static BadgesCell* create(int groupId, const kiln::Size& size, BadgesTab* tab);

    bool init(int groupId, const kiln::Size& size);
    void SetSelected(bool) override {}
    void Refresh();
    // True when the point (world space) is on the reward button and the
    // reward was collected.
    bool TryCollectReward(const kiln::Vec2& worldPoint);
    void ShowFingerPointer();
    void HideFingerPointer();
    void RebuildRewardButton();
    // score: the best score above the target of the tier below; span: the
    // tier's target above that one.
    kiln::Node* CreateTierIcon(AchievementDefinition* tier, bool active, float score, float span);
    kiln::Node* CreateProgressIcon(float ratio);
    // The fill of a tier, 0 to 1; a tier whose target is not above the one
    // below (no span) is full once done and empty before.
    static float TierRatio(const AchievementDefinition* tier, float score, float span);

    int GetGroupId() const { return miGroupId; }
    const std::vector<AchievementDefinition*>& GetTiers() const { return mvTiers; }
    AchievementDefinition* GetCurrentTier() const { return mpCurrentTier; }
    AchievementDefinition* GetRewardTier() const { return mpRewardTier; }
    bool IsRewardAvailable() const { return mbRewardAvailable; }
    MWScale9Node* GetFrame() const { return mpFrame; }
    kiln::Label* GetTitleLabel() const { return mpTitleLabel; }
    kiln::Label* GetScoreLabel() const { return mpScoreLabel; }
    kiln::Label* GetTargetLabel() const { return mpTargetLabel; }
    MWRewardButton* GetRewardButton() const { return mpRewardButton; }

private:
    explicit BadgesCell(BadgesTab* tab) : TableCell(nullptr), mpTab(tab) {}
    int PreviousTarget(int index) const;
    void SetFrameReady(bool ready);

    int miGroupId = -1;
    std::vector<AchievementDefinition*> mvTiers;
    AchievementDefinition* mpCurrentTier = nullptr;
    int miCurrentTierIndex = 0;
    AchievementDefinition* mpRewardTier = nullptr;
    bool mbRewardAvailable = false;
    BadgesTab* mpTab = nullptr;
    MWScale9Node* mpFrame = nullptr;
    kiln::Label* mpTitleLabel = nullptr;
    kiln::Label* mpScoreLabel = nullptr;
    kiln::Label* mpTargetLabel = nullptr;
    MWRewardButton* mpRewardButton = nullptr;
};
