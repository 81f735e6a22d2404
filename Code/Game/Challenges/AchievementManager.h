#pragma once
// The keeper of the player's achievements and badges: owns every achievement
// record of the game data, indexes them by id, kind, category and badge
// group, follows the game through its events and turns them into score
// changes, announces completions, reports the progress of ordinary
// achievements to Game Center and saves the progress as "achievements.orv"
// in the save archive.
//
// A badge is a group of tiers (records of their own) that count the same
// thing with rising targets: every tier not done yet takes every step of its
// kind, so the tiers rise together and complete one after another; the
// highest tier keeps counting once done.
#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"
#include "Save/ISerializable.h"

#include "Data/AchievementDefinition.h"
class PuzzlesCollectedData;

// What an achievement counts (1000 to 1064), as stored in the game data.
using AchievementType = int;

class AchievementManager : public ORVEventListener, public ISerializable {
public:
    static constexpr const char* kDocumentName = "achievements.orv";
    // A progress step with this parameter reaches every record of its kind.
    static constexpr int kAnyParameter = INT_MIN;

    static AchievementManager* getInstance();
    static void create();
    static void destroy();

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    // ---- Building the index (the definitions store)
    // Takes the record; false (and the record deleted) for a null record or
    // an id already present (the first stays).
    bool AddAchievement(AchievementDefinition* record);
    // (Re)builds the lists by kind, category and badge group from every
    // record added so far.
    void BuildIndexes();

    // ---- Queries (records stay the manager's)
    AchievementDefinition* GetAchievementDefinition(int id) const;
    const std::map<int, AchievementDefinition*>& GetAchievements() const { return mmAchievements; }
    // The category's ordinary achievements in display order; null when none.
    const std::vector<AchievementDefinition*>* GetAchievementsInCategory(int category) const;
    std::vector<AchievementDefinition*> GetAllBadges() const;
    // Every badge group's tiers, lowest tier first, by group.
    const std::map<int, std::vector<AchievementDefinition*>>& GetBadgeGroups() const { return mmBadgeGroups; }
    std::vector<AchievementDefinition*> GetBadgeGroup(int group) const;
    int GetBadgeGroupSize(int group) const;
    bool HasUncollectedAchievementReward() const;
    bool HasUncollectedBadgeReward() const;
    // Done ordinary achievements whose notice has not shown yet (the
    // notification queue reads them when it is made).
    const std::set<int>& GetCompletedAchievementsToShow() const { return msCompletedAchievementsToShow; }

    // ---- Progress
    void NormalProgressAchievement(AchievementType type, int parameter, int amount);
    // Raises the score of every matching record to at least score.
    void SetAchievementsToGivenScore(AchievementType type, int score, int parameter);
    void SetAchievementsScore(AchievementType type, int score, int parameter)
    {
        SetAchievementsToGivenScore(type, score, parameter);
    }
    // Records of the kind still counting start again from 0 (their best too
    // when asked). Nothing is posted or saved.
    void ResetAchievementsProgress(AchievementType type, int parameter, bool alsoHighscore);
    // Re-applies the stored scores after the profile or a village was set up
    // again: completes what they reach, and lifts each badge tier to the best
    // of the tier below it.
    void RevalidateAchievements();
    void ReportAllAchievementsProgress();
    // The Game Center report of one ordinary achievement.
    void AchievementProgressChanged(AchievementDefinition* record);
    void CompleteAchievement(AchievementDefinition* record);

    // ---- The saved document
    SaveLoadOperationStatus Save() override;
    SaveLoadOperationStatus Load() override;
    SaveLoadOperationStatus LoadOrCreate();
    std::string DocumentText() const;

    bool IsFirstAchievementCompleted() const { return mbFirstAchievementCompleted; }
    bool IsFirstBadgeCompleted() const { return mbFirstBadgeCompleted; }

private:
    AchievementManager();
    ~AchievementManager() override;

    using ProgressStep = std::function<bool(AchievementDefinition*)>;
    void ApplyProgress(AchievementType type, const ProgressStep& step, int parameter);
    void OnAchievementCompleted(AchievementDefinition* record);
    void OnBadgeCompleted(AchievementDefinition* record);
    void OnPuzzlesCollected(const PuzzlesCollectedData& data);
    void OnRewardCollected(bool badges);
    // Saves the profile together with this document.
    void SaveAll();

    std::map<int, AchievementDefinition*> mmAchievements;
    std::map<int, std::vector<AchievementDefinition*>> mmAchievementsByType;
    std::map<int, std::vector<AchievementDefinition*>> mmAchievementsByCategory;
    std::set<int> msCompletedAchievementsToShow;
    std::map<int, std::vector<AchievementDefinition*>> mmBadgeGroups;
    bool mbFirstBadgeCompleted = false;
    bool mbFirstAchievementCompleted = false;
};
