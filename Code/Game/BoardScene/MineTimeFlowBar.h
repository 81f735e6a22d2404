#pragma once
// The mine's strip: the tunnel dug so far (the moves used) over the rock the
// mine's moves reach and, darker, the rock its capacity reaches; timber
// every ten moves, the ore of each deeper tier where that tier starts, a
// miner at the tunnel's end and the moves-left number.
#include <array>

#include "BoardScene/TimeFlowBar.h"

namespace kiln {
class ClippingNode;
class Label;
class ProgressTimer;
class Sprite;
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
    void OnPuzzlesCollected() override;

    // The tier stretches a mine lays out from its settings: tiers from the
    // first one on while they are unlocked and moves remain; a tier whose
    // next one is locked (or the last tier) takes every move left.
    static void LayOutTiers(int moves, int firstTier, const std::array<int, 4>& costs,
                            const std::array<int, 4>& unlocked, std::vector<int>& lengths, std::vector<int>& ids);
    // Strip units of a count: 160 units over the strip, 10 before move 0.
    static float StripX(float stripWidth, int count) { return stripWidth * static_cast<float>(count + 10) / 160.0f; }

    kiln::Label* GetMovesLabel() const { return mLabel; }
    // The strip's width S (the reachable picture's), the reachable part R.
    float GetStripWidth() const { return mStripWidth; }
    float GetReachableWidth() const { return mReachable; }
    int GetCapacity() const { return mCapacity; }
    int CapacityFor(const VillageRules* rules) const override;
    kiln::ProgressTimer* GetFill() const { return mFill; }
    kiln::ClippingNode* GetReachableClip() const { return mReachableClip; }
    kiln::ClippingNode* GetCapacityClip() const { return mCapacityClip; }
    kiln::Node* GetStrip() const { return mStrip; }
    kiln::Node* GetWorker() const { return mWorker; }
    // One entry per tier, null where the tier shows no ore.
    const std::vector<kiln::Sprite*>& GetTierIcons() const { return mTierIcons; }
    const std::vector<kiln::Sprite*>& GetBorders() const { return mBorders; }

private:
    explicit MineTimeFlowBar(float width) : TimeFlowBar(2), mWidth(width) {}
    bool initBar();
    int tierIndex(int tierId) const;
    void fadeIcon(int index, GLubyte opacity);
    kiln::Vec2 workerPosition() const;

    float mWidth;
    int mMoveLimit = 0;
    int mMovesUsed = 0;
    int mCapacity = 0;
    std::vector<int> mLengths;
    std::vector<int> mIds;
    int mCurrentTier = -1;
    kiln::Node* mStrip = nullptr;
    kiln::ProgressTimer* mFill = nullptr;
    float mStripWidth = 0.0f;
    float mReachable = 0.0f;
    kiln::ClippingNode* mReachableClip = nullptr;
    kiln::ClippingNode* mCapacityClip = nullptr;
    kiln::Sprite* mBackground = nullptr;
    kiln::Node* mWaitingToFade = nullptr;
    kiln::Label* mLabel = nullptr;
    kiln::Node* mWorker = nullptr;
    std::vector<kiln::Sprite*> mTierIcons;
    std::vector<kiln::Sprite*> mBorders;
};
