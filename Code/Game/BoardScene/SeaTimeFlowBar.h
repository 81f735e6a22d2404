#pragma once
// The sea's two counts: the moves on the ship's wheel and the secondary
// count on the isle counter, one season over all the moves; the sea moves
// bar shows them.
#include "BoardScene/TimeFlowBar.h"

class SeaMovesBar;

class SeaTimeFlowBar : public TimeFlowBar {
public:
    static SeaTimeFlowBar* create(float width);

    void AddSecondaryUsed(int delta) override;
    void Setup(VillageRules* rules) override;
    void SetData(int movesUsed, int moveLimit, int capacity, int secondaryUsed, int secondaryLimit, int multiplier,
                 const std::vector<int>& lengths, const std::vector<int>& ids, int currentSeason) override;
    int GetCurrentSeason() const override { return mCurrentSeason; }
    const std::vector<int>& GetSeasonLengths() const override { return mLengths; }
    const std::vector<int>& GetSeasonIds() const override { return mIds; }
    int GetMovesUsed() const override { return mMovesUsed; }
    int GetMoveLimit() const override { return mMoveLimit; }
    int GetSecondaryUsed() const override { return mSecondaryUsed; }
    int GetSecondaryLimit() const override { return mSecondaryLimit; }
    void ChangeMovesUsed(int delta, float duration) override;
    SeaMovesBar* GetMovesBar() const { return mpMovesBar; }

private:
    explicit SeaTimeFlowBar(float width) : TimeFlowBar(3), mWidth(width) {}
    bool initBar();
    void showCountsLeft();

    float mWidth;
    int mMovesUsed = 0;
    int mMoveLimit = 0;
    int mSecondaryUsed = 0;
    int mSecondaryLimit = 0;
    std::vector<int> mLengths;
    std::vector<int> mIds;
    int mCurrentSeason = -1;
    SeaMovesBar* mpMovesBar = nullptr;
};
