/*
 * Tracks the score of one achievement. Both progress calls change CurrentScore and hand over to
 * afterChange, which lifts Highscore, updates completion and posts an event only when the best
 * score grew.
 */
#include "Data/AchievementDefinition.h"

#include <algorithm>
#include <cstdio>

#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"

bool AchievementDefinition::AddProgress(int amount)
{
    const int before = Highscore;
    CurrentScore += amount;
    return afterChange(before);
}

bool AchievementDefinition::SetProgress(int value)
{
    const int before = Highscore;
    CurrentScore = std::max(CurrentScore, value);
    return afterChange(before);
}

bool AchievementDefinition::afterChange(int previousHighscore)
{
    Highscore = std::max(Highscore, CurrentScore);
    UpdateCompletion();
    if (Highscore > previousHighscore)
        dispatchEvent(new ORVEventAchievementOrBadgeChanged(new ORVEventData<AchievementDefinition*>(this)));
    return IsDone;
}

void AchievementDefinition::UpdateCompletion()
{
    // Completion latches: once IsDone is set, nothing here clears it, even if the target changes.
    if (IsDone)
        return;
    // With a target of 0, the first positive score completes it. GetProgressRatio makes the same
    // exception, which keeps it from dividing by zero.
    if (target == 0)
        IsDone = Highscore > 0;
    else
        IsDone = GetProgressRatio().first >= 1.0f;
}

std::pair<float, float> AchievementDefinition::GetProgressRatio() const
{
    if (target == 0)
        return {Highscore > 0 ? 1.0f : 0.0f, 1.0f};
    return {std::min(static_cast<float>(Highscore) / static_cast<float>(target), 1.0f), 1.0f};
}

std::string AchievementDefinition::GetTrophyImageName() const
{
    if (category < 1 || category > 6)
        return {};
    char name[32];
    std::snprintf(name, sizeof(name), "achiev_trophy_0%i.png", category);
    return name;
}
