#pragma once
// The farm's season calendar: one coloured slice per season across the bar,
// the current one undarkened, a worker walking over it and the calendar with
// the moves left.
#include "BoardScene/TimeFlowBar.h"

namespace kiln {
class Label;
class LayerColor;
} // namespace kiln

class FarmTimeFlowBar : public TimeFlowBar {
public:
    static FarmTimeFlowBar* create(float width);

    void Setup(VillageRules* rules) override;
    void SetData(int movesUsed, int moveLimit, int capacity, int secondaryUsed, int secondaryLimit, int multiplier,
                 const std::vector<int>& lengths, const std::vector<int>& ids, int currentSeason) override;
    int GetCurrentSeason() const override { return mCurrentSeason; }
    const std::vector<int>& GetSeasonLengths() const override { return mLengths; }
    const std::vector<int>& GetSeasonIds() const override { return mIds; }
    int GetMovesUsed() const override { return mMovesUsed; }
    int GetMoveLimit() const override { return mMoveLimit; }
    int GetMoveMultiplier() const override { return mMultiplier; }
    float GetMoveAnimationDuration() const override { return 0.2f; }
    kiln::Node* GetCalendarNode() const override;
    void ChangeMovesUsed(int delta, float duration) override;

    int GetHighlightedSeason() const { return mHighlighted; }
    kiln::Label* GetMovesLabel() const { return mLabel; }

private:
    explicit FarmTimeFlowBar(float width) : TimeFlowBar(1), mWidth(width) {}
    bool initBar();
    void highlightSeason(int seasonId);
    float workerX() const;

    float mWidth;
    int mMovesUsed = 0;
    int mMoveLimit = 0;
    int mMultiplier = 1;
    std::vector<int> mLengths;
    std::vector<int> mIds;
    int mCurrentSeason = -1;
    int mHighlighted = -1;
    std::vector<kiln::LayerColor*> mSlices;
    kiln::LayerColor* mCalendar = nullptr;
    kiln::LayerColor* mWorker = nullptr;
    kiln::Label* mLabel = nullptr;
};
