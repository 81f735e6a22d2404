#pragma once
// An achievement or badge (Config/achievements_def.csv). Owned by the
// achievement manager.
#include <string>
#include <utility>

class AchievementDefinition {
public:
    // Both raise Highscore to CurrentScore, update completion, post the
    // changed event when Highscore grew, and return IsDone.
    bool AddProgress(int amount);
    bool SetProgress(int value);
    void UpdateCompletion();
    std::pair<float, float> GetProgressRatio() const;
    std::string GetTrophyImageName() const;

    int id = -1;
    int badgeGroup = -1;
    int category = -1;
    int target = 0;
    int parameter = 4;
    int Highscore = 0;
    int CurrentScore = 0;
    bool badge = false;
    bool RewardTaken = false;
    bool PopupShown = false;
    bool IsDone = false;
    bool IncreaseProgressAfterFinished = false;
    std::string nameKey;
    std::string descriptionKey;
    std::string gameCenterId;
    int type = -1;
    int rewardValue = 0;
    int rewardAmount = 0;
    int rewardKind = 5;

private:
    bool afterChange(int previousHighscore);
};
