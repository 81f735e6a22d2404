#pragma once
// The row of a story challenge: the giver, the objective bubble and the
// reward (claimable once the challenge is completed). The caravan popup
// shows one on its own, without frame or reward.
#include "Challenges/ChallengeCell.h"

class StoryChallengeCell : public ChallengeCell {
public:
    // Null without a challenge.
    static StoryChallengeCell* create(ITableCellDestructionListener* listener, const kiln::Size& size,
                                      ChallengeDefinition* challenge, bool withFrame, bool showReward);
    bool init(const kiln::Size& size, ChallengeCellMode mode, ChallengeDefinition* challenge, bool withFrame,
              bool showReward);
    void SetSelected(bool selected) override { mbSelected = selected; }

private:
    explicit StoryChallengeCell(ITableCellDestructionListener* listener) : ChallengeCell(listener) {}
};
