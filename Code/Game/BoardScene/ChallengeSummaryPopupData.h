#pragma once
// The record of the challenge summary (popup type 36) at the end of a
// caravan or royal-quest board: the challenge whose progress it shows and
// whether it is a royal quest's (false for caravans).
#include "UI/MWPopup.h"

class ChallengeDefinition;

class ChallengeSummaryPopupData : public PopupData {
public:
    ChallengeSummaryPopupData(ChallengeDefinition* challenge, bool royalQuest)
        : mpChallenge(challenge)
        , mbRoyalQuest(royalQuest)
    {
    }
    ChallengeDefinition* mpChallenge;
    bool mbRoyalQuest;
};
