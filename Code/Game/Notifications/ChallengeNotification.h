#pragma once
// The notice of a completed challenge: a worker rises from the bottom edge
// under a speech cloud with the title, the objective and a reward button.
// Collecting the reward (a tap, or the notice's own timer) claims the
// challenge, pays the rewards out, bursts a particle effect and slides the
// notice away. Kind 2 (a new challenge) shows nothing and ends at once; the
// tutorial hears its hiding.
#include <vector>

#include "Notifications/Notification.h"

class ChallengeDefinition;
class MWRewardButton;
namespace kiln {
class Menu;
class Ref;
} // namespace kiln

class ChallengeNotification : public Notification {
public:
    static constexpr int kCompletedKind = 1;
    static constexpr int kNewKind = 2;
    // The timer that collects the reward by itself.
    static constexpr int kAutoClaimActionTag = 125;
    static constexpr float kMinimumPanelWidth = 365.f;
    static constexpr float kPanelHeight = 222.f;

    static ChallengeNotification* create(int kind, ChallengeDefinition* challenge, int mode);

    bool init() override;
    void Show(MWScene* scene) override;
    void Hide() override;
    void HideIfIdle() override { CollectRewardOrHide(); }
    void SetTouchEnabled(bool on) override { Notification::SetTouchEnabled(on); }
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch*, kiln::Event*) override {}
    void OnHideFinish() override;
    // A timer that came due while the notice was still rising collects now.
    void OnShowFinish() override;

    void CollectRewardOrHide();
    void ClaimRewardCallback(kiln::Ref* sender);
    int GetChallengeId() const;
    int GetKind() const { return miKind; }
    int GetMode() const { return miMode; }
    bool IsClaimed() const { return mbClaimed; }
    kiln::Node* GetPanel() const { return mpPanel; }
    MWRewardButton* GetRewardButton() const { return mpRewardButton; }

    kiln::Node* CreateReward();
    kiln::Node* CreateObjectiveRow(float width);
    kiln::Node* CreatePanel(float width);
    // The three sounds of completed challenges, one after the other across
    // notices.
    void PlayNextSound();
    // The next sound's place in the list, shared by every notice.
    static int GetSoundIndex();
    static void ResetSoundIndexForTests();

private:
    ChallengeNotification(int kind, ChallengeDefinition* challenge, int mode);
    // The objective's text as the row shows it.
    std::string ObjectiveText() const;

    int miKind;
    kiln::Node* mpPanel = nullptr;
    ChallengeDefinition* mpChallenge;
    kiln::Menu* mpMenu = nullptr;
    bool mbClaimed = false;
    bool mbCollectWhenSettled = false;
    std::vector<int> mvSounds;
    MWRewardButton* mpRewardButton = nullptr;
    int miMode;
};
