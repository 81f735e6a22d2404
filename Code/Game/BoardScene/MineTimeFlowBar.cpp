#include "BoardScene/MineTimeFlowBar.h"

#include <algorithm>
#include <string>

#include "Data/MineBoardSettings.h"
#include "Data/VillageRules.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"

namespace {
constexpr float kHeight = 40.0f;
constexpr float kLabelWidth = 60.0f;
} // namespace

MineTimeFlowBar* MineTimeFlowBar::create(float width)
{
    auto* bar = new MineTimeFlowBar(width);
    if (!bar->initBar()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool MineTimeFlowBar::initBar()
{
    if (!kiln::Node::init())
        return false;
    setContentSize(kiln::Size(mWidth, kHeight));
    addChild(kiln::LayerColor::create(kiln::Color4B(48, 40, 44, 255), mWidth, kHeight), -3);
    mReach = kiln::LayerColor::create(kiln::Color4B(112, 98, 90, 255), 0, kHeight);
    addChild(mReach, -2);
    mFill = kiln::LayerColor::create(kiln::Color4B(230, 170, 60, 255), 0, kHeight);
    addChild(mFill, -1);
    mLabel = kiln::Label::createWithSystemFont("0", "sans-serif", 24);
    mLabel->setAnchorPoint(kiln::Vec2(1, 0.5f));
    mLabel->setPosition(mWidth - 10, kHeight / 2);
    addChild(mLabel, 10);
    return true;
}

void MineTimeFlowBar::LayOutTiers(int moves, int firstTier, const std::array<int, 4>& costs,
                                  const std::array<int, 4>& unlocked, std::vector<int>& lengths,
                                  std::vector<int>& ids)
{
    lengths.clear();
    ids.clear();
    long long sum = 0;
    // A first tier outside 0..3 lays out nothing instead of reading past the
    // four tiers.
    for (int i = std::max(0, firstTier); i <= 3 && firstTier <= 3; ++i) {
        if (sum >= moves || unlocked[static_cast<size_t>(i)] <= 0)
            break;
        int length;
        if (i <= 2 && unlocked[static_cast<size_t>(i + 1)] > 0)
            length = std::max(0, costs[static_cast<size_t>(i)]);
        else
            length = static_cast<int>(moves - sum);
        // A free tier would never end; stop there with the rest of the moves.
        if (length <= 0)
            length = static_cast<int>(moves - sum);
        length = static_cast<int>(std::min<long long>(length, moves - sum));
        lengths.push_back(length);
        ids.push_back(i + 1);
        sum += length;
    }
}

void MineTimeFlowBar::Setup(VillageRules* rules)
{
    const MineBoardSettings* mine = rules ? rules->Mine : nullptr;
    std::vector<int> lengths;
    std::vector<int> ids;
    int moves = 0;
    int capacity = 0;
    if (mine) {
        moves = std::max(0, mine->Moves);
        capacity = std::max(0, mine->MineExtraValue);
        LayOutTiers(moves, 0, mine->TierCost, mine->TierUnlocked, lengths, ids);
    }
    SetData(0, moves, capacity, 0, 0, 1, lengths, ids, -1);
}

void MineTimeFlowBar::SetData(int movesUsed, int moveLimit, int, int, int, int, const std::vector<int>& lengths,
                              const std::vector<int>& ids, int currentSeason)
{
    mMovesUsed = movesUsed;
    mMoveLimit = std::max(0, moveLimit);
    mLengths = lengths;
    mIds = ids;
    mCurrentTier = currentSeason;
    const float strip = mWidth - kLabelWidth;
    mReach->setContentSize(kiln::Size(std::min(strip, StripX(strip, mMoveLimit)), kHeight));
    ChangeMovesUsed(0, 0.0f);
}

void MineTimeFlowBar::ChangeMovesUsed(int delta, float)
{
    mMovesUsed += delta;
    const float strip = mWidth - kLabelWidth;
    const int used = std::clamp(mMovesUsed, 0, std::max(0, mMoveLimit));
    mFill->setContentSize(kiln::Size(std::min(strip, StripX(strip, used)), kHeight));
    mLabel->setString(std::to_string(mMoveLimit - mMovesUsed));
    TrackSeason(mMovesUsed, mCurrentTier, mLengths, mIds);
}
