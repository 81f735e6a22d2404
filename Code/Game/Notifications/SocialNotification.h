#pragma once
// The courier's notice in the village: friends sent presents (kind 0), or
// news of a royal quest a friend runs (1 almost done, 2 one place left,
// 3 a new quest) with a help button. The courier leans in from the left
// edge with a speech bubble; a tap anywhere dismisses the notice once it is
// idle, and a tap on the bubble opens the social book or the quest.
#include <memory>
#include <string>
#include <vector>

#include "Notifications/Notification.h"
#include "Notifications/WorkerNoticeLayout.h"

class ServerQuestData;

class SocialNotification : public Notification {
public:
    static constexpr int kTypeId = 1009;
    // The quest is copied: the friends' quest list may be refreshed while
    // the notice shows.
    static SocialNotification* create(int kind, const ServerQuestData* quest, std::vector<std::string> friendIds);
    ~SocialNotification() override;

    static std::string GetTextKey(int kind);

    void Show(MWScene* scene) override;
    void Hide() override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void OnShowFinish() override;
    void OnHideFinish() override;

    int GetKind() const { return miKind; }
    bool IsHidden() const { return mbHidden; }
    const WorkerNoticeLayout& GetLayout() const { return mLayout; }
    kiln::Node* GetContent() const { return mLayout.content; }
    const std::vector<std::string>& GetFriendIds() const { return mvFriendIds; }

    // The message of a royal-quest notice is narrowed in steps of 10 points
    // until it fits the room beside the coat of arms (or its height has grown
    // twice, or it reached the narrowest width), then left one step wider.
    static float FitMessageWidth(kiln::Node* message, float room);

private:
    SocialNotification(int kind, const ServerQuestData* quest, std::vector<std::string> friendIds);
    bool initSocial();
    kiln::Node* CreateGiftContent() const;
    kiln::Node* CreateQuestContent() const;

    std::vector<std::string> mvFriendIds;
    bool mbHidden = true;
    WorkerNoticeLayout mLayout;
    std::unique_ptr<ServerQuestData> mpQuest;
    int miKind;
};
