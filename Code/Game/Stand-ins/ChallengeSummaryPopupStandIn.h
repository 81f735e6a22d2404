#pragma once
// StandIn for the challenge summary (ChallengeSummaryPopup, type 36) until
// the challenges issue builds it with its result tiers, ribbons and
// celebration: a framed panel with the challenge's count against its
// objective ("current / objective") and an OK button that closes it. The
// board scene opens it at the end of a caravan or royal-quest board and
// finishes the board when it closes, as it will with the real popup. The
// challenges issue replaces it in the popup factory.
#include "UI/MWPopup.h"

namespace kiln {
class Label;
class Menu;
} // namespace kiln

class ChallengeDefinition;
class MWButton;

class ChallengeSummaryPopupStandIn : public MWPopup {
public:
    static constexpr MWPopupType kType = 36;

    // Null without a challenge (the factory then opens nothing).
    static ChallengeSummaryPopupStandIn* create(MWScene* scene, ChallengeDefinition* challenge, bool royalQuest);
    // From the factory's record; null for a record of another kind.
    static ChallengeSummaryPopupStandIn* createFromData(MWScene* scene, PopupData* data);

    void SetTouchEnabled(bool enabled) override;
    void OnOkClicked();

    ChallengeDefinition* GetChallenge() const { return mpChallenge; }
    bool IsRoyalQuest() const { return mbRoyalQuest; }
    // The counts shown: a royal quest's progress is the quest's own.
    int GetCurrentCount() const { return miCurrent; }
    int GetObjectiveCount() const { return miObjective; }
    kiln::Label* GetProgressLabel() const { return mpProgress; }
    MWButton* GetOkButton() const { return mpOk; }

private:
    ChallengeSummaryPopupStandIn(MWScene* scene, ChallengeDefinition* challenge, bool royalQuest);
    bool init() override;

    ChallengeDefinition* mpChallenge;
    bool mbRoyalQuest;
    int miCurrent = 0;
    int miObjective = 0;
    kiln::Menu* mpMenu = nullptr;
    kiln::Label* mpProgress = nullptr;
    MWButton* mpOk = nullptr;
};
