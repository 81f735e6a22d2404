#pragma once
// The row of a generic challenge, or (mode 1) the wait for the next one:
// a countdown and a button that skips the wait for runes.
#include <cstdint>

#include "Challenges/ChallengeCell.h"

class GenericChallengeCell : public ChallengeCell {
public:
    // Mode 1 for a challenge in state 2 (waiting), else 0. Null without a
    // challenge.
    static GenericChallengeCell* create(ITableCellDestructionListener* listener, const kiln::Size& size,
                                        ChallengeDefinition* challenge);
    bool init(const kiln::Size& size, ChallengeCellMode mode, ChallengeDefinition* challenge);
    void SetSelected(bool selected) override { mbSelected = selected; }

    // The rune price of skipping a wait: a started rune counts whole.
    static int SpeedUpPrice(int seconds);
    static kiln::Node* CreateSpeedUpPriceNode(int seconds);
    void OnSpeedUpClicked(kiln::Ref* sender);
    // The tag of the wait's time event (kind 3 with the challenge's id).
    uint64_t GetWaitTag() const;

    kiln::Node* GetSpeedUpButton() const { return mpSpeedUpButton; }

private:
    explicit GenericChallengeCell(ITableCellDestructionListener* listener) : ChallengeCell(listener) {}
    bool initWaiting();
    int RemainingSeconds() const;

    kiln::Node* mpSpeedUpButton = nullptr;
};
