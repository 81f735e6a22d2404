#pragma once
// The mine's strip: a fill of the moves used over the part the mine's moves
// reach, one stretch per tier, and the moves-left number.
#include <array>

#include "BoardScene/TimeFlowBar.h"

namespace kiln {
class Label;
class LayerColor;
} // namespace kiln

class MineTimeFlowBar : public TimeFlowBar {
public:
    static MineTimeFlowBar* create(float width);

    void Setup(VillageRules* rules) override;
    void SetData(int movesUsed, int moveLimit, int capacity, int secondaryUsed, int secondaryLimit, int multiplier,
                 const std::vector<int>& lengths, const std::vector<int>& ids, int currentSeason) override;
    int GetCurrentSeason() const override { return mCurrentTier; }
    const std::vector<int>& GetSeasonLengths() const override { return mLengths; }
    const std::vector<int>& GetSeasonIds() const override { return mIds; }
    int GetMovesUsed() const override { return mMovesUsed; }
    int GetMoveLimit() const override { return mMoveLimit; }
    void ChangeMovesUsed(int delta, float duration) override;

    // The tier stretches a mine lays out from its settings: tiers from the
    // first one on while they are unlocked and moves remain; a tier whose
    // next one is locked (or the last tier) takes every move left.
    static void LayOutTiers(int moves, int firstTier, const std::array<int, 4>& costs,
                            const std::array<int, 4>& unlocked, std::vector<int>& lengths, std::vector<int>& ids);
    // Strip units of a count: 160 units over the strip, 10 before move 0.
    static float StripX(float stripWidth, int count) { return stripWidth * static_cast<float>(count + 10) / 160.0f; }
    kiln::Label* GetMovesLabel() const { return mLabel; }

private:
    explicit MineTimeFlowBar(float width) : TimeFlowBar(2), mWidth(width) {}
    bool initBar();

    float mWidth;
    int mMoveLimit = 0;
    int mMovesUsed = 0;
    std::vector<int> mLengths;
    std::vector<int> mIds;
    int mCurrentTier = -1;
    kiln::LayerColor* mReach = nullptr;
    kiln::LayerColor* mFill = nullptr;
    kiln::Label* mLabel = nullptr;
};
