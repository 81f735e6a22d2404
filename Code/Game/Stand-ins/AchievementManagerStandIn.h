#pragma once
// Stand-in for the achievement manager until the challenges issue builds it:
// owns the achievement records the store reads and groups them as
// `BuildAchievementLists` does. Replace with `AchievementManager`.
#include <map>
#include <memory>
#include <vector>

#include "Data/AchievementDefinition.h"

class AchievementManagerStandIn {
public:
    static AchievementManagerStandIn* getInstance();
    static void create();
    static void destroy();

    // False (and the record deleted) when the id is registered already.
    bool AddAchievement(AchievementDefinition* achievement);
    void BuildAchievementLists();
    AchievementDefinition* GetAchievement(int id) const;
    const std::map<int, std::unique_ptr<AchievementDefinition>>& GetAchievements() const { return mAchievements; }
    void Clear();
    // Every achievement of the type not yet done counts from 0 again (its
    // best too when asked); a parameter of INT_MIN stands for any parameter.
    void ResetAchievementsProgress(int type, int parameter, bool alsoHighscore);

    // Hands every achievement's progress to the game service (Game Center
    // with the challenges issue); here it is counted.
    void ReportAllProgress() { ++ProgressReports; }
    int ProgressReports = 0;

    std::map<int, std::vector<AchievementDefinition*>> byType;
    std::map<int, std::vector<AchievementDefinition*>> badgesByGroup;
    std::map<int, std::vector<AchievementDefinition*>> byCategory;

private:
    std::map<int, std::unique_ptr<AchievementDefinition>> mAchievements;
};
