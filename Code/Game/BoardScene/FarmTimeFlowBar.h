#pragma once
// The farm's season calendar: one slice of each season's picture across the
// bar, every season but the current one darkened, a farmer walking over it
// and the calendar at the right end that loses a page for every move.
#include "BoardScene/TimeFlowBar.h"

namespace kiln {
class Label;
class Sprite;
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
    void PlayCalendarBounce() override;
    void ChangeMovesUsed(int delta, float duration) override;
    void OnPuzzlesCollected() override;

    // Shows the slice undarkened and darkens the one shown before.
    void HighlightSeason(int sliceIndex, bool animated);

    struct SliceSpan {
        float x;
        float width;
    };
    // Where each season's slice lies on a strip of `usable` points: whole
    // shares side by side, the rounding remainder on the last slice.
    static std::vector<SliceSpan> SliceSpans(float usable, int limit, const std::vector<int>& lengths);

    // The season id of the undarkened slice, -1 for none.
    int GetHighlightedSeason() const;
    int GetHighlightedSlice() const { return mHighlighted; }
    const std::vector<kiln::Sprite*>& GetSlices() const { return mSlices; }
    kiln::Label* GetMovesLabel() const { return mLabel; }
    kiln::Node* GetWorker() const { return mWorker; }
    float GetUsableWidth() const { return mUsableWidth; }

private:
    explicit FarmTimeFlowBar(float width) : TimeFlowBar(1), mWidth(width) {}
    bool initBar();
    kiln::Sprite* makeSlice(int seasonId, const SliceSpan& span);
    void startPageFlight(int movesLeft);
    void refreshLabel();
    int sliceOfSeason(int seasonId) const;

    kiln::Node* mWorker = nullptr;
    int mMoveLimit = 0;
    int mMovesUsed = 0;
    float mWidth;
    float mUsableWidth = 0.0f;
    std::vector<int> mLengths;
    std::vector<int> mIds;
    std::vector<kiln::Sprite*> mSlices;
    int mCurrentSeason = -1;
    int mMultiplier = 1;
    int mHighlighted = -1;
    kiln::Sprite* mCalendar = nullptr;
    kiln::Label* mLabel = nullptr;
    float mCalendarScale = 1.0f;
};
