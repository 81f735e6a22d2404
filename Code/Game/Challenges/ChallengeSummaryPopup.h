#pragma once
// The result of a caravan or royal-quest board (popup type 36): how far the
// player got with the board's challenge (current count against the
// objective), a result tier with its ribbon text, sound and decoration, and
// one OK button that closes it.
#include <string>

#include "UI/MWPopup.h"

namespace kiln {
class Label;
class Menu;
} // namespace kiln
namespace SamAnim {
class SamAnimNode;
}

class ChallengeDefinition;
class MWButton;
class MWScale9Node;

class ChallengeSummaryPopup : public MWPopup {
public:
    static constexpr MWPopupType kType = 36;

    // Null without a challenge (the factory then opens nothing).
    static ChallengeSummaryPopup* create(MWScene* scene, ChallengeDefinition* challenge, bool isRoyalQuest);
    // From the factory's record; null for a record of another kind.
    static ChallengeSummaryPopup* createFromData(MWScene* scene, PopupData* data);

    // The tier of a result: a royal quest 10 up to 10 %, 20 up to 20 %, else
    // 100; any other challenge 100 when its goal is reached, else 0. A goal
    // of 0 counts as reached.
    static int ResultTierFor(int current, int objective, bool isRoyalQuest);
    // The ribbon's text key of a tier.
    static const char* RibbonTextKeyFor(int tier);

    void ShowPopup(float duration) override;
    void SetTouchEnabled(bool enabled) override;
    void ComputeResultTier();
    void PlayRibbonAnimations();
    void SpawnCelebrationParticle();
    void OnOkClicked(kiln::Ref* sender);

    ChallengeDefinition* GetChallenge() const { return mpChallenge; }
    bool IsRoyalQuest() const { return mbIsRoyalQuest; }
    int GetCurrentCount() const { return miCurrentCount; }
    int GetObjectiveCount() const { return miObjectiveCount; }
    int GetResultTier() const { return miResultTier; }
    MWButton* GetOkButton() const { return mpOkButton; }
    kiln::Label* GetRibbonLabel() const { return mpRibbonLabel; }
    kiln::Node* GetObjectiveIcon() const { return mpIcon; }
    kiln::Node* GetInfluenceBadge() const { return mpInfluenceBadge; }
    SamAnim::SamAnimNode* GetRightRibbonAnimation() const { return mpRightRibbon; }
    SamAnim::SamAnimNode* GetLeftRibbonAnimation() const { return mpLeftRibbon; }
    int GetParticlesSpawned() const { return miParticlesSpawned; }

private:
    ChallengeSummaryPopup(MWScene* scene, ChallengeDefinition* challenge, bool isRoyalQuest);
    bool init() override;
    kiln::Node* CreateProgressGroup() const;

    kiln::Menu* mpMenu = nullptr;
    MWScale9Node* mpFrame = nullptr;
    SamAnim::SamAnimNode* mpRightRibbon = nullptr;
    SamAnim::SamAnimNode* mpLeftRibbon = nullptr;
    int miResultTier = 0;
    int miCurrentCount = 0;
    int miObjectiveCount = 0;
    bool mbIsRoyalQuest = false;

    ChallengeDefinition* mpChallenge;
    MWButton* mpOkButton = nullptr;
    kiln::Node* mpIcon = nullptr;
    kiln::Node* mpInfluenceBadge = nullptr;
    kiln::Label* mpRibbonLabel = nullptr;
    bool mbShown = false;
    int miParticlesSpawned = 0;
};
