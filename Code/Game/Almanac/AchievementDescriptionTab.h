#pragma once
// The right page beside the achievements: the selected achievement's name,
// its trophy in a decorated frame (greyed and filling while unfinished), its
// description and, until it is collected, its reward with a collect button
// that works once the achievement is done. Collecting credits the reward,
// marks it taken and saves in one write, then shows it (a crest flies to the
// badges tab) and rebuilds the page without the reward.
#include "Almanac/AlmanacRightTab.h"
#include "Events/ORVEventListener.h"

class AchievementDefinition;
class MWButton;
namespace kiln {
class Menu;
}

class AchievementDescriptionTab : public AlmanacRightTab, public ORVEventListener {
public:
    static constexpr int kFingerTag = 156;
    static constexpr float kCrestFlightTime = 0.65f;

    static AchievementDescriptionTab* create(float width, float height);

    void SetTabEnabled(bool enabled) override;
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    void SetHighlightedAchievement(int id);
    void ClearHighlightedAchievement();
    void FillWithAchievement(AchievementDefinition* record);
    void RewardCallback(kiln::Ref* sender);

    AchievementDefinition* GetSelectedAchievement() const { return mpSelectedAchievement; }
    kiln::Node* GetCrestNode() const { return mpCrestNode; }
    kiln::Menu* GetRewardMenu() const { return mpRewardMenu; }
    kiln::Menu* GetGameCenterMenu() const { return mpGameCenterMenu; }
    // The collect button (a reward button, or the crest's button), or null.
    MWButton* GetCollectButton() const { return mpCollectButton; }
    kiln::Node* GetTitle() const { return mpTitle; }
    kiln::Node* GetTrophy() const { return mpTrophy; }
    kiln::Node* GetDescription() const { return mpDescription; }
    int GetHighlightedAchievement() const { return miHighlightedAchievementId; }

private:
    AchievementDescriptionTab();
    void AddRewardSection(AchievementDefinition* record, float width, float height);
    // The crest flies from the page to the badges tab button; false when it
    // cannot (not in a book, no crest, no badges button).
    bool FlyCrest();

    int miHighlightedAchievementId = -1;
    AchievementDefinition* mpSelectedAchievement = nullptr;
    kiln::Node* mpCrestNode = nullptr;
    kiln::Menu* mpRewardMenu = nullptr;
    kiln::Menu* mpGameCenterMenu = nullptr;
    MWButton* mpCollectButton = nullptr;
    kiln::Node* mpTitle = nullptr;
    kiln::Node* mpTrophy = nullptr;
    kiln::Node* mpDescription = nullptr;
};
