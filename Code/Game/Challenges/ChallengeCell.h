#pragma once
// The base of every challenge row: the challenge shown, the row's menu and
// the claim. A claim goes through the challenge hub first; only a challenge
// that went from completed to claimed is paid, credited at once (the drops
// only fly), and the profile and village are saved right after.
#include <string>

#include "UI/TableCell.h"

class ChallengeDefinition;
class ChallengeRepresentationNode;
class MWRewardButton;
namespace kiln {
class Menu;
class Ref;
} // namespace kiln

// 0 shows the challenge; 1 the wait for the next generic challenge.
using ChallengeCellMode = int;

class ChallengeCell : public TableCell {
public:
    // The reward preview: "+n" and the icon of the first two rewards
    // (experience with the player's bonus), the caravan for a caravan
    // challenge; an empty node without a challenge.
    static kiln::Node* CreateRewardsNode(ChallengeDefinition* challenge, bool darkText, float multiplier);
    // The amount a reward preview and claim button show for one reward.
    static int ShownRewardAmount(int kind, int amount, float multiplier);
    // Saving and analytics once the claimed rewards are in the profile.
    static void OnRewardCollected(ChallengeDefinition* challenge);
    // "Currency gained" for the gold, runes (with the extra runes) and
    // influence among a challenge's rewards, each sum in the source's slot;
    // a share of the rewards counts each as it is paid (truncated).
    static void LogRewardCurrencies(const ChallengeDefinition& challenge, int extraRunes, int source,
                                    float multiplier = 1.0f);

    // The hub's claim; true when the challenge went from completed to
    // claimed (only then is anything paid).
    bool Claim();
    // After a paid claim: the particle burst and, a frame later, the lists'
    // refresh event.
    void ClaimRewardCallback(kiln::Ref* sender);

    ChallengeDefinition* GetChallenge() const { return mpChallenge; }
    ChallengeCellMode GetMode() const { return meMode; }
    kiln::Menu* GetMenu() const { return mpMenu; }
    MWRewardButton* GetClaimButton() const { return mpClaimButton; }
    kiln::Node* GetRewardPreview() const { return mpRewardPreview; }
    kiln::Node* GetFrame() const { return mpFrame; }
    kiln::Node* GetRewardLabel() const { return mpRewardLabel; }
    ChallengeRepresentationNode* GetRepresentation() const { return mpRepresentation; }

protected:
    explicit ChallengeCell(ITableCellDestructionListener* listener);

    bool initCell(const kiln::Size& size, ChallengeCellMode mode, ChallengeDefinition* challenge);
    // The frame of a challenge row (its completed look when claimable).
    bool AddChallengeFrame(bool withFrame);
    // The objective bubble with the giver beside it.
    bool AddRepresentation(float width);
    // The claim button of a completed challenge, else the preview, with the
    // "ch_reward" text beside it; at (frame width x 0.95, y).
    void AddRewardArea(float y, const std::string& source, bool closeAlmanacOnClaim);

    ChallengeDefinition* mpChallenge = nullptr;
    ChallengeCellMode meMode = 0;
    kiln::Menu* mpMenu = nullptr;
    kiln::Node* mpFrame = nullptr;
    ChallengeRepresentationNode* mpRepresentation = nullptr;
    MWRewardButton* mpClaimButton = nullptr;
    kiln::Node* mpRewardPreview = nullptr;
    kiln::Node* mpRewardLabel = nullptr;
};
