#pragma once
// The banner that drops in from the top edge when an achievement or a badge
// is finished, rests a moment and goes back up; it ignores touches. Its own
// channel of the queue lets it show beside another notice.
#include "Notifications/Notification.h"

class AchievementDefinition;

class AchievementDoneNotification : public Notification {
public:
    static AchievementDoneNotification* create(AchievementDefinition* achievement);

    bool init() override;
    void Show(MWScene* scene) override;
    void Hide() override;
    void OnShowFinish() override;
    void OnHideFinish() override;

    AchievementDefinition* GetAchievement() const { return mpAchievement; }

private:
    explicit AchievementDoneNotification(AchievementDefinition* achievement)
        : Notification(1001), mpAchievement(achievement)
    {
    }

    AchievementDefinition* mpAchievement;
};
