#pragma once
// The first row of the leaderboard: the friends' experience bonus, the
// number of friends, a line inviting more and, where Facebook is there and
// the player is not in child-safe mode, the invite button.
#include "Social/ITouchableTableRow.h"

class MWButton;

class InviteTableRow : public ITouchableTableRow {
public:
    static constexpr float kWidth = 750.0f;
    static constexpr float kHeight = 130.0f;

    static InviteTableRow* create();
    bool IsTouchOnInviteButton(const kiln::Vec2& pointInRow) const;
    void OnTouchBegan(const kiln::Vec2& pointInRow) override;
    void OnTouchEnded() override;
    MWButton* GetInviteButton() const { return mpInviteButton; }

private:
    InviteTableRow() = default;
    bool initRow();

    MWButton* mpInviteButton = nullptr;
};
